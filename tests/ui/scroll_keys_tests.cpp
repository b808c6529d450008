// Scrolling of the pane (ranges, pages, positions, requests, wheel, resize) and the answer
// boxes' keyboard behaviour, driven by messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/quiz_layout.h"
#include "judge/progress.h"
#include "tests/ui/player_window_test.h"
#include "tests/ui/ui_fixture.h"
#include "ui/pane_scroll.h"
#include "ui/pane_state.h"

namespace lumio::testing {
namespace {

class Pane : public PlayerWindowTest {
 protected:
  // A Text quiz of `count` questions, the pane's client area 600 x `height`.
  void open(int count, int height) {
    makeQuiz(Text);
    for (int i = 0; i < count; ++i) quiz->add("Paris", "Capitale ?");
    PlayerWindowTest::open();
    setPaneClientSize(w.pane, 600, height);
  }
  // The content is made `height` high and the ranges set for it.
  void contentHeight(int height) {
    w.session->contentHeight = height;
    setScrollRanges(*w.session, w.pane);
  }
  void request(int code, int bar = SB_VERT) {
    SendMessageA(w.pane, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, code, 0);
  }
  // Where box 4001 (content y 5, x 610) is now, in the pane's client area.
  POINT firstBox() {
    RECT r = placeOf(w.pane, 4001);
    return {r.left, r.top};
  }
  HWND box(int n) { return GetDlgItem(w.pane, 4000 + n); }
};

TEST_F(Pane, RangesPagesAndPositions) {
  open(40, 400);
  contentHeight(1200);
  SCROLLINFO si = scrollInfo(w.pane);
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 1198);
  EXPECT_EQ(si.nPage, 399u);
  EXPECT_EQ(si.nPos, 0);

  // Every request code, from a known position, with the controls following.
  struct Case {
    int from, code, to;
  };
  const Case cases[] = {
      {700, SB_LINEDOWN, 800},  {700, SB_LINEUP, 390},   {100, SB_LINEUP, 0},
      {100, SB_PAGEDOWN, 499},  {600, SB_PAGEDOWN, 800}, {500, SB_PAGEUP, 101},
      {300, SB_TOP, 0},         {300, SB_BOTTOM, 800},   {300, SB_THUMBPOSITION, 300},
      {300, ScrollWheelDown, 350}, {300, ScrollWheelUp, 250}, {20, ScrollWheelUp, 0},
      {790, ScrollWheelDown, 800}, {300, 499, 300},       {300, SB_ENDSCROLL, 300},
  };
  for (const Case& c : cases) {
    // ScrollToTabTarget is the plain way to a given position.
    paneState(w.pane)->tabScrollTarget = c.from;
    request(ScrollToTabTarget);
    ASSERT_EQ(firstBox().y, 5 - c.from);
    request(c.code);
    EXPECT_EQ(scrollPos(w.pane), c.to) << "code " << c.code << " from " << c.from;
    EXPECT_EQ(firstBox().y, 5 - c.to) << "code " << c.code << " from " << c.from;
  }
  // Horizontal: a line is one pixel; SB_TOP does not move sideways.
  setPaneClientSize(w.pane, 500, 400);
  contentHeight(1200);
  si = scrollInfo(w.pane, SB_HORZ);
  EXPECT_EQ(si.nMax, 900 - 2);
  EXPECT_EQ(si.nPage, 499u);
  const int x0 = firstBox().x;
  request(SB_LINERIGHT, SB_HORZ);
  EXPECT_EQ(scrollPos(w.pane, SB_HORZ), 1);
  EXPECT_EQ(firstBox().x, x0 - 1);
  request(SB_PAGERIGHT, SB_HORZ);
  EXPECT_EQ(scrollPos(w.pane, SB_HORZ), 400);  // 900 - 500 at most
  request(SB_TOP, SB_HORZ);
  EXPECT_EQ(scrollPos(w.pane, SB_HORZ), 400);
  request(SB_LINELEFT, SB_HORZ);
  EXPECT_EQ(scrollPos(w.pane, SB_HORZ), 399);
  EXPECT_EQ(firstBox().x, x0 - 399);
}

// Every vertical scroll request the pane handled, with the bar's tracking position and the
// pane's position right after it.
struct Handled {
  int code, trackPos, pos;
};
HWND watchedPane = nullptr;
std::vector<Handled> handled;
LRESULT CALLBACK watchScrolls(int code, WPARAM wParam, LPARAM lParam) {
  auto* m = reinterpret_cast<CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && m->hwnd == watchedPane && m->message == WM_VSCROLL) {
    SCROLLINFO si = scrollInfo(watchedPane);
    handled.push_back({LOWORD(m->wParam), si.nTrackPos, si.nPos});
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(Pane, DraggingTheThumbScrollsWhileItMoves) {
  open(40, 400);  // content 1005
  SCROLLBARINFO sbi = {};
  sbi.cbSize = sizeof(sbi);
  ASSERT_TRUE(GetScrollBarInfo(w.pane, OBJID_VSCROLL, &sbi));
  POINT grab = {(sbi.rcScrollBar.left + sbi.rcScrollBar.right) / 2,
                sbi.rcScrollBar.top + (sbi.xyThumbTop + sbi.xyThumbBottom) / 2};
  // A real drag: the press on the thumb starts the bar's own tracking loop, which then reads
  // the mouse moves and the release (in the pane's client coordinates, as under capture).
  POINT at = grab;
  ScreenToClient(w.pane, &at);
  for (int dy : {100, 160, 130})
    PostMessageA(w.pane, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y + dy));
  PostMessageA(w.pane, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y + 130));
  watchedPane = w.pane;
  handled.clear();
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, watchScrolls, nullptr, GetCurrentThreadId());
  SendMessageA(w.pane, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(grab.x, grab.y));
  UnhookWindowsHookEx(hook);

  std::vector<int> tracked;
  for (const Handled& h : handled) {
    if (h.code != SB_THUMBTRACK) continue;
    EXPECT_EQ(h.pos, h.trackPos) << "the content follows the thumb while it is dragged";
    if (tracked.empty() || tracked.back() != h.pos) tracked.push_back(h.pos);
  }
  ASSERT_EQ(tracked.size(), 4u) << "the press, then three moves";
  EXPECT_EQ(tracked[0], 0);
  EXPECT_GT(tracked[1], 0);
  EXPECT_GT(tracked[2], tracked[1]);
  EXPECT_LT(tracked[3], tracked[2]);
  EXPECT_GT(tracked[3], tracked[1]);
  ASSERT_FALSE(handled.empty());
  EXPECT_EQ(handled.back().code, SB_ENDSCROLL);
  EXPECT_EQ(scrollPos(w.pane), tracked[3]) << "the release keeps where the thumb was left";
  EXPECT_EQ(firstBox().y, 5 - tracked[3]);
}

