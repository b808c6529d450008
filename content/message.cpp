/*
 * Routes messages through one file-wide handler pointer, so installing a handler redirects all
 * later showMessage calls.
 */
#include "content/message.h"

namespace lumio {

namespace {
MessageHandler installedHandler = nullptr;
}

void showMessage(WindowHandle owner, const char* text, const char* caption, unsigned flags) {
  if (installedHandler)
    installedHandler(owner, text, caption, flags);
  else
    platformMessageBox(owner, text, caption, flags);
}

MessageHandler setMessageHandler(MessageHandler handler) {
  // Read before the overwrite, so the caller can reinstall it afterwards.
  MessageHandler previous = installedHandler;
  installedHandler = handler;
  return previous;
}

}  // namespace lumio
