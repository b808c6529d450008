// The answer boxes' keyboard behaviour: judging on leaving a box or on Enter, paging on the
// page and arrow keys, bringing the box that Tab reaches into view, F1's copy into every
// unsolved box and F2's save. Plain keys act on release, keys with Alt on press.
#include <cstdint>
#include <cstring>

#include "content/quiz_layout.h"
#include "judge/verdict.h"
#include "ui/box_judge.h"
#include "ui/pane_scroll.h"
#include "ui/pane_state.h"
#include "ui/progress_save.h"

namespace lumio {

namespace {

// The procedure each box had before it was subclassed, kept on the box itself: a box finds it
// to the end, while the pane is being torn down too. Removed at the box's last message.
const char kEditProcProperty[] = "lumio.editProc";

WNDPROC editProcOf(HWND box) {
  return reinterpret_cast<WNDPROC>(reinterpret_cast<uintptr_t>(GetPropA(box, kEditProcProperty)));
}

void judgeBox(HWND box) {
  HWND pane = GetParent(box);
  if (PaneState* state = paneState(pane)) judgeAnswer(*state->session, pane, GetDlgCtrlID(box));
}

// After Tab: the box that has just received the focus is brought into view when it lies
// (partly) outside the pane's outer rectangle.
void bringIntoView(HWND box) {
  HWND pane = GetParent(box);
  PaneState* state = paneState(pane);
  if (!state) return;
  RECT boxRect, paneRect, client;
  GetWindowRect(box, &boxRect);
  GetWindowRect(pane, &paneRect);
  GetClientRect(pane, &client);
  POINT top = {boxRect.left, boxRect.top};
  ScreenToClient(pane, &top);
  int position = scrollPosition(pane, SB_VERT);
  int contentTop = top.y + position;
  state->tabScrollTarget = tabTargetFor(contentTop, contentTop + (boxRect.bottom - boxRect.top), position,
                                        client.bottom, state->session->contentHeight);
  if (boxRect.bottom > paneRect.bottom || boxRect.top < paneRect.top)
    SendMessageA(pane, WM_VSCROLL, ScrollToTabTarget, 0);
}

void saveOnRequest(HWND box) {
  HWND pane = GetParent(box);
  if (PaneState* state = paneState(pane)) saveProgressAndTell(*state->session, GetParent(pane));
}

void keyAction(HWND box, WPARAM key) {
  HWND pane = GetParent(box);
  switch (key) {
    case VK_TAB: bringIntoView(box); break;
    case VK_PRIOR:
    case VK_UP: SendMessageA(pane, WM_VSCROLL, SB_PAGEUP, 0); break;
    case VK_NEXT:
    case VK_DOWN: SendMessageA(pane, WM_VSCROLL, SB_PAGEDOWN, 0); break;
    case VK_F1: copyAnswerToOpenBoxes(box); break;
    case VK_F2: saveOnRequest(box); break;
    default: break;
  }
}

LRESULT passOn(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC edit = editProcOf(box);
  if (message == WM_NCDESTROY) RemovePropA(box, kEditProcProperty);
  return edit ? CallWindowProcA(edit, box, message, wParam, lParam) : DefWindowProcA(box, message, wParam, lParam);
}

}  // namespace

void subclassAnswerBox(HWND box) {
  if (!box) return;
  auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(answerBoxProc)));
  if (previous && previous != answerBoxProc)
    SetPropA(box, kEditProcProperty, reinterpret_cast<HANDLE>(reinterpret_cast<uintptr_t>(previous)));
}

LRESULT CALLBACK answerBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      return 0;  // the typed answer is the only record of it: nothing overwrites it
    case WM_SETFOCUS:
      SendMessageA(box, EM_SETSEL, 0, kTextSize);
      break;
    case WM_KILLFOCUS:
      judgeBox(box);
      break;
    case WM_CHAR:
      if (wParam == 13 || wParam == 9) return 0;
      break;
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
      if (wParam == VK_RETURN) {
        judgeBox(box);
        return 1;
      }
      keyAction(box, wParam);
      break;
    default:
      break;
  }
  return passOn(box, message, wParam, lParam);
}

void copyAnswerToOpenBoxes(HWND source) {
  HWND pane = GetParent(source);
  const PaneState* state = paneState(pane);
  if (!state) return;
  const Quiz& quiz = state->session->quiz;
  char text[kTextSize] = {};
  GetWindowTextA(source, text, kTextSize);
  const size_t length = std::strlen(text);
  const int boxes = quiz.questionCount * boxesPerQuestion(quiz.answersPerQuestion);
  for (int i = 1; i <= boxes; ++i) {
    HWND label = GetDlgItem(pane, verdictLabelId(kAnswerBoxBase + i));
    HWND box = GetDlgItem(pane, kAnswerBoxBase + i);
    if (!label || !box) continue;
    char verdict[kTextSize] = {};
    GetWindowTextA(label, verdict, kTextSize);
    if (std::strcmp(verdict, kVerdictRight) == 0) continue;
    // Typed in, not set: the boxes refuse WM_SETTEXT. The selection is replaced.
    SendMessageA(box, EM_SETSEL, 0, kTextSize);
    for (size_t c = 0; c < length; ++c)
      SendMessageA(box, WM_CHAR, static_cast<unsigned char>(text[c]), 1);
    SetFocus(box);
  }
  SetFocus(source);
}

}  // namespace lumio
