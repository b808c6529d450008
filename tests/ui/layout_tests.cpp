// Identifiers, places and sizes of the player's windows, their texts, fonts and colours.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include <string>

#include "content/quiz_layout.h"
#include "judge/progress.h"
#include "lumio_version.h"
#include "pictures/picture_loader.h"
#include "tests/support/bitmap_pixels.h"
#include "tests/support/fixture_module.h"
#include "tests/support/gdi_ledger.h"
#include "tests/ui/player_window_test.h"
#include "tests/ui/ui_fixture.h"
#include "ui/box_judge.h"
#include "ui/header_bar.h"
#include "ui/main_window.h"
#include "ui/question_pane.h"
#include "ui/startup.h"

namespace lumio::testing {
namespace {

// Builds the player's real windows from small test quizzes and compares the outcome with fixed
// numbers: control places, styles, texts, fonts, colour answers and the lifetime of GDI objects.
// Most tests fill a quiz, call open() and then query the pane, header or main window through
// window messages; the rest build a header or pane directly on a bare host window. The helpers at
// the top turn a window into comparable values, and the colour helpers ask a parent window what it
// would paint behind a control. Progress files, quiz settings and colour fields have to be set
// before the step that reads them, since opening the windows restores and judges saved answers at
// once. The expected places are worked out from row and column steps, so a change of one step
// moves many numbers together.
struct Place {
  int x, y, width, height;
};

// The edges from placeOf are turned into a width and height, so a moved control and a resized one
// fail on different lines. The ASSERT leaves only this helper: after a null control the calling
// test carries on with its next check. `what` names the control in the failure text, because the
// reported line is the same for each caller.
void expectPlace(HWND control, Place p, const char* what) {
  ASSERT_NE(control, nullptr) << what;
  RECT r = placeOf(control);
  EXPECT_EQ(r.left, p.x) << what;
  EXPECT_EQ(r.top, p.y) << what;
  EXPECT_EQ(r.right - r.left, p.width) << what;
  EXPECT_EQ(r.bottom - r.top, p.height) << what;
}

// GetWindowLongA returns a signed LONG; the cast lets the result be masked and compared with the
// unsigned style constants.
DWORD styleOf(HWND control) { return static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE)); }

// A control that was given no font answers WM_GETFONT with null. GetObjectA then fills nothing and
// the zeroed LOGFONTA comes back, with height 0 and an empty face name, so the caller's comparison
// fails cleanly. The font still belongs to whoever set it and must not be deleted here.
LOGFONTA fontOf(HWND control) {
  LOGFONTA lf = {};
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
  GetObjectA(font, sizeof(lf), &lf);
  return lf;
}

// Compares brushes by colour where the handle itself is not known to the test. A null brush leaves
// the structure zeroed, which reads as black, so callers check for null first where that matters.
COLORREF brushColour(HBRUSH brush) {
  LOGBRUSH lb = {};
  GetObjectA(brush, sizeof(lb), &lb);
  return lb.lbColor;
}

// The answer to WM_CTLCOLORSTATIC for one control, with the colours it left on the DC.
// `platform`: the answer is the platform's default one (a dialog procedure that answers 0
// leaves the request to the platform's dialog handling).
struct ColourAnswer {
  // A null brush means the parent gave no answer of its own. The brush is borrowed from the window
  // that answered and is not deleted by the tests.
  HBRUSH brush;
  int bkMode;
  COLORREF bk, text;
  bool platform;
};

// Sends the request on a fresh memory DC loaded with marker values: OPAQUE, background (1, 2, 3)
// and text (4, 5, 6). A marker that comes back unchanged shows that the handler did not set that
// attribute, which is why later tests expect RGB(4, 5, 6) for text. With `byPlatform` the request
// goes straight to DefWindowProcA and passes by the parent's own procedure.
ColourAnswer colourAnswer(HWND parent, HWND control, bool byPlatform) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(1, 2, 3));
  SetTextColor(dc, RGB(4, 5, 6));
  auto wParam = reinterpret_cast<WPARAM>(dc);
  auto lParam = reinterpret_cast<LPARAM>(control);
  auto brush = reinterpret_cast<HBRUSH>(byPlatform ? DefWindowProcA(parent, WM_CTLCOLORSTATIC, wParam, lParam)
                                                   : SendMessageA(parent, WM_CTLCOLORSTATIC, wParam, lParam));
  // The colours must be read before DeleteDC, as they live in the DC. The brush is a separate
  // object and stays valid after it.
  ColourAnswer a{brush, GetBkMode(dc), GetBkColor(dc), GetTextColor(dc), false};
  DeleteDC(dc);
  return a;
}

// Asks twice, once through the parent and once through the platform, each time with the same
// markers. The answer counts as the platform's only if brush, both colours and the background mode
// all agree, so a handler that changes just the text colour is still told apart.
ColourAnswer askColour(HWND parent, HWND control) {
  ColourAnswer a = colourAnswer(parent, control, false);
  ColourAnswer p = colourAnswer(parent, control, true);
  // This overwrites the false that colourAnswer put there; a caller of colourAnswer alone would
  // get no meaningful `platform`.
  a.platform = a.brush == p.brush && a.bk == p.bk && a.text == p.text && a.bkMode == p.bkMode;
  return a;
}

using Windows = PlayerWindowTest;

TEST_F(Windows, TextQuizOfThreeQuestions) {
  TestQuiz& q = makeQuiz(Text);
  q.add("Paris", "Capitale de la France ?");
  q.add("Rome", "Capitale de l'Italie ?");
  q.add("Berlin", "Capitale de l'Allemagne ?");
  open();

  std::vector<HWND> numbers = childrenWithId(w.pane, kNumberLabelBase);
  ASSERT_EQ(numbers.size(), 3u);
  std::vector<HWND> prompts = childrenWithId(w.pane, kQuestionTextLabel);
  ASSERT_EQ(prompts.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const int y = 5 + 25 * i;
    expectPlace(numbers[i], {26, y + 2, 19, 17}, "number label");
    expectPlace(prompts[i], {50, y, 550, 20}, "question label");
    expectPlace(GetDlgItem(w.pane, 4001 + i), {610, y, 170, 20}, "answer box");
    expectPlace(GetDlgItem(w.pane, 5001 + i), {790, y, 100, 20}, "verdict label");
    char n[8];
    wsprintfA(n, "%d.", i + 1);
    char text[64];
    GetWindowTextA(numbers[i], text, sizeof text);
    EXPECT_STREQ(text, n);
    EXPECT_EQ(textOf(w.pane, 5001 + i), "?");
    EXPECT_TRUE(styleOf(numbers[i]) & SS_RIGHT);
    HWND box = GetDlgItem(w.pane, 4001 + i);
    EXPECT_EQ(styleOf(box) & (WS_TABSTOP | ES_AUTOHSCROLL | ES_CENTER),
              static_cast<DWORD>(WS_TABSTOP | ES_AUTOHSCROLL | ES_CENTER));
    // (The edit control takes WS_BORDER out of its style and draws the border itself.)
  }
  char prompt[64];
  GetWindowTextA(prompts[1], prompt, sizeof prompt);
  EXPECT_STREQ(prompt, "Capitale de l'Italie ?");
  EXPECT_EQ(w.session->contentWidth, 900);
  EXPECT_EQ(w.session->contentHeight, 80);

  // The question font: height 15, weight 100, on question labels and boxes.
  LOGFONTA lf = fontOf(GetDlgItem(w.pane, 4001));
  EXPECT_EQ(lf.lfHeight, 15);
  EXPECT_EQ(lf.lfWeight, 100);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(prompts[0], WM_GETFONT, 0, 0)), w.paint->questionFont.get());
  // Verdict labels of a one-answer quiz get no font.
  EXPECT_EQ(SendMessageA(GetDlgItem(w.pane, 5001), WM_GETFONT, 0, 0), 0);
}

