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
#include "pictures/dib_info.h"
#include "platform/win32_guards.h"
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
  closePlayerWindows(w);
}

// The label's client area printed with `text` at the label's own width, then with the label
// `extra` pixels wider on each side: a text the label shows whole prints the same ink in
// both, the wider print having only blank columns besides (a centred label keeps its centre,
// so its print sits `extra` columns in; a left-aligned one starts at the left).
bool printsWhole(HWND control, const std::string& text, int extra, bool centred) {
  RECT outer = {};
  GetWindowRect(control, &outer);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  SetWindowTextA(control, text.c_str());
  RECT client = {};
  GetClientRect(control, &client);
  const std::vector<uint32_t> narrow = printed(control);
  SetWindowPos(control, nullptr, 0, 0, width + 2 * extra, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT wideClient = {};
  GetClientRect(control, &wideClient);
  const std::vector<uint32_t> wide = printed(control);
  SetWindowTextA(control, "");
  const std::vector<uint32_t> blank = printed(control);
  SetWindowPos(control, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const size_t w = static_cast<size_t>(client.right), ww = static_cast<size_t>(wideClient.right);
  if (narrow.empty() || ww != w + 2 * static_cast<size_t>(extra) || wide.size() / ww != narrow.size() / w ||
      blank.size() != wide.size()) {
    ADD_FAILURE() << "the label could not be printed at both widths";
    return false;
  }
  const size_t offset = centred ? static_cast<size_t>(extra) : 0;
  for (size_t row = 0; row < narrow.size() / w; ++row)
    for (size_t x = 0; x < ww; ++x) {
      const uint32_t expected = x >= offset && x < offset + w ? narrow[row * w + x - offset] : blank[row * ww + x];
      if (wide[row * ww + x] != expected) return false;
    }
  return true;
}

// The check's "fits" and "cut" against the real one-line labels, in both directions: the
// prompt of a text quiz (a centred static) and the code box (a read-only edit). A text the
// measure calls whole prints whole; one it calls cut does not, and the part it names prints
// whole alone, while that part and its next character would not.
TEST(BuilderMeasure, FitsAndCutAgreeWithTheOneLineLabels) {
  std::unique_ptr<maker::TextMeasure> measure = maker::makeScreenMeasure();
  ASSERT_TRUE(measure);
  TestQuiz quiz(Text);
  quiz.add("Paris", "Quelle est la capitale de la France ?");
  PlayerWindows w = openPlayerWindows(*quiz);
  std::vector<HWND> prompts = childrenWithId(w.pane, kQuestionTextLabel);
  ASSERT_EQ(1u, prompts.size());
  HWND codeBox = GetDlgItem(w.header, kCodeBox);
  ASSERT_TRUE(codeBox);
  std::string longPrompt = "Dans quelle ville";
  while (longPrompt.size() < 150) longPrompt += " se trouve la tour";
  longPrompt += " ?";
  // A prompt that "&&" makes look wider than it shows: the label shows one '&' for the two,
  // and the text just fits. Grown here in the label's own font until its characters, '&'
  // counted twice, no longer fit while what it draws still does.
  std::string ampersands = "Tom && Jerry";
  {
    HDC dc = GetDC(prompts[0]);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(prompts[0], WM_GETFONT, 0, 0)));
    RECT client = {};
    GetClientRect(prompts[0], &client);
    auto drawnWidth = [&](const std::string& t) {
      RECT r = {0, 0, 10000, 100};
      DrawTextA(dc, t.c_str(), static_cast<int>(t.size()), &r, DT_CALCRECT | DT_SINGLELINE);
      return static_cast<int>(r.right);
    };
    auto charsWidth = [&](const std::string& t) {
      SIZE size = {};
      GetTextExtentPoint32A(dc, t.c_str(), static_cast<int>(t.size()), &size);
      return static_cast<int>(size.cx);
    };
    while (charsWidth(ampersands) <= client.right && ampersands.size() < 250) ampersands += "i";
    SelectObject(dc, old);
    ReleaseDC(prompts[0], dc);
    if (drawnWidth(ampersands) >= client.right) ampersands.clear();  // a font where '&' draws no narrower
  }
  struct Case {
    HWND control;
    TextLabelSize box;
    std::string text;  // Windows-1252
  } cases[] = {
      {prompts[0], kPromptBox, ampersands},
      {prompts[0], kPromptBox, "Qui a é" "crit « Les Misérables » ?"},
      {prompts[0], kPromptBox, "Quel fleuve traverse Paris, Rouen et Le Havre avant de se jeter dans la Manche ?"},
      {prompts[0], kPromptBox, longPrompt},
      {prompts[0], kPromptBox, "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"},
      {codeBox, kCodeBoxSize, "A"},
      {codeBox, kCodeBoxSize, "Étoile"},
      {codeBox, kCodeBoxSize, "Bravo, géographe ! Le mot secret est ÉTOILE"},
      {codeBox, kCodeBoxSize, "MMMMMMMMMMMM"},
      {codeBox, kCodeBoxSize, "il1.,;:"},
  };
  int cut = 0, whole = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.text.empty()) continue;
    const bool centred = c.box.layout == LabelLayout::CentredOneLine;
    const int extra = 1000;
    const maker::VisibleText v = measure->visible(c.text, c.box);
    EXPECT_EQ(v.whole, printsWhole(c.control, c.text, extra, centred));
    if (v.whole) {
      ++whole;
      continue;
    }
    ++cut;
    ASSERT_FALSE(v.shown.empty());
    ASSERT_LT(v.shown.size(), c.text.size());
    if (v.cutBothEnds) {
      EXPECT_NE(c.text.find(v.shown), std::string::npos);
      continue;
    }
    EXPECT_EQ(c.text.compare(0, v.shown.size(), v.shown), 0);
    if (centred) {
      // The label shows the beginning, centred: its print with the part alone is the same.
      SetWindowTextA(c.control, c.text.c_str());
      const std::vector<uint32_t> all = printed(c.control);
      SetWindowTextA(c.control, v.shown.c_str());
      EXPECT_TRUE(printed(c.control) == all) << "the label shows more or less than \"" << v.shown << "\"";
    } else {
      EXPECT_TRUE(printsWhole(c.control, v.shown, extra, false)) << v.shown;
      EXPECT_FALSE(printsWhole(c.control, c.text.substr(0, v.shown.size() + 1), extra, false)) << v.shown;
    }
  }
  // Both answers were seen on this platform's fonts.
  EXPECT_GT(cut, 0);
  EXPECT_GT(whole, 0);
  closePlayerWindows(w);
}

