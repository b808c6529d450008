// The owner of a Quiz record: one record on the heap, released with its questions when its
// owner goes, on every path. Made only by makeQuizRecord, which allocates without throwing
// and answers null when there is no memory.
//
// Computing code: no windows.h here.
#pragma once

#include <memory>

#include "content/quiz.h"

namespace lumio {

struct QuizRelease {
  void operator()(Quiz* quiz) const {
    freeQuestions(*quiz);
    delete quiz;
  }
};

using QuizRecord = std::unique_ptr<Quiz, QuizRelease>;

// A record with setQuizDefaults' defaults; null when it can't be allocated.
QuizRecord makeQuizRecord();

}  // namespace lumio
