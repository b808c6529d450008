#include "ui/quiz_paint.h"

#include "content/fonts.h"

namespace lumio {

namespace {
HFONT fontOf(const FontShape& shape) { return static_cast<HFONT>(createFontFrom(shape)); }
HBRUSH brushOf(Rgb colour) { return CreateSolidBrush(colourRef(colour)); }
}  // namespace

QuizPaint::QuizPaint(const Quiz& quiz)
    : questionFont(fontOf(kQuestionFontShape)),
      scoreFont(fontOf(kScoreFontShape)),
      titleFont(fontOf(kTitleFontShape)),
      background(brushOf(quizColour(quiz))),
      wrong(brushOf(kWrongColour)),
      anagram(brushOf(kAnagramColour)),
      hint(brushOf(kHintColour)),
      right(brushOf(kRightColour)),
      prompt(brushOf(kPromptColour)),
      header(brushOf(kHeaderColour)),
      versionLabel(brushOf(kVersionLabelColour)) {}

}  // namespace lumio
