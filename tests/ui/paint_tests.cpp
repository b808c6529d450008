// The paint set: its fonts and brushes as the windows need them, made from the quiz's colour
// bytes, and every one released when the set goes.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "content/quiz_record.h"
#include "tests/support/gdi_ledger.h"
#include "ui/quiz_paint.h"

namespace lumio {
namespace {

using testing::GdiLedger;

// Reads the brush's description back from GDI, since a handle tells nothing of its colour. The
// style is checked first because lbColor is a plain colour for a solid brush, not for every style.
// If GetObjectA fails, the zeroed struct gives black and the test is already marked failed.
COLORREF brushColour(HBRUSH brush) {
  LOGBRUSH lb = {};
  EXPECT_EQ(GetObjectA(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
  return lb.lbColor;
}

// EXPECT rather than ASSERT here, as in brushColour: a fatal assertion can only leave a function
// that returns void.
LOGFONTA fontOf(HFONT font) {
  LOGFONTA lf = {};
  EXPECT_EQ(GetObjectA(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
  return lf;
}

TEST(QuizPaint, FontsAndBrushesAsTheWindowsPaintThem) {
  QuizRecord quiz = makeQuizRecord();
  ASSERT_NE(quiz, nullptr);
  // Three different values, so that swapped channels show: red and blue exchanged would give
  // RGB(100, 150, 200). They are set before the paint set is built, which makes its brushes on
  // construction.
  quiz->backgroundRed = 200;
  quiz->backgroundGreen = 150;
  quiz->backgroundBlue = 100;
  const QuizPaint paint(*quiz);

  const struct {
    const char* what;
    HBRUSH brush;
    COLORREF colour;
  } brushes[] = {
      {"background", paint.background.get(), RGB(200, 150, 100)},
      {"wrong", paint.wrong.get(), RGB(255, 0, 0)},
      {"anagram", paint.anagram.get(), RGB(255, 100, 0)},
      {"hint", paint.hint.get(), RGB(255, 203, 38)},
      {"right", paint.right.get(), RGB(0, 255, 0)},
      {"prompt", paint.prompt.get(), RGB(255, 255, 192)},
      {"header", paint.header.get(), RGB(128, 128, 255)},
      {"version label", paint.versionLabel.get(), RGB(212, 208, 200)},
  };
  for (const auto& b : brushes) EXPECT_EQ(brushColour(b.brush), b.colour) << b.what;

  // The sign of a height matters: 25 asks for a cell height, -15 for a character height without
  // internal leading. An empty face leaves the choice to the font mapper.
  const struct {
    const char* what;
    HFONT font;
    LONG height;
    LONG weight;
    bool italic;
    const char* face;
  } fonts[] = {
      {"score", paint.scoreFont.get(), 25, 400, false, "Arial"},
      {"title", paint.titleFont.get(), -15, 700, true, ""},
      {"question", paint.questionFont.get(), 15, 100, false, ""},
  };
  for (const auto& f : fonts) {
    const LOGFONTA lf = fontOf(f.font);
    EXPECT_EQ(lf.lfHeight, f.height) << f.what;
    EXPECT_EQ(lf.lfWeight, f.weight) << f.what;
    EXPECT_EQ(lf.lfItalic != 0, f.italic) << f.what;
    EXPECT_EQ(lf.lfUnderline, 0) << f.what;
    EXPECT_EQ(lf.lfCharSet, 0) << f.what;
    EXPECT_STREQ(lf.lfFaceName, f.face) << f.what;
  }
}

TEST(QuizPaint, EveryFontAndBrushGoesWithTheSet) {
  QuizRecord quiz = makeQuizRecord();
  ASSERT_NE(quiz, nullptr);
  GdiLedger ledger;
  ASSERT_TRUE(ledger.installed());
  // The optional lets the set be destroyed while the ledger is still there to count; in_place
  // builds it directly, with no temporary set whose objects would be counted too.
  std::optional<QuizPaint> paint(std::in_place, *quiz);
  EXPECT_EQ(ledger.live(), 11u) << "three fonts and eight brushes";
  paint.reset();
  EXPECT_EQ(ledger.live(), 0u) << "GDI objects the set made and left behind";
}

}  // namespace
}  // namespace lumio
