// The header bar: score, code box, title, description, "Sauver", the web link and the
// author, on a modeless dialog from template 1002.
#pragma once

#include <windows.h>

#include "ui/session.h"

namespace lumio {

// Creates the header bar as a child of `parent` from template 1002 of `module` (which also
// supplies link cursor 1003). Not shown; the caller stores the handle in session.header. The
// session's paint set is required.
HWND createHeaderBar(Session& session, HWND parent, HINSTANCE module);

// Lays the header's right-hand controls out for client width `width` (its WM_SIZE).
void layoutHeaderBar(HWND header, int width);

// The maker's web address: the link's text and what a click on it opens.
const char* makerUrl();

}  // namespace lumio