TEST_F(Windows, TextQuizWithTwoAnswersGetsOneBoxPerQuestion) {
  TestQuiz& q = makeQuiz(Text, 2);
  q.add("Paris", "France", "Seine");
  q.add("Rome", "Italie", "Tibre");
  open();
  EXPECT_EQ(q->answersPerQuestion, 1);
  EXPECT_NE(GetDlgItem(w.pane, 4002), nullptr);
  EXPECT_EQ(GetDlgItem(w.pane, 4003), nullptr);
  EXPECT_EQ(placeOf(w.pane, 4002).top, 30);
  EXPECT_EQ(w.session->contentWidth, 900);
}

// Pictures of 260 x 200 for questions 1 and 2, 260 x 150 for 3 and 4, none for 5.
std::vector<ResourceEntry> pictureResources() {
  // The id is 400 plus the question number. IMG 405 is left out and 406 is present, so with four
  // questions the second row has one shown picture, one gap and one picture that belongs to no
  // question.
  std::vector<ResourceEntry> r;
  const int heights[] = {200, 200, 150, 150};
  for (int i = 0; i < 4; ++i) r.push_back({"IMG", 401 + i, bmpFile(260, heights[i])});
  r.push_back({"IMG", 406, bmpFile(100, 50)});  // a column past the last question
  return r;
}

TEST_F(Windows, PictureQuizOfFourQuestions) {
  FixtureModule pictures(pictureResources());
  ASSERT_NE(pictures.handle(), nullptr) << pictures.error();
  TestQuiz& q = makeQuiz(Picture);
  for (int i = 0; i < 4; ++i) q.add("Lyon");
  open(pictures.handle());

  // Row 1: H = 200, the answer area at 5 + 200 + 10.
  const int xs[] = {46, 336, 626};
  for (int c = 0; c < 3; ++c) {
    const int n = c + 1;
    const int h = n <= 2 ? 200 : 150;
    expectPlace(GetDlgItem(w.pane, 9900 + n), {xs[c], 5 + (200 - h) / 2, 260, h}, "picture label");
    expectPlace(GetDlgItem(w.pane, 4000 + n), {xs[c], 215, 260, 20}, "answer box");
    expectPlace(GetDlgItem(w.pane, 5000 + n), {xs[c], 234, 260, 20}, "verdict label");
    expectPlace(GetDlgItem(w.pane, 2000 + n), {xs[c] - 28, 217, 27, 17}, "number label");
    EXPECT_NE(SendDlgItemMessageA(w.pane, 9900 + n, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    EXPECT_TRUE(styleOf(GetDlgItem(w.pane, 9900 + n)) & SS_CENTERIMAGE);
  }
  // Row 2 starts at 215 + 60 = 275; its tallest picture is 150 (the 100 x 50 past the end
  // counts too, but is lower).
  expectPlace(GetDlgItem(w.pane, 9904), {46, 275, 260, 150}, "picture label 4");
  expectPlace(GetDlgItem(w.pane, 4004), {46, 435, 260, 20}, "answer box 4");
  EXPECT_EQ(GetDlgItem(w.pane, 9905), nullptr);
  EXPECT_EQ(w.session->contentWidth, 910);
  EXPECT_EQ(w.session->contentHeight, 495);
}

// Reads the size from the bitmap itself, since the label around it can have another size. A null
// bitmap gives 0 x 0.
SIZE bitmapSize(HBITMAP bitmap) {
  BITMAP bm = {};
  GetObjectA(bitmap, sizeof(bm), &bm);
  return {bm.bmWidth, bm.bmHeight};
}

// The photos of a long picture quiz, below the first screen too: each label has its place
// from the start, every picture in view (after the start, after a scroll) is there when the
// pane is seen, and in the end every label shows what the loader gives for its picture.
TEST_F(Windows, PicturesOfALongQuizAreThereWhenTheyComeIntoView) {
  std::ifstream in(besideExecutable("picture_640x480.jpg"), std::ios::binary);
  const std::vector<uint8_t> jpeg((std::istreambuf_iterator<char>(in)), {});
  ASSERT_FALSE(jpeg.empty());
  // Rows of 195 + 10 + 60 pixels, down to several screens below the first.
  const int screen = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  const int count = 3 * (screen / 265 + 1) * 3;
  std::vector<ResourceEntry> resources;
  for (int n = 1; n <= count; ++n)
    resources.push_back({"IMG", 400 + n, n % 7 ? jpeg : bmpFile(200, 100)});
  FixtureModule pictures(resources);
  ASSERT_NE(pictures.handle(), nullptr) << pictures.error();
  TestQuiz& q = makeQuiz(Picture);
  for (int n = 1; n <= count; ++n) q.add("Lyon");
  // Not settled: the idle steps, which may decode the pictures not yet in view, wait.
  open(pictures.handle(), false);

  HBITMAP bmp = loadPicture(pictures.handle(), 407, "IMG", 260, 260);
  HBITMAP photo = loadPicture(pictures.handle(), 401, "IMG", 260, 260);
  ASSERT_NE(photo, nullptr);
  ASSERT_NE(bmp, nullptr);
  const SIZE photoSize = bitmapSize(photo), bmpSize = bitmapSize(bmp);
  const std::vector<uint32_t> photoPixels = bitmapPixels(photo), bmpPixels = bitmapPixels(bmp);
  ASSERT_FALSE(photoPixels.empty());
  ASSERT_FALSE(bmpPixels.empty());
  DeleteObject(photo);
  DeleteObject(bmp);
  auto label = [&](int n) { return GetDlgItem(w.pane, 9900 + n); };
  auto shown = [&](int n) { return reinterpret_cast<HBITMAP>(SendMessageA(label(n), STM_GETIMAGE, IMAGE_BITMAP, 0)); };
  // Every label in the pane's client area shows its picture.
  auto expectViewShown = [&](const char* when) {
    RECT client;
    GetClientRect(w.pane, &client);
    int inView = 0;
    for (int n = 1; n <= count; ++n) {
      const RECT r = placeOf(label(n));
      if (r.bottom <= 0 || r.top >= client.bottom) continue;
      ++inView;
      EXPECT_NE(shown(n), nullptr) << "picture " << n << " " << when;
    }
    EXPECT_GT(inView, 0) << when;
  };

  for (int n = 1; n <= count; ++n) {
    const RECT r = placeOf(label(n));
    EXPECT_EQ(r.right - r.left, n % 7 ? photoSize.cx : bmpSize.cx) << n;
    EXPECT_EQ(r.bottom - r.top, n % 7 ? photoSize.cy : bmpSize.cy) << n;
  }
  expectViewShown("at the start");
  // The scroll is sent, not posted: nothing else runs between it and the check.
  SendMessageA(w.pane, WM_VSCROLL, SB_BOTTOM, 0);
  expectViewShown("once scrolled to the bottom");
  SendMessageA(w.pane, WM_VSCROLL, SB_TOP, 0);
  for (int step = 0; step < count; ++step) SendMessageA(w.pane, WM_VSCROLL, SB_LINEDOWN, 0);
  expectViewShown("after scrolling down line by line");

  // In the end, with nothing else to do, every picture is decoded.
  auto allShown = [&] {
    for (int n = 1; n <= count; ++n)
      if (!shown(n)) return false;
    return true;
  };
  for (DWORD start = GetTickCount(); !allShown() && GetTickCount() - start < 20000;) {
    pump();
    Sleep(5);
  }
  ASSERT_TRUE(allShown());
  for (int n = 1; n <= count; ++n) EXPECT_EQ(bitmapPixels(shown(n)), n % 7 ? photoPixels : bmpPixels) << n;
}

TEST_F(Windows, QuestionSolvedAtStartShowsItsSolvedPicture) {
  FixtureModule pictures(pictureResources());
  ASSERT_NE(pictures.handle(), nullptr) << pictures.error();
  writeProgressFile("Lyon\r\nLille\r\n");
  TestQuiz& q = makeQuiz(Picture);
  q->revealMode = SwapPicture;
  for (int i = 0; i < 4; ++i) q.add("Lyon");
  open(pictures.handle());
  ASSERT_EQ(textOf(w.pane, 5001), "BRAVO");
  EXPECT_TRUE(w.session->pictureSwapped[1]);
  // IMG 10401 of this program, fitted as the reveal rule fits it.
  HBITMAP expected = loadPicture(GetModuleHandleA(nullptr), 10401, "IMG", 260, 260);
  ASSERT_NE(expected, nullptr);
  SIZE solved = bitmapSize(expected);
  DeleteObject(expected);
  auto held = [&](int n) {
    return bitmapSize(reinterpret_cast<HBITMAP>(SendDlgItemMessageA(w.pane, 9900 + n, STM_GETIMAGE, IMAGE_BITMAP, 0)));
  };
  EXPECT_EQ(held(1).cx, solved.cx);
  EXPECT_EQ(held(1).cy, solved.cy);
  EXPECT_NE(held(1).cy, 200) << "the question picture did not cover the solved one";
  EXPECT_EQ(held(2).cy, 200) << "an unsolved question keeps its question picture";
  // The label keeps the place of its question picture.
  RECT r = placeOf(w.pane, 9901);
  EXPECT_EQ(r.bottom - r.top, 200);
}

TEST_F(Windows, PictureQuizWithoutPicturesAndRevealTexts) {
  TestQuiz& q = makeQuiz(Picture);
  q->revealMode = ShowText;
  for (int i = 0; i < 4; ++i) q.add("Lyon");
  open(GetModuleHandleA(nullptr));
  // A missing picture is a label 260 wide and 0 high; rows are 70 + 80 high.
  expectPlace(GetDlgItem(w.pane, 9901), {46, 5, 260, 0}, "picture label");
  expectPlace(GetDlgItem(w.pane, 4001), {46, 15, 260, 20}, "answer box");
  expectPlace(GetDlgItem(w.pane, 8001), {46, 61, 260, 65}, "reveal label");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(w.pane, 8001)));
  expectPlace(GetDlgItem(w.pane, 4004), {46, 15 + 140 + 10, 260, 20}, "answer box 4");
  EXPECT_EQ(w.session->contentHeight, 165 + 140);
}

