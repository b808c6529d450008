// The player from start to exit: start-up, the message loop and shutdown, in their order.
#pragma once

#include <windows.h>

#include "ui/session.h"

namespace lumio {

// Runs the player on `instance` (its own resources). Returns the exit code.
int runPlayer(HINSTANCE instance);

// Gets and dispatches messages until the quit message, offering each to the pane's dialog
// navigation first. Returns the quit message's exit code.
int runMessageLoop(const Session& session);

// Destroys the player's windows in their order: the pane, the header, then the main window,
// which deletes its session.
void closeWindows(HWND mainWindow);

}  // namespace lumio