TEST_F(Pane, ContentThatFitsDisablesTheBarAndSnapsBack) {
  open(11, 200);  // content 5 + 11 * 25 = 280
  ASSERT_EQ(w.session->contentHeight, 280);
  request(SB_BOTTOM);
  EXPECT_EQ(scrollPos(w.pane), 80);
  EXPECT_EQ(firstBox().y, 5 - 80);
  setPaneClientSize(w.pane, 600, 400);
  EXPECT_EQ(scrollPos(w.pane), 0);
  EXPECT_EQ(firstBox().y, 5) << "rows back at their content places";
  SCROLLBARINFO sbi = {};
  sbi.cbSize = sizeof(sbi);
  ASSERT_TRUE(GetScrollBarInfo(w.pane, OBJID_VSCROLL, &sbi));
  EXPECT_TRUE(sbi.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) << "disabled, not hidden";
  EXPECT_FALSE(sbi.rgstate[0] & STATE_SYSTEM_INVISIBLE);
  request(SB_LINEDOWN);
  EXPECT_EQ(scrollPos(w.pane), 0);
  EXPECT_EQ(firstBox().y, 5);
}

TEST_F(Pane, ResizeKeepsAPositionThatStillScrolls) {
  open(40, 400);  // content 1005
  request(SB_PAGEDOWN);
  EXPECT_EQ(scrollPos(w.pane), 399);
  setPaneClientSize(w.pane, 600, 300);
  EXPECT_EQ(scrollPos(w.pane), 399);
  EXPECT_EQ(firstBox().y, 5 - 399);
  // Growing so that the old position is past the end clamps it and moves the rows with it.
  setPaneClientSize(w.pane, 600, 700);
  EXPECT_EQ(scrollPos(w.pane), 1005 - 700);
  EXPECT_EQ(firstBox().y, 5 - (1005 - 700));
}

int countPosted(HWND pane, int code) {
  int n = 0;
  MSG msg;
  while (PeekMessageA(&msg, pane, WM_VSCROLL, WM_VSCROLL, PM_REMOVE))
    if (LOWORD(msg.wParam) == code) ++n;
  return n;
}

