// What a build would break that is already there: another quiz under the output's name, and
// the pupils' saved answers beside it, which the player restores row by row. The command
// line refuses such a build without --force; a window program asks for a confirmation with
// the same words. Computing code: no windows.h.
#pragma once

#include <string>

#include "tools/maker/quiz_source.h"

namespace lumio::maker {

// Whether `old` and `fresh` are one quiz in two versions: the same title, or a question
// (its prompt and answers) in common.
bool sameQuiz(const QuizContent& old, const QuizContent& fresh);

// Why replacing `old` (the quiz the output holds now) by `fresh` needs the teacher's word:
// it is another quiz. Names both titles and question counts; empty when it is the same quiz.
std::string replacedQuizHazard(const QuizContent& old, const QuizContent& fresh);

// What the pupils' answers saved for `old` would meet in `fresh`: the first question whose
// row they no longer match ("question 1 is new: the saved answers would be one row off from
// question 1 on"); empty when every saved answer stays with its question.
std::string savedAnswersDrift(const QuizContent& old, const QuizContent& fresh);

// The whole message for a progress file named `progressName` beside the output; empty
// when nothing would drift.
std::string savedAnswersHazard(const std::string& progressName, const QuizContent& old, const QuizContent& fresh);

}  // namespace lumio::maker
