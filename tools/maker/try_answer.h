// The verdict the player gives to a typed answer: what `try` prints and what the
// workbench's "Essayer" shows. Computing code: no windows.h.
#pragma once

#include <string>

#include "content/quiz_writer.h"

namespace lumio::maker {

// `typed` in Windows-1252, as the answer box holds it; `box` 1 or 2 (the question's first or
// second answer). The question must exist. Returns the verdict label's text (Windows-1252).
std::string verdictForTyped(const QuestionContent& question, int box, const std::string& typed);

}  // namespace lumio::maker