TEST_F(Pane, WheelPostsRequests) {
  open(40, 400);
  struct Case {
    HWND* to;
    int delta, code, expected;
  };
  const Case cases[] = {
      {&w.main, 120, ScrollWheelUp, 1},   {&w.main, -120, ScrollWheelDown, 1},
      {&w.main, 240, ScrollWheelUp, 0},   {&w.main, 60, ScrollWheelUp, 0},
      {&w.pane, 120, ScrollWheelUp, 2},   {&w.pane, -120, ScrollWheelDown, 2},
      {&w.pane, 240, ScrollWheelUp, 0},
  };
  for (const Case& c : cases) {
    countPosted(w.pane, -1);  // empty the queue
    SendMessageA(*c.to, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(c.delta)), 0);
    MSG msg;
    int posted = 0, others = 0;
    while (PeekMessageA(&msg, w.pane, WM_VSCROLL, WM_VSCROLL, PM_REMOVE)) {
      if (static_cast<int>(msg.wParam) == c.code) ++posted; else ++others;
    }
    EXPECT_EQ(posted, c.expected) << "delta " << c.delta << (*c.to == w.pane ? " to the pane" : " to the main window");
    EXPECT_EQ(others, 0);
  }
  // A notch that reaches the pane moves the content 100 pixels.
  request(SB_BOTTOM);
  const int bottom = scrollPos(w.pane);
  SendMessageA(w.pane, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  pump();
  EXPECT_EQ(scrollPos(w.pane), bottom - 100);
}

TEST_F(Pane, EnterJudgesAndIsSwallowed) {
  open(3, 400);
  HWND b = box(1);
  typeInto(b, "pari");
  EXPECT_EQ(textOf(w.pane, 5001), "?");
  EXPECT_EQ(SendMessageA(b, WM_CHAR, 13, 1), 0);
  EXPECT_EQ(SendMessageA(b, WM_CHAR, 9, 1), 0);
  EXPECT_EQ(textOf(w.pane, 4001), "pari") << "neither Enter nor Tab inserted";
  EXPECT_EQ(SendMessageA(b, WM_KEYUP, VK_RETURN, 0xC0000001), 1);
  EXPECT_EQ(textOf(w.pane, 5001), "Quasiment");
  // Alt+Enter acts on the press.
  typeInto(b, "s");
  EXPECT_EQ(SendMessageA(b, WM_SYSKEYDOWN, VK_RETURN, 0x20000001), 1);
  EXPECT_EQ(textOf(w.pane, 5001), "BRAVO");
  EXPECT_EQ(textOf(w.header, 32), " 1 / 3");
}

TEST_F(Pane, BoxesRefuseSetTextAndJudgeOnLeaving) {
  open(3, 400);
  HWND b = box(2);
  typeInto(b, "Paris");
  EXPECT_FALSE(SetWindowTextA(b, "Lyon"));
  EXPECT_EQ(textOf(w.pane, 4002), "Paris");
  EXPECT_EQ(SendMessageA(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("")), 0);
  EXPECT_EQ(textOf(w.pane, 4002), "Paris");
  // Leaving the box judges it; taking the focus selects the whole text.
  SendMessageA(b, WM_KILLFOCUS, 0, 0);
  EXPECT_EQ(textOf(w.pane, 5002), "BRAVO");
  SendMessageA(b, EM_SETSEL, 2, 2);
  SendMessageA(b, WM_SETFOCUS, 0, 0);
  DWORD start = 0, end = 0;
  SendMessageA(b, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 5u);
}

TEST_F(Pane, PageKeysPageThePane) {
  open(40, 400);
  contentHeight(1200);
  HWND b = box(1);
  struct Case {
    UINT message;
    WPARAM key;
    int from, to;
  };
  const Case cases[] = {
      {WM_KEYUP, VK_DOWN, 0, 399},    {WM_KEYUP, VK_NEXT, 399, 798},  {WM_KEYUP, VK_NEXT, 798, 800},
      {WM_KEYUP, VK_UP, 800, 401},    {WM_KEYUP, VK_PRIOR, 401, 2},   {WM_SYSKEYDOWN, VK_NEXT, 2, 401},
      {WM_KEYDOWN, VK_NEXT, 401, 401},  // plain keys act on release only
      {WM_KEYUP, 'A', 401, 401},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(scrollPos(w.pane), c.from);
    SendMessageA(b, c.message, c.key, 0);
    EXPECT_EQ(scrollPos(w.pane), c.to) << "key " << c.key << " message " << c.message;
  }
}

