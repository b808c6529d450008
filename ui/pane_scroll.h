// Scrolling of the question pane and the keyboard behaviour of its answer boxes.
#pragma once

#include <windows.h>

#include "ui/scroll_arithmetic.h"  // the tab target, for the answer boxes
#include "ui/session.h"

namespace lumio {

// Private vertical scroll requests of the pane.
constexpr int ScrollWheelDown = 500;
constexpr int ScrollWheelUp = 501;
constexpr int ScrollToTabTarget = 502;

// The current position of the pane's bar SB_VERT or SB_HORZ.
int scrollPosition(HWND pane, int bar);

void setScrollRanges(const Session& session, HWND pane);
// Refreshes the ranges of session.pane and keeps the view in place; nothing without a pane.
int relayoutPane(const Session& session);
void wheelToScroll(HWND pane, WPARAM wParam);

// The pane's WM_VSCROLL (bar SB_VERT) and WM_HSCROLL (SB_HORZ) with request `code`.
void scrollPane(HWND pane, int bar, int code);
// The pane's WM_SIZE: new ranges, the view kept where it was (or back to 0 where it fits).
void resizePane(HWND pane);

// The answer boxes' keyboard behaviour. subclassAnswerBox installs answerBoxProc.
void subclassAnswerBox(HWND box);
LRESULT CALLBACK answerBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
void copyAnswerToOpenBoxes(HWND source);

}  // namespace lumio
