// The main window (class WindowsApp): lays out the header bar, the pane and the version
// label, colours the label, forwards the wheel to the pane and turns a close into a save
// and a quit.
#pragma once

#include <windows.h>

#include "content/quiz.h"

namespace lumio {

constexpr char kMainWindowClass[] = "WindowsApp";

bool registerMainWindowClass(HINSTANCE instance);
// The label brush RGB(212, 208, 200), one for the process; created at start-up, deleted at
// shutdown (createLabelBrush replaces and releases an earlier one).
void createLabelBrush();
void deleteLabelBrush();
HBRUSH labelBrush();

// Top-level window of 544 x 375 captioned quiz.title, not shown and not centred yet.
HWND createMainWindow(Quiz& quiz, HINSTANCE instance);
void centreOnDesktop(HWND window);
// What WM_SIZE does for a client area of width x height.
void layoutMainWindow(HWND window, int width, int height);

}  // namespace lumio
