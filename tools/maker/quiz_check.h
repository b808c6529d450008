// What `check` says about a quiz beyond its faults: answer keys that the judge can never
// accept or that surprise makers, texts the player's labels cut, pictures far larger than
// shown or with a transparency the player drops, and other things a maker likely did not mean.
#pragma once

#include <string>
#include <vector>

#include "tools/maker/quiz_source.h"
#include "tools/maker/text_fit.h"

namespace lumio::maker {

// With a measure, also every header text, prompt, reveal text and caption that the player's
// labels cut, with the part that stays visible. `picturesFitted`: the quiz will hold its
// pictures fitted to the box shown (the builder's default), so none is too large, and a
// transparent one is laid on the pane's colour (a note, not a warning).
std::vector<Diagnostic> quizWarnings(const QuizSource& quiz, const TextMeasure* measure = nullptr,
                                     bool picturesFitted = false);

// What is worth knowing but needs no change: answers too short to earn a hint, pictures the
// player enlarges more than twice over, and with `picturesFitted` (as quizWarnings) the
// transparent pictures laid on the pane's colour.
std::vector<Diagnostic> quizNotes(const QuizSource& quiz, bool picturesFitted = false);

// A text the player shows in a label of fixed size, with that label: every header text,
// prompt, reveal text and caption of the quiz, by field ("quiz title", "question 3 prompt").
// `text` points into the content given.
struct ShownText {
  std::string field;
  const std::string* text;
  TextLabelSize box;
  std::string when;  // what the measure depends on, or empty
};
// The description's label follows the header's width (TextMeasure::openingHeaderWidth).
std::vector<ShownText> shownTexts(const QuizContent& content, int headerWidth);

// A few lines describing the quiz (UTF-8), for `check`.
std::string quizSummary(const QuizSource& quiz);

}  // namespace lumio::maker
