// Records the player's message boxes instead of showing them: every test program that meets a
// message uses this one recorder (platform/message.h's seam) and reads recordedMessages().
#pragma once

#include <string>
#include <vector>

#include "platform/message.h"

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

// The texts recorded so far, in order.
inline std::vector<std::string> recordedTexts() {
  std::vector<std::string> texts;
  for (const RecordedMessage& m : recordedMessages()) texts.push_back(m.text);
  return texts;
}

// Clears what was recorded and installs the recorder; returns the handler it replaces.
inline MessageHandler recordMessages() {
  recordedMessages().clear();
  return setMessageHandler(recordMessage);
}

// Records for its lifetime, then puts back the handler it found, on every way out of a test.
class MessageRecording {
 public:
  MessageRecording() : previous_(recordMessages()) {}
  ~MessageRecording() { setMessageHandler(previous_); }
  MessageRecording(const MessageRecording&) = delete;
  MessageRecording& operator=(const MessageRecording&) = delete;

 private:
  MessageHandler previous_;
};

}  // namespace lumio::testing
