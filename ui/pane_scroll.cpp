// Scrolling of the question pane: ranges from the content size, scroll requests, resize
// anchoring and re-layout. One scroll unit is one pixel; scrolling moves the child controls.
#include "ui/pane_scroll.h"

#include "ui/pane_pictures.h"
#include "ui/pane_state.h"

namespace lumio {

namespace {

constexpr int kVerticalLine = 310;
constexpr int kHorizontalLine = 1;
constexpr int kWheelStep = 50;

void setBar(HWND pane, int bar, int content, int visible) {
  SCROLLINFO si = {};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
  si.nMin = 0;
  si.nMax = content - 2;
  // An empty pane (content 0) gets page 0, not an unsigned wrap-around of -1.
  si.nPage = visible > 0 ? static_cast<UINT>(visible - 1) : 0;
  SetScrollInfo(pane, bar, &si, TRUE);
}

// Scrolls the content by the change of both positions, so controls follow the bars.
void followPositions(HWND pane, int oldX, int oldY) {
  int dx = oldX - scrollPosition(pane, SB_HORZ);
  int dy = oldY - scrollPosition(pane, SB_VERT);
  // Pictures that will be in view, or within a screen of it, are decoded before they show.
  decodePicturesNearView(pane, dx, dy);
  if (!dx && !dy) return;
  ScrollWindowEx(pane, dx, dy, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
  // This runs after a resize or a re-layout, when part of the pane is already waiting to be
  // painted: moving the pixels then can leave children that slid into view unpainted (seen
  // after scrolling down and maximising). Repaint the pane and every child once.
  RedrawWindow(pane, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

int newPosition(const SCROLLINFO& si, int bar, int code, int tabTarget) {
  const bool vertical = bar == SB_VERT;
  const int line = vertical ? kVerticalLine : kHorizontalLine;
  const int page = static_cast<int>(si.nPage);
  switch (code) {
    case SB_LINEUP: return si.nPos - line;
    case SB_LINEDOWN: return si.nPos + line;
    case SB_PAGEUP: return si.nPos - page;
    case SB_PAGEDOWN: return si.nPos + page;
    case SB_THUMBTRACK: return si.nTrackPos;
    case SB_TOP: return vertical ? 0 : si.nPos;
    case SB_BOTTOM: return vertical ? si.nMax : si.nPos;
    case ScrollWheelDown: return vertical ? si.nPos + kWheelStep : si.nPos;
    case ScrollWheelUp: return vertical ? si.nPos - kWheelStep : si.nPos;
    case ScrollToTabTarget: return vertical ? tabTarget : si.nPos;
    default: return si.nPos;  // SB_THUMBPOSITION, SB_ENDSCROLL and anything unknown
  }
}

}  // namespace

int scrollPosition(HWND pane, int bar) {
  SCROLLINFO si = {};
  si.cbSize = sizeof(si);
  si.fMask = SIF_POS;
  GetScrollInfo(pane, bar, &si);
  return si.nPos;
}


PaneState* paneState(HWND pane) {
  return pane ? reinterpret_cast<PaneState*>(GetWindowLongPtrA(pane, DWLP_USER)) : nullptr;
}

void setScrollRanges(const Session& session, HWND pane) {
  RECT client;
  GetClientRect(pane, &client);
  int visibleWidth = client.right;
  int visibleHeight = client.bottom;
  if (session.contentWidth <= visibleWidth) {
    SetScrollPos(pane, SB_HORZ, 0, FALSE);
    visibleWidth = session.contentWidth;
  }
  if (session.contentHeight <= visibleHeight) {
    SetScrollPos(pane, SB_VERT, 0, FALSE);
    visibleHeight = session.contentHeight;
  }
  setBar(pane, SB_HORZ, session.contentWidth, visibleWidth);
  setBar(pane, SB_VERT, session.contentHeight, visibleHeight);
}

int relayoutPane(const Session& session) {
  HWND pane = session.pane;
  if (!pane) return 0;  // still being built: construction sets the ranges at its end
  int oldY = scrollPosition(pane, SB_VERT);
  int oldX = scrollPosition(pane, SB_HORZ);
  setScrollRanges(session, pane);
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

void scrollPane(HWND pane, int bar, int code) {
  SCROLLINFO si = {};
  si.cbSize = sizeof(si);
  si.fMask = SIF_ALL;
  if (!GetScrollInfo(pane, bar, &si)) return;
  const PaneState* state = paneState(pane);
  int target = newPosition(si, bar, code, state ? state->tabScrollTarget : 0);
  if (target > si.nMax) target = si.nMax;
  if (target < si.nMin) target = si.nMin;
  SCROLLINFO set = {};
  set.cbSize = sizeof(set);
  set.fMask = SIF_POS;
  set.nPos = target;
  SetScrollInfo(pane, bar, &set, TRUE);
  int delta = si.nPos - scrollPosition(pane, bar);  // the platform keeps it at most max - page + 1
  if (!delta) return;
  int dx = bar == SB_HORZ ? delta : 0;
  int dy = bar == SB_VERT ? delta : 0;
  decodePicturesNearView(pane, dx, dy);
  ScrollWindowEx(pane, dx, dy, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

void resizePane(HWND pane) {
  const PaneState* state = paneState(pane);
  if (!state) return;  // the size that comes before the rows exist
  int oldY = scrollPosition(pane, SB_VERT);
  int oldX = scrollPosition(pane, SB_HORZ);
  setScrollRanges(*state->session, pane);
  followPositions(pane, oldX, oldY);
}

}  // namespace lumio