// An accented capital on a label's first line: the check says its accent is cut off at the
// top exactly when the real label, given an empty first line before the text, paints ink in
// that empty line's cell (ink the label would cut off were the text its first line).
TEST(BuilderMeasure, AccentsCutAtTheTopAgreeWithTheLabels) {
  std::unique_ptr<maker::TextMeasure> measure = maker::makeScreenMeasure();
  ASSERT_TRUE(measure);
  TestQuiz quiz(Picture, 2);
  quiz.add("Paris", "", "France");
  PlayerWindows w = openPlayerWindows(*quiz);
  struct Case {
    HWND control;
    TextLabelSize box;
  } labels[] = {
      {GetDlgItem(w.header, kTitleLabel), kTitleBox},
      {GetDlgItem(w.header, kAuthorLabel), kAuthorBox},
      {GetDlgItem(w.header, kDescriptionLabel), descriptionBox(measure->openingHeaderWidth())},
  };
  const char* const texts[] = {"É" "cole", "À toi", "Île", "Ecole", "La géographie À l'é" "cole"};
  for (const Case& l : labels) {
    ASSERT_TRUE(l.control);
    RECT outer = {};
    GetWindowRect(l.control, &outer);
    HDC dc = GetDC(l.control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(l.control, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(l.control, dc);
    // Tall enough for three lines while it is measured.
    SetWindowPos(l.control, nullptr, 0, 0, outer.right - outer.left, 3 * metrics.tmHeight + 4,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client = {};
    GetClientRect(l.control, &client);
    SetWindowTextA(l.control, "");
    const std::vector<uint32_t> blank = printed(l.control);
    for (const char* text : texts) {
      SCOPED_TRACE(text);
      SetWindowTextA(l.control, (std::string("\r\n") + text).c_str());
      const std::vector<uint32_t> pixels = printed(l.control);
      ASSERT_EQ(pixels.size(), blank.size());
      bool inkAbove = false;
      for (size_t i = 0; i < pixels.size() && i < static_cast<size_t>(client.right) * metrics.tmHeight; ++i)
        inkAbove = inkAbove || pixels[i] != blank[i];
      EXPECT_EQ(!measure->capitalCutAtTop(text, l.box).empty(), inkAbove);
    }
    SetWindowPos(l.control, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  closePlayerWindows(w);
}

// A bordered label shows its text in what its border leaves of it, which the platform tells:
// a real control of the prompt's own style and font, asked for its client area. A text as
// wide as that, and a pixel to spare, fits; one pixel less than the text and the measure must
// say it is cut. The pixel to spare: the measure compares drawn pixels, and a glyph's ink may
// reach a pixel past its advance or stop short of it, so the test holds a pixel either way
// and catches an inset wrong by two or more.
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
  box.width = extent.cx + border + 1;
  EXPECT_TRUE(measure->visible(text, box).whole) << "a pixel wider than the text, inside the border";
  box.width = extent.cx + border - 1;
  const maker::VisibleText cut = measure->visible(text, box);
  EXPECT_FALSE(cut.whole) << "a pixel wider than the label's inside";
  closePlayerWindows(w);
}

}  // namespace
}  // namespace lumio::testing
