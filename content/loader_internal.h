// loadQuiz with the codec's allocator made explicit, so that tests can make the unpacking
// run out of memory and see what the player is told. The player uses loader.h only.
#pragma once

#include "content/lzw_internal.h"
#include "content/quiz.h"

namespace lumio {

// loadQuiz(quiz, module), every unpacking allocating through `alloc`.
void loadQuizWith(Quiz& quiz, void* module, const lzw_detail::Allocator& alloc);

}  // namespace lumio
