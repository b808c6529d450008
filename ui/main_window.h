// The main window (class WindowsApp): owns the session of the player's windows, lays out the
// header bar, the pane and the version label, colours the label, forwards the wheel to the
// pane and turns a close into a save and a quit.
#pragma once

#include <windows.h>

#include "content/quiz.h"
#include "ui/quiz_paint.h"
#include "ui/session.h"

namespace lumio {

constexpr char kMainWindowClass[] = "WindowsApp";

bool registerMainWindowClass(HINSTANCE instance);
// Top-level window of 544 x 375 captioned quiz.title, not shown and not centred yet, with a
// session of its own on the quiz and the paint set (both borrowed: they must outlive it).
// Null when the window or its session can't be made.
HWND createMainWindow(Quiz& quiz, const QuizPaint& paint, HINSTANCE instance);
// The main window's session; null for another window or once it is destroyed.
Session* mainSession(HWND window);
void centreOnDesktop(HWND window);
// What WM_SIZE does for a client area of width x height.
void layoutMainWindow(HWND window, int width, int height);

}  // namespace lumio
