// Scrolling of the question pane and the keyboard behaviour of its answer boxes.
#pragma once

#include <windows.h>

#include "content/quiz.h"

namespace lumio {

// Private vertical scroll requests of the pane.
constexpr int ScrollWheelDown = 500;
constexpr int ScrollWheelUp = 501;
constexpr int ScrollToTabTarget = 502;

void setScrollRanges(const Quiz& quiz, HWND pane);
// Refreshes the ranges of quiz.paneWindow and keeps the view in place; nothing without a pane.
int relayoutPane(Quiz& quiz);
void wheelToScroll(HWND pane, WPARAM wParam);

}  // namespace lumio