// Every control of a question's row, in creation order (the order Tab follows): its id,
// class, text, the style bits that set its look, its place and whether it shows.
TEST_F(Windows, EveryRowControlInCreationOrder) {
  struct Control {
    int id;
    const char* windowClass;
    const char* text;
    DWORD style;
    Place place;
    bool visible;
  };
  const DWORD framed = WS_BORDER | SS_CENTER | SS_CENTERIMAGE;
  const DWORD box = WS_TABSTOP | ES_AUTOHSCROLL | ES_CENTER;
  const DWORD button = WS_TABSTOP | BS_ICON | BS_DEFPUSHBUTTON;
  struct Case {
    const char* what;
    int kind;
    int answers;
    int revealMode;
    std::vector<Control> controls;
  };
  const Case cases[] = {
      {"text", Text, 1, RevealMode::None,
       {{2000, "Static", "1.", SS_RIGHT, {26, 7, 19, 17}, true},
        {3000, "Static", "France ?", framed, {50, 5, 550, 20}, true},
        {4001, "Edit", "", box, {610, 5, 170, 20}, true},
        {5001, "Static", "?", framed, {790, 5, 100, 20}, true}}},
      {"picture, reveal texts", Picture, 1, ShowText,
       {{9901, "Static", "", WS_BORDER | SS_BITMAP | SS_CENTERIMAGE, {46, 5, 260, 0}, true},
        {2001, "Static", "1.", SS_RIGHT, {18, 17, 27, 17}, true},
        {8001, "Static", "", SS_CENTER, {46, 61, 260, 65}, false},
        {4001, "Edit", "", box, {46, 15, 260, 20}, true},
        {5001, "Static", "?", framed, {46, 34, 260, 20}, true}}},
      {"audio, two answers, reveal texts", Audio, 2, ShowText,
       {{156, "Static", "Artiste", 0, {4, 7, 95, 20}, true},
        {156, "Static", "Titre", 0, {3, 27, 95, 20}, true},
        {2001, "Static", "1.", SS_RIGHT, {78, 7, 27, 17}, true},
        {8001, "Static", "", SS_CENTER, {106, 51, 260, 65}, false},
        {4001, "Edit", "", box, {126, 5, 181, 20}, true},
        {5001, "Static", "?", framed, {306, 5, 60, 20}, true},
        {4002, "Edit", "", box, {126, 24, 181, 20}, true},
        {5002, "Static", "?", framed, {306, 24, 60, 20}, true},
        {6001, "Button", "", button, {106, 5, 20, 20}, true},
        {7001, "Button", "", button, {106, 25, 20, 19}, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    closePlayerWindows(w);
    TestQuiz& q = makeQuiz(c.kind, c.answers);
    q->revealMode = c.revealMode;
    q.add("Paris", "France ?", "Seine");
    open(GetModuleHandleA(nullptr));
    HWND child = GetWindow(w.pane, GW_CHILD);
    for (const Control& control : c.controls) {
      // The media part's host is the pane's, not a row's.
      if (child && GetDlgCtrlID(child) == kMediaHost) child = GetWindow(child, GW_HWNDNEXT);
      ASSERT_NE(child, nullptr) << control.id;
      EXPECT_EQ(GetDlgCtrlID(child), control.id) << "creation order";
      char cls[32];
      GetClassNameA(child, cls, sizeof cls);
      EXPECT_EQ(lstrcmpiA(cls, control.windowClass), 0) << control.id;
      char text[64] = {};
      GetWindowTextA(child, text, sizeof text);
      EXPECT_STREQ(text, control.text) << control.id;
      // The bits that choose the look: the frame (an edit draws its own), tab stop, alignment
      // and kind of a static, an edit or a button.
      const DWORD look = lstrcmpiA(cls, "Edit") == 0 ? WS_TABSTOP | 0xFFFF : WS_BORDER | WS_TABSTOP | 0xFFFF;
      EXPECT_EQ(styleOf(child) & look, control.style) << control.id;
      EXPECT_EQ(IsWindowVisible(child) != FALSE, control.visible) << control.id;
      expectPlace(child, control.place, std::to_string(control.id).c_str());
      child = GetWindow(child, GW_HWNDNEXT);
    }
    if (child && GetDlgCtrlID(child) == kMediaHost) child = GetWindow(child, GW_HWNDNEXT);
    EXPECT_EQ(child, nullptr) << "no other controls";
  }
}

TEST_F(Windows, AudioQuizWithTwoAnswers) {
  TestQuiz& q = makeQuiz(Audio, 2);
  for (int i = 0; i < 4; ++i) q.add("Brel", "", "Amsterdam");
  open();
  // First row: A = 5 (no band above an audio row).
  const int a = 5;
  expectPlace(GetDlgItem(w.pane, 4001), {126, a, 181, 20}, "box 4001");
  expectPlace(GetDlgItem(w.pane, 4002), {126, a + 19, 181, 20}, "box 4002");
  expectPlace(GetDlgItem(w.pane, 5001), {306, a, 60, 20}, "label 5001");
  expectPlace(GetDlgItem(w.pane, 5002), {306, a + 19, 60, 20}, "label 5002");
  expectPlace(GetDlgItem(w.pane, 6001), {106, a, 20, 20}, "play 6001");
  expectPlace(GetDlgItem(w.pane, 7001), {106, a + 20, 20, 19}, "stop 7001");
  expectPlace(GetDlgItem(w.pane, 2001), {78, a + 2, 27, 17}, "number 2001");
  expectPlace(GetDlgItem(w.pane, 4003), {126 + 290, a, 181, 20}, "box 4003");
  const DWORD button = styleOf(GetDlgItem(w.pane, 6001));
  EXPECT_EQ(button & (WS_TABSTOP | BS_ICON | BS_DEFPUSHBUTTON), static_cast<DWORD>(WS_TABSTOP | BS_ICON | BS_DEFPUSHBUTTON));
  // Captions once per row at the far left: rows at A = 5 and 65.
  std::vector<HWND> captions = childrenWithId(w.pane, kCaptionLabels);
  ASSERT_EQ(captions.size(), 4u);
  expectPlace(captions[0], {4, a + 2, 95, 20}, "first caption");
  expectPlace(captions[1], {3, a + 22, 95, 20}, "second caption");
  expectPlace(captions[2], {4, 65 + 2, 95, 20}, "first caption, row 2");
  char caption[64];
  GetWindowTextA(captions[1], caption, sizeof caption);
  EXPECT_STREQ(caption, "Titre");
  // Second row: box of question 4 (column 0).
  expectPlace(GetDlgItem(w.pane, 4007), {126, 65, 181, 20}, "box 4007");
  // Verdict labels with two answers use the default GUI font.
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendDlgItemMessageA(w.pane, 5001, WM_GETFONT, 0, 0)),
            GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_EQ(w.session->contentWidth, 970);
  EXPECT_EQ(w.session->contentHeight, 125);

  // Tab goes question by question: its two boxes, then its play and stop buttons, and from
  // the last stop button back round to the first box.
  std::vector<int> order;
  HWND first = GetDlgItem(w.pane, 4001);
  HWND stop = first;
  do {
    order.push_back(GetDlgCtrlID(stop));
    stop = GetNextDlgTabItem(w.pane, stop, FALSE);
  } while (stop && stop != first && order.size() < 40);
  std::vector<int> expected;
  for (int n = 1; n <= 4; ++n) {
    for (int k = 1; k <= 2; ++k) expected.push_back(answerBoxId(n, k, 2));
    expected.push_back(kPlayButtonBase + n);
    expected.push_back(kStopButtonBase + n);
  }
  EXPECT_EQ(order, expected);
}

TEST_F(Windows, LargestQuizAndLongestTextsBuild) {
  std::string longest(259, 'x');
  TestQuiz& q = makeQuiz(Picture, 2);
  q->revealMode = ShowAllTextsAtEnd;
  for (int i = 0; i < kMaxQuestions; ++i) q.add(longest.c_str(), longest.c_str(), "");
  open(GetModuleHandleA(nullptr));
  EXPECT_NE(GetDlgItem(w.pane, 4000 + 2 * kMaxQuestions), nullptr);
  EXPECT_NE(GetDlgItem(w.pane, 8000 + kMaxQuestions), nullptr);
  EXPECT_EQ(w.session->contentHeight, 5 + 32 * (10 + 140));
}

// Opened and closed as start-up and shutdown do: every window of the run, the main window of
// each kind included, ends once.
TEST_F(Windows, EveryWindowOfARunEndsOnceForEachKind) {
  for (int kind : {Text, Picture, Audio, Video}) {
    SCOPED_TRACE(kind);
    WindowLedger ledger;
    TestQuiz q(kind);
    for (int i = 0; i < 4; ++i) q.add("Paris", "France");
    PlayerWindows pw = openPlayerWindows(*q);
    ASSERT_NE(pw.main, nullptr);
    closePlayerWindows(pw);
    expectEveryWindowEndedOnce(ledger);
  }
}

TEST_F(Windows, EmptyQuizOrUnknownKindBuildsNoRows) {
  struct Case {
    int kind, answers, questions, width;
  };
  const Case cases[] = {{Text, 1, 0, 20}, {Picture, 2, 0, 80}, {7, 1, 3, 20}, {-1, 2, 3, 80}};
  for (const Case& c : cases) {
    TestQuiz q(c.kind, c.answers);
    for (int i = 0; i < c.questions; ++i) q.add("Paris", "France");
    PlayerWindows pw = openPlayerWindows(*q);
    EXPECT_EQ(GetWindow(pw.pane, GW_CHILD), nullptr) << "kind " << c.kind;
    EXPECT_EQ(pw.session->contentWidth, c.width) << "kind " << c.kind;
    EXPECT_EQ(pw.session->contentHeight, 0) << "kind " << c.kind;
    SendMessageA(pw.main, WM_CLOSE, 0, 0);  // saving a quiz without boxes is harmless too
    closePlayerWindows(pw);
  }
}

TEST_F(Windows, QuestionListShorterThanTheCountShowsTheLastEntry) {
  TestQuiz& q = makeQuiz(Text);
  q.add("Paris", "Premier");
  q.add("Rome", "Dernier");
  // The count is raised past the two questions in the list, so rows 3 and 4 have no entry of their
  // own. The count decides the number of rows, and the text is held at the last entry.
  q->questionCount = 4;
  open();
  std::vector<HWND> prompts = childrenWithId(w.pane, kQuestionTextLabel);
  ASSERT_EQ(prompts.size(), 4u);
  char text[64];
  GetWindowTextA(prompts[3], text, sizeof text);
  EXPECT_STREQ(text, "Dernier");
}

TEST_F(Windows, MainWindowAndVersionLabel) {
  TestQuiz& q = makeQuiz(Text);
  q.add("Paris", "France");
  open();
  char className[64], caption[64];
  GetClassNameA(w.main, className, sizeof className);
  EXPECT_STREQ(className, "WindowsApp");
  EXPECT_EQ(GetClassLongA(w.main, GCL_STYLE), static_cast<DWORD>(CS_DBLCLKS));
  // Behind the version label: the system's scroll bar colour.
  EXPECT_EQ(GetClassLongPtrA(w.main, GCLP_HBRBACKGROUND), static_cast<LONG_PTR>(COLOR_SCROLLBAR + 1));
  // The class keeps the application icon; the window's big icon is the question mark.
  HICON application = LoadIconA(nullptr, IDI_APPLICATION);
  HICON question = LoadIconA(nullptr, IDI_QUESTION);
  ASSERT_NE(application, question);
  EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrA(w.main, GCLP_HICON)), application);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(w.main, WM_GETICON, ICON_BIG, 0)), question);
  EXPECT_EQ(SendMessageA(w.main, WM_GETICON, ICON_SMALL, 0), 0) << "no small icon of its own";
  GetWindowTextA(w.main, caption, sizeof caption);
  EXPECT_STREQ(caption, "Capitales");
  RECT r, d;
  GetWindowRect(w.main, &r);
  GetWindowRect(GetDesktopWindow(), &d);
  EXPECT_EQ(r.right - r.left, 544);
  EXPECT_EQ(r.bottom - r.top, 375);
  EXPECT_EQ(r.left, d.left + ((d.right - d.left) - 544) / 2);
  EXPECT_EQ(r.top, d.top + ((d.bottom - d.top) - 375) / 2);

  RECT client;
  GetClientRect(w.main, &client);
  const int cw = client.right, ch = client.bottom;
  expectPlace(w.pane, {5, 50, cw - 11, ch - 68}, "pane");
  expectPlace(w.header, {5, 2, cw - 11, 49}, "header");
  HWND label = GetDlgItem(w.main, kVersionLabel);
  expectPlace(label, {cw - 145, ch - 16, 150, 15}, "version label");
  EXPECT_EQ(textOf(w.main, kVersionLabel), "R\xE9" "alis\xE9 avec la version " LUMIO_VERSION_TEXT "  ");

  // Colours: the version label on the label brush, transparent; nothing for others.
  ColourAnswer a = askColour(w.main, label);
  EXPECT_EQ(a.brush, w.paint->versionLabel.get());
  EXPECT_EQ(brushColour(a.brush), RGB(212, 208, 200));
  EXPECT_EQ(a.bkMode, TRANSPARENT);
  EXPECT_EQ(askColour(w.main, w.header).brush, nullptr);

  // Resizing keeps the margins; minimising and restoring leaves the layout as it was.
  SetWindowPos(w.main, nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER);
  GetClientRect(w.main, &client);
  expectPlace(w.pane, {5, 50, client.right - 11, client.bottom - 68}, "pane after resize");
  expectPlace(w.header, {5, 2, client.right - 11, 49}, "header after resize");
  expectPlace(label, {client.right - 145, client.bottom - 16, 150, 15}, "label after resize");
  RECT before = placeOf(w.pane);
  ShowWindow(w.main, SW_MINIMIZE);
  ShowWindow(w.main, SW_RESTORE);
  pump();
  RECT after = placeOf(w.pane);
  EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(Windows, DialogTemplatesFromTheModuleOrBuiltIn) {
  // This program carries templates 1001 and 1002; kernel32 has none, so the built-in copy
  // of the same empty template is used. Either way: child, thin border, scroll bars on the
  // pane only, no controls but those made in code.
  TestQuiz q(Text);
  q.add("Paris", "France");
  HWND host = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 900, 400, nullptr, nullptr, nullptr, nullptr);
  for (HMODULE module : {GetModuleHandleA(nullptr), GetModuleHandleA("kernel32.dll")}) {
    const bool own = module == GetModuleHandleA(nullptr);
    EXPECT_EQ(FindResourceA(module, MAKEINTRESOURCEA(1001), reinterpret_cast<LPCSTR>(RT_DIALOG)) != nullptr, own);
    QuizPaint paint(*q);
    Session session(*q, &paint);
    HWND header = createHeaderBar(session, host, module);
    session.header = header;
    HWND pane = createQuestionPane(session, host, module);
    ASSERT_NE(header, nullptr) << own;
    ASSERT_NE(pane, nullptr) << own;
    const DWORD frame = WS_CHILD | WS_BORDER;
    EXPECT_EQ(styleOf(header) & (frame | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE), frame) << own;
    EXPECT_EQ(styleOf(pane) & (frame | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE), frame | WS_VSCROLL | WS_HSCROLL) << own;
    EXPECT_NE(GetDlgItem(pane, 4001), nullptr) << own;
    EXPECT_STREQ(fontOf(pane).lfFaceName, "MS Sans Serif") << own;
    EXPECT_STREQ(fontOf(header).lfFaceName, "MS Sans Serif") << own;
    EXPECT_EQ(textOf(header, 32), " 0 / 1") << own;
    DestroyWindow(pane);
    DestroyWindow(header);
  }
  DestroyWindow(host);
}

