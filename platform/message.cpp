#include "platform/message.h"

namespace lumio {

namespace {
// One for the process by design: every message of the player goes through it, from the loader
// to the windows, and tests install their recorder before any window exists.
MessageHandler installedHandler = nullptr;
}

void showMessage(WindowHandle owner, const char* text, const char* caption, unsigned flags) {
  if (installedHandler)
    installedHandler(owner, text, caption, flags);
  else
    platformMessageBox(owner, text, caption, flags);
}

MessageHandler setMessageHandler(MessageHandler handler) {
  MessageHandler previous = installedHandler;
  installedHandler = handler;
  return previous;
}

}  // namespace lumio
