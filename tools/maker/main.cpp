// lumio-maker.exe: the command line as UTF-8 (from the wide command line, so that accented
// answers and paths arrive whole), output in binary mode (no CR added to the lines), messages
// in the user's language.
#include <windows.h>

#include <conio.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "tools/maker/catalogue.h"
#include "tools/maker/console_output_win32.h"
#include "tools/maker/file_io.h"
#include "tools/maker/maker.h"

namespace {

// The console is ours alone when no other process (a command prompt) is attached to it:
// Explorer made it for this program, and it closes when the program ends.
bool ownConsole() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace

int main() {
  lumio::maker::setMessageLanguage(
      lumio::maker::chooseLanguage(std::getenv("LUMIO_LANGUAGE"), GetUserDefaultUILanguage()));
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  lumio::maker::ConsoleOutput console;
  int argc = 0;
  wchar_t** wargv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 1; wargv && i < argc; ++i) args.push_back(lumio::maker::narrowUtf8(wargv[i]));
  if (wargv) LocalFree(wargv);
  int status = lumio::maker::runConsoleProgram(args, ownConsole(), std::cout, std::cerr, [] { _getch(); });
  std::cout.flush();
  std::cerr.flush();
  return status;
}