TEST_F(Windows, HeaderControlsAtCreation) {
  TestQuiz q(Text);
  for (int i = 0; i < 45; ++i) q.add("Paris", "France");
  // Built on its own, without the main window's layout, the places are those of creation.
  HWND host = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 900, 100, nullptr, nullptr, nullptr, nullptr);
  QuizPaint paint(*q);
  Session session(*q, &paint);
  HWND header = createHeaderBar(session, host, GetModuleHandleA(nullptr));
  ASSERT_NE(header, nullptr);
  struct Row {
    int id;
    const char* windowClass;
    std::string text;
    DWORD style;
    Place place;
  };
  const Row rows[] = {
      {24, "Static", makerUrl(), SS_NOTIFY, {736, 5, 115, 18}},
      {25, "Static", "Par :", 0, {736, 25, 27, 18}},
      {26, "Static", "Test", 0, {763, 25, 85, 18}},
      {27, "Button", "Sauver", BS_PUSHBUTTON, {666, 25, 55, 18}},
      {28, "Static", "Les capitales d'Europe", 0, {110, 19, 490, 27}},
      {29, "Static", "Capitales", 0, {110, 3, 160, 18}},
      {31, "Static", " Code :", 0, {7, 29, 36, 15}},
      {32, "Static", " 0 / 45", SS_CENTER, {10, 1, 80, 20}},
      {30, "Edit", "", ES_READONLY, {44, 29, 53, 16}},
      {120, "Static", "", WS_BORDER, {0, 26, 100, 1}},
      {121, "Static", "", WS_BORDER, {100, 0, 1, 50}},
      {122, "Static", "", WS_BORDER, {730, 0, 1, 50}},
  };
  HWND child = GetWindow(header, GW_CHILD);
  for (const Row& row : rows) {
    ASSERT_NE(child, nullptr) << row.id;
    EXPECT_EQ(GetDlgCtrlID(child), row.id) << "creation order";
    char cls[32];
    GetClassNameA(child, cls, sizeof cls);
    EXPECT_EQ(lstrcmpiA(cls, row.windowClass), 0) << row.id;
    EXPECT_EQ(textOf(header, row.id), row.text) << row.id;
    EXPECT_EQ(styleOf(child) & row.style, row.style) << row.id;
    EXPECT_EQ(GetWindowLongA(child, GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY, 0) << row.id;
    expectPlace(child, row.place, std::to_string(row.id).c_str());
    child = GetWindow(child, GW_HWNDNEXT);
  }
  EXPECT_EQ(child, nullptr) << "no other controls";

  // Fonts: link font -(18 * 3 / 4), underlined, weight 400; the paint set's title and score fonts.
  LOGFONTA link = fontOf(GetDlgItem(header, 24));
  EXPECT_EQ(link.lfHeight, -13);
  EXPECT_EQ(link.lfWeight, FW_NORMAL);
  EXPECT_TRUE(link.lfUnderline);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageA(header, 29, WM_GETFONT, 0, 0)), paint.titleFont.get());
  EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageA(header, 32, WM_GETFONT, 0, 0)), paint.scoreFont.get());
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendDlgItemMessageA(header, 25, WM_GETFONT, 0, 0)),
            GetStockObject(DEFAULT_GUI_FONT));
  // The hand cursor 1003 of the executable is the static class's cursor.
  HCURSOR hand = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1003));
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrA(GetDlgItem(header, 28), GCLP_HCURSOR)), hand);
  DestroyWindow(header);
  DestroyWindow(host);
}

