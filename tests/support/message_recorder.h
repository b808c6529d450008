// Records the player's message boxes instead of showing them: install recordMessage with
// setMessageHandler (content/message.h) and read recordedMessages().
#pragma once

#include <string>
#include <vector>

#include "content/message.h"

namespace lumio::testing {

struct RecordedMessage {
  WindowHandle owner;
  std::string text, caption;
  unsigned flags;
};

inline std::vector<RecordedMessage>& recordedMessages() {
  static std::vector<RecordedMessage> messages;
  return messages;
}

inline void recordMessage(WindowHandle owner, const char* text, const char* caption, unsigned flags) {
  recordedMessages().push_back({owner, text ? text : "", caption ? caption : "", flags});
}

}  // namespace lumio::testing
