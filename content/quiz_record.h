// The owner of a Quiz record: one record on the heap, released with everything it holds when
// its owner goes, on every path. Made only by the two factories below, which allocate without
// throwing and answer null when there is no memory.
//
// Two kinds, one per way a record is filled:
//   QuizRecord    initQuiz's record, with its fonts and brushes: the player's. destroyQuiz
//                 releases them and the questions. (Win32: makeQuizRecord is platform code.)
//   ContentRecord setQuizDefaults' record: texts, counts, codes and questions, no platform
//                 object, for reading quiz content without windows. Its questions are freed.
//
// Computing code: no windows.h here.
#pragma once

#include <memory>

#include "content/quiz.h"

namespace lumio {

template <void (*Release)(Quiz&)>
struct QuizRelease {
  void operator()(Quiz* quiz) const {
    Release(*quiz);
    delete quiz;
  }
};

using QuizRecord = std::unique_ptr<Quiz, QuizRelease<destroyQuiz>>;
using ContentRecord = std::unique_ptr<Quiz, QuizRelease<freeQuestions>>;

// A record with initQuiz's defaults and handles; null when it can't be allocated.
QuizRecord makeQuizRecord();
// A record with setQuizDefaults' defaults; null when it can't be allocated.
ContentRecord makeContentRecord();

}  // namespace lumio
