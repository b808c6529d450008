// Scrolling of the question pane: ranges from the content size, scroll requests, resize
// anchoring and re-layout. One scroll unit is one pixel; scrolling moves the child controls.
#include "ui/pane_scroll.h"

namespace lumio {

namespace {

constexpr int kVerticalLine = 310;
constexpr int kHorizontalLine = 1;
constexpr int kWheelStep = 50;

int scrollPosition(HWND pane, int bar) {
  SCROLLINFO si = {sizeof(si), SIF_POS};
  GetScrollInfo(pane, bar, &si);
  return si.nPos;
}

void setBar(HWND pane, int bar, int content, int visible) {
  SCROLLINFO si = {sizeof(si), SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL};
  si.nMin = 0;
  si.nMax = content - 2;
  si.nPage = static_cast<UINT>(visible - 1);
  SetScrollInfo(pane, bar, &si, TRUE);
}

// Scrolls the content by the change of both positions, so controls follow the bars.
void followPositions(HWND pane, int oldX, int oldY) {
  int dx = oldX - scrollPosition(pane, SB_HORZ);
  int dy = oldY - scrollPosition(pane, SB_VERT);
  if (dx || dy) ScrollWindowEx(pane, dx, dy, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

}  // namespace

void setScrollRanges(const Quiz& quiz, HWND pane) {
  RECT client;
  GetClientRect(pane, &client);
  int visibleWidth = client.right;
  int visibleHeight = client.bottom;
  if (quiz.contentWidth <= visibleWidth) {
    SetScrollPos(pane, SB_HORZ, 0, FALSE);
    visibleWidth = quiz.contentWidth;
  }
  if (quiz.contentHeight <= visibleHeight) {
    SetScrollPos(pane, SB_VERT, 0, FALSE);
    visibleHeight = quiz.contentHeight;
  }
  setBar(pane, SB_HORZ, quiz.contentWidth, visibleWidth);
  setBar(pane, SB_VERT, quiz.contentHeight, visibleHeight);
}

int relayoutPane(Quiz& quiz) {
  HWND pane = static_cast<HWND>(quiz.paneWindow);
  if (!pane) return 0;  // still being built: construction sets the ranges at its end
  int oldY = scrollPosition(pane, SB_VERT);
  int oldX = scrollPosition(pane, SB_HORZ);
  setScrollRanges(quiz, pane);
  followPositions(pane, oldX, oldY);
  return 1;
}

void wheelToScroll(HWND pane, WPARAM wParam) {
  unsigned delta = HIWORD(wParam);
  if (delta == 120)
    PostMessageA(pane, WM_VSCROLL, ScrollWheelUp, 0);
  else if (delta == 65416)
    PostMessageA(pane, WM_VSCROLL, ScrollWheelDown, 0);
}

}  // namespace lumio
