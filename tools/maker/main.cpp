// lumio-maker.exe: the command line as UTF-8 (from the wide command line, so that accented
// answers and paths arrive whole), output in binary mode (no CR added to the lines).
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>

#include "tools/maker/file_io.h"
#include "tools/maker/maker.h"

int main() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  int argc = 0;
  wchar_t** wargv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> args;
  for (int i = 1; wargv && i < argc; ++i) args.push_back(lumio::maker::narrowUtf8(wargv[i]));
  if (wargv) LocalFree(wargv);
  int status = lumio::maker::runMaker(args, std::cout, std::cerr);
  std::cout.flush();
  std::cerr.flush();
  return status;
}
