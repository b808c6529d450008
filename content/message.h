// The one way every part of the player shows a modal message box.
//
// The player shows real boxes; tests install a handler that records the text, caption,
// owner and flags of each message instead of blocking on it. The header has no windows.h,
// so that code built in both trees can include it: the flags are the platform's MB_ values.
#pragma once

namespace lumio {

using WindowHandle = void*;  // HWND

enum MessageFlags : unsigned {
  kMessageOk = 0x0,           // MB_OK
  kMessageIconError = 0x10,   // MB_ICONERROR (stop)
  kMessageIconInfo = 0x40,    // MB_ICONINFORMATION
};

using MessageHandler = void (*)(WindowHandle owner, const char* text, const char* caption, unsigned flags);

// Shows a message through the installed handler, else through the platform.
void showMessage(WindowHandle owner, const char* text, const char* caption, unsigned flags);

// Installs a handler (null restores the platform's boxes); returns the previous one.
MessageHandler setMessageHandler(MessageHandler handler);

// The platform's box: MessageBoxA in the player, a line on stderr in the native build.
void platformMessageBox(WindowHandle owner, const char* text, const char* caption, unsigned flags);

}  // namespace lumio
