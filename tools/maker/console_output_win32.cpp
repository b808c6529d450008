/*
 * Gives std::cout and std::cerr a ConsoleBuffer when their standard handle is a console, and
 * leaves them alone otherwise. Bytes gather in pending_ until a newline, 1024 bytes or a flush,
 * then go out through WriteConsoleW. The destructor puts the previous buffers back, so a
 * ConsoleOutput must outlive the text meant for the console.
 */
#include "tools/maker/console_output_win32.h"

#include <windows.h>

#include <iostream>
#include <string>

#include "tools/maker/file_io.h"
#include "tools/maker/text_encoding.h"

namespace lumio::maker {

namespace {

// Collects UTF-8 bytes and writes whole characters to the console as UTF-16: a character cut
// between two writes waits for its last bytes.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}
  ~ConsoleBuffer() override { flushWhole(); }

 protected:
  // No put area is ever set, so each character written to the stream passes through here.
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) {
      pending_ += static_cast<char>(c);
      if (c == '\n' || pending_.size() >= 1024) flushWhole();
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    flushWhole();
    return 0;
  }

 private:
  void flushWhole() {
    // A cut sequence stays for the next write.
    size_t end = wholeUtf8Prefix(pending_);
    std::wstring wide = widen(pending_.substr(0, end));
    DWORD written = 0;
    if (!wide.empty()) WriteConsoleW(console_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    pending_.erase(0, end);
  }

  HANDLE console_;
  std::string pending_;
};

bool isConsole(HANDLE h) {
  DWORD mode = 0;
  // GetConsoleMode fails for a file or a pipe, which is how redirected output is told apart.
  return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode);
}

}  // namespace

ConsoleOutput::ConsoleOutput() : out_{&std::cout, nullptr, nullptr}, err_{&std::cerr, nullptr, nullptr} {
  const std::pair<Redirect*, DWORD> streams[] = {{&out_, STD_OUTPUT_HANDLE}, {&err_, STD_ERROR_HANDLE}};
  for (const auto& [r, which] : streams) {
    HANDLE h = GetStdHandle(which);
    if (!isConsole(h)) continue;
    r->console = std::make_unique<ConsoleBuffer>(h);
    r->previous = r->stream->rdbuf(r->console.get());
  }
}

ConsoleOutput::~ConsoleOutput() {
  for (Redirect* r : {&out_, &err_})
    if (r->console) {
      // This body runs before the Redirect members are destroyed; without the restore, the stream
      // would keep pointing at a freed buffer.
      r->stream->flush();
      r->stream->rdbuf(r->previous);
    }
}

}  // namespace lumio::maker
