// What `check` says about a quiz beyond its faults: answer keys that the judge can never
// accept or that surprise makers, and other things a maker likely did not mean.
#pragma once

#include <string>
#include <vector>

#include "tools/maker/quiz_source.h"

namespace lumio::maker {

std::vector<Diagnostic> quizWarnings(const QuizSource& quiz);

// A few lines describing the quiz (UTF-8), for `check`.
std::string quizSummary(const QuizSource& quiz);

}  // namespace lumio::maker
