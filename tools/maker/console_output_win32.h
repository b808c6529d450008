// Text for a console window: the builder speaks UTF-8, a console shows its own code page (850
// on a French Windows), so accents would arrive as pairs of wrong letters. While a
// ConsoleOutput lives, std::cout and std::cerr that are console windows write through
// WriteConsoleW; redirected to a file or a pipe they stay UTF-8 bytes, untouched.
#pragma once

#include <iosfwd>
#include <memory>
#include <streambuf>

namespace lumio::maker {

class ConsoleOutput {
 public:
  ConsoleOutput();
  ~ConsoleOutput();
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

 private:
  struct Redirect {
    std::ostream* stream;
    std::streambuf* previous;
    std::unique_ptr<std::streambuf> console;
  };
  Redirect out_, err_;
};

}  // namespace lumio::maker