TEST_F(Pane, F2SavesOnReleaseAndAltF2OnPress) {
  open(2, 400);
  typeInto(box(2), "Rome");
  SendMessageA(box(2), WM_KEYDOWN, VK_F2, 0);
  EXPECT_EQ(readProgressFile(), "") << "nothing on the press";
  SendMessageA(box(2), WM_KEYUP, VK_F2, 0xC0000001);
  EXPECT_EQ(readProgressFile(), "\r\nRome\r\n");
  typeInto(box(1), "Paris");
  SendMessageA(box(1), WM_SYSKEYDOWN, VK_F2, 0x20000001);
  EXPECT_EQ(readProgressFile(), "Paris\r\nRome\r\n");
  EXPECT_TRUE(recordedMessages().empty());
}

TEST_F(Pane, F1CopiesIntoEveryUnsolvedBox) {
  makeQuiz(Text);
  const char* answers[] = {"Paris", "Rome", "Berlin", "Madrid", "Lisbonne"};
  for (const char* a : answers) quiz->add(a, "Capitale ?");
  writeProgressFile("\r\n\r\nBerlin\r\nMadri\r\n");
  w = openPlayerWindows(**quiz);
  ASSERT_EQ(textOf(w.pane, 5003), "BRAVO");
  ASSERT_EQ(textOf(w.pane, 5004), "Quasiment");
  SetForegroundWindow(w.main);
  SetFocus(box(1));
  ASSERT_EQ(GetFocus(), box(1));
  typeInto(box(1), "Oslo");
  SendMessageA(box(1), WM_KEYUP, VK_F1, 0xC0000001);
  for (int n : {1, 2, 4, 5}) {
    EXPECT_EQ(textOf(w.pane, 4000 + n), "Oslo") << n;
    EXPECT_EQ(textOf(w.pane, 5000 + n), "FAUX") << "judged " << n;
  }
  EXPECT_EQ(textOf(w.pane, 4003), "Berlin") << "a solved box keeps its answer";
  EXPECT_EQ(textOf(w.pane, 5003), "BRAVO");
  EXPECT_EQ(GetFocus(), box(1));
  EXPECT_EQ(textOf(w.header, 32), " 1 / 5");
}

// With two answers per question there are twice as many boxes as questions: F1 reaches
// the second boxes too, up to the last question's.
TEST_F(Pane, F1InATwoAnswerQuizReachesEveryBox) {
  makeQuiz(Picture, 2);
  for (int i = 0; i < 4; ++i) quiz->add("Brel", "", "Amsterdam");
  writeProgressFile("\r\nAmsterdam\r\n");
  w = openPlayerWindows(**quiz, GetModuleHandleA(nullptr));
  ASSERT_EQ(textOf(w.pane, 5002), "BRAVO");
  SetForegroundWindow(w.main);
  SetFocus(box(3));
  typeInto(box(3), "Oslo");
  SendMessageA(box(3), WM_KEYUP, VK_F1, 0xC0000001);
  for (int b = 1; b <= 8; ++b) {
    if (b == 2) continue;
    EXPECT_EQ(textOf(w.pane, 4000 + b), "Oslo") << "box " << b;
    EXPECT_EQ(textOf(w.pane, 5000 + b), "FAUX") << "judged " << b;
  }
  EXPECT_EQ(textOf(w.pane, 4002), "Amsterdam") << "a solved box keeps its answer";
  EXPECT_EQ(GetFocus(), box(3));
}

TEST_F(Pane, TabBringsTheNewBoxIntoView) {
  open(40, 400);  // content 1005, boxes every 25 pixels
  SetForegroundWindow(w.main);
  // A box wholly inside the pane: nothing scrolls.
  SetFocus(box(5));
  SendMessageA(box(5), WM_KEYUP, VK_TAB, 0xC0000001);
  EXPECT_EQ(scrollPos(w.pane), 0);
  // Box 17 (content 405 .. 425) lies below the bottom edge: it comes into view, just above
  // the bottom edge with the margin.
  SetFocus(box(17));
  SendMessageA(box(17), WM_KEYUP, VK_TAB, 0xC0000001);
  EXPECT_EQ(scrollPos(w.pane), 425 + kTabMargin - 400);
  RECT r = placeOf(w.pane, 4017);
  EXPECT_GE(r.top, 0);
  EXPECT_LE(r.bottom, 400);
  // Shift+Tab back to a box above the view: it comes in at the top with the margin.
  request(SB_BOTTOM);
  SetFocus(box(3));
  SendMessageA(box(3), WM_KEYUP, VK_TAB, 0xC0000001);
  EXPECT_EQ(scrollPos(w.pane), 55 - kTabMargin);
  r = placeOf(w.pane, 4003);
  EXPECT_EQ(r.top, kTabMargin);
}

