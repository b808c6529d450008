// Native builds have no message boxes: a message becomes one line on stderr.
#include <cstdio>

#include "platform/message.h"

namespace lumio {

void platformMessageBox(WindowHandle, const char* text, const char* caption, unsigned) {
  std::fprintf(stderr, "[%s] %s\n", caption, text);
}

}  // namespace lumio
