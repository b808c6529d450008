// The question pane's own state, attached to the pane at its initialisation and released
// when it is destroyed. Scrolling, the answer boxes and the colours reach it through the
// pane's window.
#pragma once

#include <windows.h>

#include <vector>

#include "ui/session.h"

namespace lumio {

struct PaneState {
  Session* session;         // not owned: the main window's
  int tabScrollTarget;      // vertical position that ScrollToTabTarget scrolls to
  HMODULE pictures;         // module holding the question pictures (the executable)
  std::vector<int> waitingPictures;  // questions whose picture is laid out, not yet decoded (pane_pictures.h)
};

// The state of a pane, or null for a window that is not (or no longer) a built pane.
PaneState* paneState(HWND pane);

}  // namespace lumio
