/*
 * Shows a modal Win32 message box and returns once dismissed, dropping the button chosen.
 */
#include <windows.h>

#include "platform/message.h"

namespace lumio {

void platformMessageBox(WindowHandle owner, const char* text, const char* caption, unsigned flags) {
  MessageBoxA(static_cast<HWND>(owner), text, caption, flags);
}

}  // namespace lumio