TEST_F(Windows, HeaderAfterResize) {
  TestQuiz& q = makeQuiz(Text);
  q.add("Paris", "France");
  open();
  // The last width makes the header narrower than 324, where hw - 324 would be negative and the
  // description has to stop at width 0.
  for (int width : {1000, 700, 300}) {
    SetWindowPos(w.main, nullptr, 0, 0, width, 400, SWP_NOMOVE | SWP_NOZORDER);
    RECT client;
    GetClientRect(w.header, &client);
    const int hw = client.right;
    expectPlace(GetDlgItem(w.header, 24), {hw - 134, 0, 115, 18}, "link");
    expectPlace(GetDlgItem(w.header, 25), {hw - 134, 25, 26, 18}, "Par");
    expectPlace(GetDlgItem(w.header, 26), {hw - 107, 25, 105, 18}, "author");
    expectPlace(GetDlgItem(w.header, 27), {hw - 204, 25, 55, 18}, "Sauver");
    // The right edge is 110 + hw - 324 = hw - 214, which leaves 10 pixels before the button at hw
    // - 204. With hw = 900 the description is 576 wide and ends at 686, and the button starts at
    // 696.
    expectPlace(GetDlgItem(w.header, 28), {110, 19, hw > 324 ? hw - 324 : 0, 28}, "description");
    expectPlace(GetDlgItem(w.header, 122), {hw - 145, 0, 1, 50}, "right rule");
    expectPlace(GetDlgItem(w.header, 29), {110, 3, 160, 18}, "title");
    expectPlace(GetDlgItem(w.header, 32), {10, 1, 80, 20}, "score");
    expectPlace(GetDlgItem(w.header, 30), {44, 29, 53, 16}, "code box");
    expectPlace(GetDlgItem(w.header, 120), {0, 26, 100, 1}, "score rule");
    expectPlace(GetDlgItem(w.header, 121), {100, 0, 1, 50}, "left rule");
  }
}