TEST_F(Pane, TabTargetIsUsedBy502) {
  open(40, 400);
  paneState(w.pane)->tabScrollTarget = 321;
  request(ScrollToTabTarget);
  EXPECT_EQ(scrollPos(w.pane), 321);
  EXPECT_EQ(firstBox().y, 5 - 321);
  request(ScrollToTabTarget, SB_HORZ);
  EXPECT_EQ(scrollPos(w.pane, SB_HORZ), 0) << "horizontal 502 is unchanged";
}

TEST_F(Pane, KeysInAnyOrderKeepTheTypedAnswer) {
  open(3, 400);
  HWND b = box(2);
  typeInto(b, "Rome");
  const UINT messages[] = {WM_KEYUP, WM_SYSKEYDOWN, WM_CHAR, WM_KEYDOWN};
  const WPARAM keys[] = {VK_RETURN, VK_TAB, VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_F1, VK_F2, 13, 9};
  for (UINT m : messages)
    for (WPARAM k : keys) {
      if (m == WM_CHAR && k != 13 && k != 9) continue;
      SendMessageA(b, m, k, 0);
      SendMessageA(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    }
  EXPECT_EQ(textOf(w.pane, 4002), "Rome");
  // F1 copied "Rome" into every unsolved box, and the last Alt+F2 saved them all.
  EXPECT_EQ(readProgressFile(), "Rome\r\nRome\r\nRome\r\n");
}

}  // namespace
}  // namespace lumio::testing

namespace lumio::testing {
namespace {

// Commands sent to a window, seen through a hook on this thread's sent messages.
HWND watched = nullptr;
std::vector<WPARAM> commands;
LRESULT CALLBACK watchCommands(int code, WPARAM wParam, LPARAM lParam) {
  auto* m = reinterpret_cast<CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && m->hwnd == watched && m->message == WM_COMMAND) commands.push_back(m->wParam);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(AudioPane, EnterInABoxJudgesWithoutClickingAPlayButton) {
  removeProgressFile();
  recordMessages();
  TestQuiz q(Audio);
  for (int i = 0; i < 3; ++i) q.add("Brel");
  PlayerWindows w = openPlayerWindows(*q);
  SetForegroundWindow(w.main);
  HWND box = GetDlgItem(w.pane, 4002);
  SetFocus(box);
  typeInto(box, "brel");
  watched = w.pane;
  commands.clear();
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, watchCommands, nullptr, GetCurrentThreadId());
  MSG down = {box, WM_KEYDOWN, VK_RETURN, 0x1C0001, GetTickCount(), {}};
  EXPECT_TRUE(IsDialogMessageA(w.pane, &down));
  SendMessageA(box, WM_KEYUP, VK_RETURN, 0xC01C0001);
  // Enter on a focused play button still clicks it.
  HWND play = GetDlgItem(w.pane, 6003);
  SetFocus(play);
  MSG onButton = {play, WM_KEYDOWN, VK_RETURN, 0x1C0001, GetTickCount(), {}};
  IsDialogMessageA(w.pane, &onButton);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(textOf(w.pane, 5002), "BRAVO");
  ASSERT_FALSE(commands.empty());
  // Edit notifications (EN_*) pass; no button click may come from the box's Enter.
  for (size_t i = 0; i + 1 < commands.size(); ++i) {
    const int id = LOWORD(commands[i]);
    EXPECT_FALSE(id > 6000 && id < 8000 && HIWORD(commands[i]) == BN_CLICKED) << "clicked " << id;
  }
  EXPECT_NE(std::find(commands.begin(), commands.end(), static_cast<WPARAM>(IDOK)), commands.end());
  EXPECT_EQ(commands.back(), static_cast<WPARAM>(MAKEWPARAM(6003, BN_CLICKED)));
  closePlayerWindows(w);
  removeProgressFile();
}

}  // namespace
}  // namespace lumio::testing
