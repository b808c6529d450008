// loadQuiz: fills the Quiz from resources PATCH 104 and 105 of a module, with the loader's
// three messages (caption "Lumio") and the fallback quiz.
#pragma once

#include "content/quiz.h"

namespace lumio {

// module: an HMODULE; null means the executable's own module.
void loadQuiz(Quiz& quiz, void* module = nullptr);

}  // namespace lumio