TEST_F(Windows, HeaderColours) {
  TestQuiz& q = makeQuiz(Text);
  q.add("Paris", "France");
  open();
  HDC dc = CreateCompatibleDC(nullptr);
  // The brush the header paints itself with is taken as the reference for its labels, so the
  // checks below compare handles and not just colours.
  auto dialogBrush = reinterpret_cast<HBRUSH>(
      SendMessageA(w.header, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(w.header)));
  DeleteDC(dc);
  EXPECT_EQ(brushColour(dialogBrush), RGB(128, 128, 255));

  ColourAnswer link = askColour(w.header, GetDlgItem(w.header, 24));
  EXPECT_EQ(link.brush, dialogBrush);
  EXPECT_EQ(link.bkMode, TRANSPARENT);
  EXPECT_EQ(link.text, RGB(50, 50, 255));
  // Id 30 is the code box. It belongs in this list because a read-only edit control asks with
  // WM_CTLCOLORSTATIC, as a label does.
  for (int id : {25, 26, 28, 29, 30, 31, 32}) {
    ColourAnswer a = askColour(w.header, GetDlgItem(w.header, id));
    EXPECT_EQ(a.brush, dialogBrush) << id;
    EXPECT_EQ(a.bkMode, TRANSPARENT) << id;
    EXPECT_EQ(a.text, RGB(4, 5, 6)) << id;  // the platform's colour, untouched
  }
  for (int id : {120, 121, 122}) {
    ColourAnswer a = askColour(w.header, GetDlgItem(w.header, id));
    EXPECT_TRUE(a.platform) << id;
    EXPECT_NE(a.brush, dialogBrush) << id;
  }
}

// The link font is the header's own and ends with it; the paint set's brush and fonts stay.
TEST_F(Windows, HeaderReleasesItsLinkFont) {
  TestQuiz q(Text);
  q.add("Paris", "France");
  HWND host = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 900, 100, nullptr, nullptr, nullptr, nullptr);
  QuizPaint paint(*q);
  Session session(*q, &paint);
  GdiLedger ledger;
  ASSERT_TRUE(ledger.installed());
  HWND header = createHeaderBar(session, host, GetModuleHandleA(nullptr));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(ledger.live(), 1u) << "the header's link font";
  HDC dc = CreateCompatibleDC(nullptr);
  auto dialogBrush = reinterpret_cast<HGDIOBJ>(
      SendMessageA(header, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(header)));
  DeleteDC(dc);
  struct Held {
    const char* what;
    HGDIOBJ object;
    DWORD type;
    bool owned;  // by the header: released with it
  };
  const Held held[] = {
      {"header brush", dialogBrush, OBJ_BRUSH, false},
      {"link font", reinterpret_cast<HGDIOBJ>(SendDlgItemMessageA(header, 24, WM_GETFONT, 0, 0)), OBJ_FONT, true},
      {"title font", reinterpret_cast<HGDIOBJ>(SendDlgItemMessageA(header, 29, WM_GETFONT, 0, 0)), OBJ_FONT, false},
      {"score font", reinterpret_cast<HGDIOBJ>(SendDlgItemMessageA(header, 32, WM_GETFONT, 0, 0)), OBJ_FONT, false},
  };
  for (const Held& h : held) ASSERT_EQ(GetObjectType(h.object), h.type) << h.what;
  DestroyWindow(header);
  for (const Held& h : held) EXPECT_EQ(GetObjectType(h.object), h.owned ? 0u : h.type) << h.what;
  EXPECT_EQ(ledger.live(), 0u) << "GDI objects the header made and left behind";
  DestroyWindow(host);
}

