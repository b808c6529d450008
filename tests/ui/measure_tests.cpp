// The builder's measure of a text against the player's own labels: each label of the real
// windows is printed with the whole text, then with only the part the measure says stays
// visible; both pictures of its whole lines must be the same, pixel for pixel (and not
// blank), and the part without its last word must differ. A measure that keeps a word too
// many or too few, or a label size, font or width it got wrong, shows here.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/quiz_layout.h"
#include "content/win32_guards.h"
#include "pictures/dib_info.h"
#include "tests/ui/ui_fixture.h"
#include "tools/maker/text_fit.h"

namespace lumio::testing {
namespace {

// The height of the label's lines that show whole: a line whose top only peeps in below
// them shows a sliver, not text a pupil reads.
int wholeLinesHeight(HWND control) {
  RECT r = {};
  GetClientRect(control, &r);
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  if (metrics.tmHeight <= 0 || metrics.tmHeight >= r.bottom) return r.bottom;
  return r.bottom / metrics.tmHeight * metrics.tmHeight;
}

// The control's client area as its own painting draws it, in 32-bit pixels, down to
// wholeLinesHeight.
std::vector<uint32_t> printed(HWND control) {
  RECT r = {};
  GetClientRect(control, &r);
  std::vector<uint32_t> pixels;
  if (r.right <= 0 || r.bottom <= 0) return pixels;
  BITMAPINFO info = topDownDibInfo(r.right, r.bottom, 32);
  void* bits = nullptr;
  const MemoryDc dc(nullptr);
  const BitmapObject bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (dc.get() && bitmap && bits) {
    const Selection selected(dc.get(), bitmap.get());
    FillRect(dc.get(), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SendMessageA(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT | PRF_ERASEBKGND);
    GdiFlush();
    const uint32_t* p = static_cast<const uint32_t*>(bits);
    pixels.assign(p, p + r.right * wholeLinesHeight(control));
  }  // the section is put back here; it, then the context, are released on return
  return pixels;
}

struct LabelCase {
  const char* name;
  HWND control;
  std::string text;  // Windows-1252
  TextLabelSize box;
};

// Prints the label with `text`, then with what the measure keeps of it.
void expectVisiblePartPrintsTheSame(const maker::TextMeasure& measure, const LabelCase& c) {
  SCOPED_TRACE(c.name);
  ASSERT_TRUE(c.control);
  SetWindowTextA(c.control, "");
  const std::vector<uint32_t> blank = printed(c.control);
  SetWindowTextA(c.control, c.text.c_str());
  const std::vector<uint32_t> whole = printed(c.control);
  const maker::VisibleText v = measure.visible(c.text, c.box);
  ASSERT_FALSE(v.whole) << "the case must not fit";
  ASSERT_FALSE(v.shown.empty());
  EXPECT_NE(v.shown, c.text);
  SetWindowTextA(c.control, v.shown.c_str());
  const std::vector<uint32_t> part = printed(c.control);
  EXPECT_NE(blank, whole) << "the label printed nothing";
  EXPECT_TRUE(whole == part) << "the label shows more or less than \"" << v.shown << "\"";
  // Its last word is on screen too: without it the label prints differently.
  const size_t last = v.shown.find_last_of(' ');
  if (last != std::string::npos) {
    const std::string less = v.shown.substr(0, last);
    SetWindowTextA(c.control, less.c_str());
    EXPECT_FALSE(printed(c.control) == whole) << "\"" << less << "\" shows the same";
  }
}

TEST(BuilderMeasure, TheVisiblePartIsWhatTheLabelShows) {
  std::unique_ptr<maker::TextMeasure> measure = maker::makeScreenMeasure();
  ASSERT_TRUE(measure);
  TestQuiz quiz(Picture, 2);
  quiz.add("Paris", "", "France");
  PlayerWindows w = openPlayerWindows(*quiz);
  std::vector<HWND> captions = childrenWithId(w.pane, kCaptionLabels);
  ASSERT_EQ(2u, captions.size());

  // The description's label at the window's opening size is the width the measure assumes.
  RECT description = placeOf(w.header, kDescriptionLabel);
  EXPECT_EQ(descriptionWidth(measure->openingHeaderWidth()), description.right - description.left);

  const LabelCase cases[] = {
      {"title", GetDlgItem(w.header, kTitleLabel), "Devinettes en images", kTitleBox},
      {"title with accents", GetDlgItem(w.header, kTitleLabel), "Quiz de fran\xE7" "ais \x97 5e B", kTitleBox},
      {"author", GetDlgItem(w.header, kAuthorLabel), "Madame Marie-Christine Delacroix", kAuthorBox},
      {"description", GetDlgItem(w.header, kDescriptionLabel),
       "Une longue description qui ne tiendra pas dans la fen\xEAtre du lecteur tel qu'il s'ouvre, "
       "m\xEAme sur deux lignes bien remplies de texte",
       descriptionBox(measure->openingHeaderWidth())},
      {"caption", captions[0], "Le nom de la ville en entier", kCaptionBox},
  };
  for (const LabelCase& c : cases) expectVisiblePartPrintsTheSame(*measure, c);
  closePlayerWindows(*quiz, w);
}

// A bordered label shows its text in what its border leaves of it, which the platform tells:
// a real control of the prompt's own style and font, asked for its client area. A text as
// wide as that fits; one pixel less and the measure must say it is cut.
TEST(BuilderMeasure, ABorderedLabelShowsItsTextInsideItsBorder) {
  std::unique_ptr<maker::TextMeasure> measure = maker::makeScreenMeasure();
  ASSERT_TRUE(measure);
  TestQuiz quiz(Text);
  quiz.add("Paris", "Montpellier");
  PlayerWindows w = openPlayerWindows(*quiz);
  HWND prompt = GetDlgItem(w.pane, kQuestionTextLabel);
  ASSERT_TRUE(prompt);
  ASSERT_TRUE(kPromptBox.border);
  const LONG style = GetWindowLongA(prompt, GWL_STYLE);
  ASSERT_TRUE(style & WS_BORDER);
  const HFONT font = reinterpret_cast<HFONT>(SendMessageA(prompt, WM_GETFONT, 0, 0));
  HWND control = CreateWindowExA(0, "Static", "", (style & ~WS_CHILD & ~WS_VISIBLE) | WS_POPUP, 0, 0,
                                 kPromptBox.width, kPromptBox.height, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(control);
  RECT client = {};
  GetClientRect(control, &client);
  DestroyWindow(control);
  const int border = kPromptBox.width - client.right;  // both sides
  ASSERT_GT(border, 0);

  const std::string text = "Montpellier";
  HDC dc = GetDC(prompt);
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE extent = {};
  GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &extent);
  SelectObject(dc, previous);
  ReleaseDC(prompt, dc);
  ASSERT_GT(extent.cx, 0);

  TextLabelSize box = kPromptBox;
  box.width = extent.cx + border;
  EXPECT_TRUE(measure->visible(text, box).whole) << "as wide as the label's inside";
  box.width = extent.cx + border - 1;
  const maker::VisibleText cut = measure->visible(text, box);
  EXPECT_FALSE(cut.whole) << "a pixel wider than the label's inside";
  closePlayerWindows(*quiz, w);
}

}  // namespace
}  // namespace lumio::testing
