// Reading the unpacked quiz content (PATCH 104) and code lines (PATCH 105) into the Quiz.
// Computing code: bounded by the data's size and by every field's size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "content/quiz.h"

namespace lumio {

// Steps 3 to 8 of loading: kind, counts, the five texts, the questions, the reveal mode and
// texts, the colour bytes. True when the colour bytes were present and read (without them the
// default colour stays).
bool readQuizContent(Quiz& quiz, const uint8_t* data, size_t size);

// Step 10: questionCount code lines into codes.
void readCodeLines(Quiz& quiz, const uint8_t* data, size_t size);

// The fallback quiz's fields and its two entries.
void installFallbackQuiz(Quiz& quiz);

}  // namespace lumio
