#include "ui/quiz_paint.h"

#include "content/fonts.h"

namespace lumio {

namespace {
HFONT fontOf(const FontShape& shape) { return static_cast<HFONT>(createFontFrom(shape)); }
}  // namespace

QuizPaint::QuizPaint(const Quiz& quiz)
    : questionFont(fontOf(kQuestionFontShape)),
      scoreFont(fontOf(kScoreFontShape)),
      titleFont(fontOf(kTitleFontShape)),
      background(CreateSolidBrush(RGB(quiz.backgroundRed, quiz.backgroundGreen, quiz.backgroundBlue))),
      wrong(CreateSolidBrush(RGB(255, 0, 0))),
      anagram(CreateSolidBrush(RGB(255, 100, 0))),
      hint(CreateSolidBrush(RGB(255, 203, 38))),
      right(CreateSolidBrush(RGB(0, 255, 0))),
      prompt(CreateSolidBrush(RGB(255, 255, 192))),
      header(CreateSolidBrush(RGB(128, 128, 255))),
      versionLabel(CreateSolidBrush(RGB(212, 208, 200))) {}

}  // namespace lumio