// The pane's whole life on a picture quiz: every picture it loaded, shown or only measured,
// is given back when it ends (its fonts and brushes are the paint set's).
TEST_F(Windows, PaneGivesBackEveryGdiObjectItMade) {
  FixtureModule pictures(pictureResources());
  ASSERT_NE(pictures.handle(), nullptr) << pictures.error();
  TestQuiz q(Picture);
  for (int i = 0; i < 4; ++i) q.add("Lyon");
  HWND host = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 900, 400, nullptr, nullptr, nullptr, nullptr);
  QuizPaint paint(*q);
  Session session(*q, &paint);
  GdiLedger ledger;
  ASSERT_TRUE(ledger.installed());
  HWND pane = createQuestionPane(session, host, GetModuleHandleA(nullptr), pictures.handle());
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(ledger.live(), 4u) << "four pictures";
  DestroyWindow(pane);
  EXPECT_EQ(ledger.live(), 0u) << "GDI objects the pane made and left behind";
  DestroyWindow(host);
}

// The recorder is a free function with no test object to write to, so it keeps the addresses here;
// the test empties the list before use.
std::vector<std::string> openedLinks;
void recordLink(const char* address) { openedLinks.push_back(address); }

TEST_F(Windows, HeaderCommands) {
  TestQuiz& q = makeQuiz(Text);
  q.add("Paris", "France");
  open();
  openedLinks.clear();
  w.session->openLink = recordLink;
  HWND link = GetDlgItem(w.header, 24);
  SendMessageA(w.header, WM_COMMAND, MAKEWPARAM(24, STN_CLICKED), reinterpret_cast<LPARAM>(link));
  SendMessageA(w.header, WM_COMMAND, MAKEWPARAM(24, STN_DBLCLK), reinterpret_cast<LPARAM>(link));
  ASSERT_EQ(openedLinks.size(), 1u);
  EXPECT_EQ(openedLinks[0], makerUrl());

  // "Sauver" writes the progress file.
  typeInto(GetDlgItem(w.pane, 4001), "Lyon");
  SendMessageA(w.header, WM_COMMAND, MAKEWPARAM(27, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(w.header, 27)));
  EXPECT_EQ(readProgressFile(), "Lyon\r\n");
  EXPECT_TRUE(recordedMessages().empty());
}

TEST_F(Windows, PaneColours) {
  TestQuiz& q = makeQuiz(Text);
  for (int i = 0; i < 3; ++i) q.add("Constantinople", "Byzance ?");
  open();
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(reinterpret_cast<HBRUSH>(SendMessageA(w.pane, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc),
                                                  reinterpret_cast<LPARAM>(w.pane))),
            w.paint->background.get());
  DeleteDC(dc);

  struct Case {
    const char* verdict;
    HBRUSH brush;  // null: the platform's colours
    COLORREF bk;
  };
  HWND label = GetDlgItem(w.pane, 5002);
  const Case cases[] = {
      {"?", nullptr, RGB(1, 2, 3)},
      {"BRAVO", w.paint->right.get(), RGB(0, 255, 0)},
      {"FAUX", w.paint->wrong.get(), RGB(255, 0, 0)},
      {"Anagramme", w.paint->anagram.get(), RGB(255, 0, 0)},
      {"Trop long", w.paint->hint.get(), RGB(255, 0, 0)},
      {"y a de l'id\xE9" "e", w.paint->hint.get(), RGB(255, 0, 0)},
      {"bravo", w.paint->hint.get(), RGB(255, 0, 0)},  // compared byte for byte
  };
  for (const Case& c : cases) {
    SetWindowTextA(label, c.verdict);
    ColourAnswer a = askColour(w.pane, label);
    if (std::string(c.verdict) == "?") {
      EXPECT_TRUE(a.platform) << "the platform's colours for an unjudged label";
      continue;
    }
    EXPECT_EQ(a.brush, c.brush) << c.verdict;
    EXPECT_EQ(a.bk, c.bk) << c.verdict;
    EXPECT_EQ(a.text, RGB(4, 5, 6)) << c.verdict;
  }
  // Question labels on the prompt brush; boxes and unknown statics get nothing.
  ColourAnswer prompt = askColour(w.pane, childrenWithId(w.pane, kQuestionTextLabel)[0]);
  EXPECT_EQ(prompt.brush, w.paint->prompt.get());
  EXPECT_EQ(prompt.bk, RGB(255, 255, 192));
  EXPECT_TRUE(askColour(w.pane, GetDlgItem(w.pane, 4001)).platform) << "an answer box";

  // Number labels: black on a light background, white on a dark one (blue not looked at).
  struct Background {
    uint8_t red, green, blue;
    COLORREF text;
  };
  const Background backgrounds[] = {
      {60, 60, 200, RGB(255, 255, 255)}, {70, 0, 0, RGB(0, 0, 0)}, {0, 70, 0, RGB(0, 0, 0)}, {69, 69, 255, RGB(255, 255, 255)}};
  HWND number = childrenWithId(w.pane, kNumberLabelBase)[0];
  for (const Background& b : backgrounds) {
    q->backgroundRed = b.red;
    q->backgroundGreen = b.green;
    q->backgroundBlue = b.blue;
    ColourAnswer a = askColour(w.pane, number);
    EXPECT_EQ(a.text, b.text) << int(b.red) << "," << int(b.green);
    EXPECT_EQ(a.bkMode, TRANSPARENT);
    EXPECT_EQ(a.brush, w.paint->background.get());
  }
}

// The grid kinds number their labels per question, so every id up to the last question's
// must get the caption colours, and every verdict label up to the last box its verdict's.
TEST_F(Windows, GridLabelColoursReachTheLastQuestion) {
  TestQuiz& q = makeQuiz(Audio, 2);
  q->revealMode = ShowText;
  q->backgroundRed = 20;
  q->backgroundGreen = 30;
  for (int i = 0; i < 4; ++i) q.add("Brel", "", "Amsterdam");
  open();
  struct Case {
    int id;
    int index;  // of the children with this id
    bool verdict;
  };
  const Case cases[] = {
      {2001, 0, false}, {2004, 0, false}, {8001, 0, false}, {8004, 0, false},
      {kCaptionLabels, 0, false}, {kCaptionLabels, 3, false},
      {5001, 0, true}, {5002, 0, true}, {5007, 0, true}, {5008, 0, true},
  };
  for (const Case& c : cases) {
    std::vector<HWND> found = childrenWithId(w.pane, c.id);
    ASSERT_GT(found.size(), static_cast<size_t>(c.index)) << c.id;
    HWND label = found[c.index];
    if (c.verdict) SetWindowTextA(label, "FAUX");
    ColourAnswer a = askColour(w.pane, label);
    if (c.verdict) {
      EXPECT_EQ(a.brush, w.paint->wrong.get()) << c.id;
      EXPECT_EQ(a.bk, RGB(255, 0, 0)) << c.id;
    } else {
      EXPECT_EQ(a.brush, (w.paint->background.get())) << c.id;
      EXPECT_EQ(a.bkMode, TRANSPARENT) << c.id;
      EXPECT_EQ(a.text, RGB(255, 255, 255)) << c.id;
    }
  }
}

TEST_F(Windows, RestoredAnswersAreJudgedAtOnce) {
  // One line per box: a right answer, a near miss and an empty line. The near miss gets a hint and
  // adds nothing to the score, and the empty line stays unjudged, hence 1 of 3.
  writeProgressFile("Paris\r\nRoma\r\n\r\n");
  TestQuiz& q = makeQuiz(Text);
  q.add("Paris", "France");
  q.add("Rome", "Italie");
  q.add("Berlin", "Allemagne");
  // The code is stored before the windows open, since the restored score fills the code box during
  // opening.
  copyText(q->codes[0], "CODE-UN");
  open();
  EXPECT_EQ(textOf(w.pane, 4001), "Paris");
  EXPECT_EQ(textOf(w.pane, 5001), "BRAVO");
  EXPECT_EQ(textOf(w.pane, 5002), "Quasiment");
  EXPECT_EQ(textOf(w.pane, 5003), "?");
  EXPECT_EQ(textOf(w.header, 32), " 1 / 3");
  EXPECT_EQ(textOf(w.header, 30), "CODE-UN");
  ColourAnswer a = askColour(w.pane, GetDlgItem(w.pane, 5001));
  EXPECT_EQ(brushColour(a.brush), RGB(0, 255, 0));
}

// Every way of saving says when the answers could not be kept (the progress file's name
// taken by a folder here, a per-user folder where nothing can be made): F2 and "Sauver" as
// much as the close, and the close still closes.
TEST_F(Windows, EverySaveThatFailsSaysSoAndTheCloseStillCloses) {
  TestQuiz& q = makeQuiz(Text);
  q.add("Paris", "France");
  open();
  typeInto(GetDlgItem(w.pane, 4001), "Paris");
  // Put back on every way out of the test: a folder left in the progress file's place would
  // fail every later save of this program.
  struct Unwritable {
    char appData[MAX_PATH] = {};
    bool hadAppData = false;
    Unwritable() {
      const DWORD length = GetEnvironmentVariableA("APPDATA", appData, MAX_PATH);
      hadAppData = length > 0 && length < MAX_PATH;
      removeProgressFile();
      CreateDirectoryA(progressFileName().c_str(), nullptr);
      SetEnvironmentVariableA("APPDATA", "Z:\\proc");  // no file can be made there, even by root
    }
    ~Unwritable() {
      SetEnvironmentVariableA("APPDATA", hadAppData ? appData : nullptr);
      RemoveDirectoryA(progressFileName().c_str());
    }
  } unwritable;
  ASSERT_TRUE(GetFileAttributesA(progressFileName().c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  HWND pane = w.pane;
  const struct {
    const char* what;
    std::function<void()> save;
  } ways[] = {
      {"F2", [&] { SendMessageA(GetDlgItem(pane, 4001), WM_KEYUP, VK_F2, 0xC0000001); }},
      {"Sauver", [&] { SendMessageA(w.header, WM_COMMAND, MAKEWPARAM(27, BN_CLICKED),
                                    reinterpret_cast<LPARAM>(GetDlgItem(w.header, 27))); }},
      {"the close", [&] { SendMessageA(w.main, WM_CLOSE, 0, 0); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.what);
    recordedMessages().clear();
    way.save();
    ASSERT_EQ(recordedMessages().size(), 1u);
    EXPECT_EQ(recordedMessages()[0].text, "Impossible d'enregistrer les r\xE9ponses.");
    EXPECT_EQ(recordedMessages()[0].flags, static_cast<unsigned>(MB_OK | MB_ICONERROR));
  }
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(Windows, CloseSavesLeavesOtherFilesAloneAndEndsThePane) {
  TestQuiz& q = makeQuiz(Text);
  q.add("Paris", "France");
  q.add("Rome", "Italie");
  open();
  typeInto(GetDlgItem(w.pane, 4002), "  Rome ");
  {
    HANDLE clip = CreateFileA("lumio.mp3", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(clip, INVALID_HANDLE_VALUE);
    CloseHandle(clip);
  }
  HWND pane = w.pane;
  SendMessageA(w.main, WM_CLOSE, 0, 0);
  EXPECT_EQ(readProgressFile(), "\r\n  Rome \r\n");
  EXPECT_NE(GetFileAttributesA("lumio.mp3"), INVALID_FILE_ATTRIBUTES) << "a file this run never wrote";
  DeleteFileA("lumio.mp3");
  EXPECT_TRUE(IsWindow(pane) && IsWindow(w.main)) << "a close ends the loop; the shutdown destroys the windows";
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_TRUE(recordedMessages().empty()) << "the save on close asks nothing";
  closeWindows(w.main);
  EXPECT_FALSE(IsWindow(pane));
  EXPECT_FALSE(IsWindow(w.main));
}

TEST_F(Windows, PicturesAreReleasedWithThePane) {
  FixtureModule pictures(pictureResources());
  ASSERT_NE(pictures.handle(), nullptr) << pictures.error();
  TestQuiz& q = makeQuiz(Picture);
  for (int i = 0; i < 4; ++i) q.add("Lyon");
  open(pictures.handle());
  std::vector<HBITMAP> held;
  for (int n = 1; n <= 4; ++n)
    held.push_back(reinterpret_cast<HBITMAP>(SendDlgItemMessageA(w.pane, 9900 + n, STM_GETIMAGE, IMAGE_BITMAP, 0)));
  for (HBITMAP b : held) ASSERT_EQ(GetObjectType(b), static_cast<DWORD>(OBJ_BITMAP));
  // The brush of a "BRAVO" label is the paint set's: it outlives the pane, not the set.
  SetDlgItemTextA(w.pane, 5001, "BRAVO");
  HBRUSH correct = askColour(w.pane, GetDlgItem(w.pane, 5001)).brush;
  ASSERT_EQ(GetObjectType(correct), static_cast<DWORD>(OBJ_BRUSH));
  DestroyWindow(w.pane);
  for (HBITMAP b : held) EXPECT_EQ(GetObjectType(b), 0u) << "released with the pane";
  EXPECT_EQ(GetObjectType(correct), static_cast<DWORD>(OBJ_BRUSH)) << "the paint set keeps its brush";
  closePlayerWindows(w);
  EXPECT_EQ(GetObjectType(correct), 0u) << "the correct brush is released with the paint set";
}

}  // namespace
}  // namespace lumio::testing
