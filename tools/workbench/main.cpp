// lumio-atelier.exe: the teachers' workbench. A quiz source given as the only argument (a
// file dropped on the program's icon) is opened at once.
#include <windows.h>

#include <shellapi.h>

#include <string>

#include <cstdlib>

#include "platform/win32_guards.h"
#include "tools/maker/catalogue.h"
#include "tools/maker/file_io.h"
#include "tools/workbench/window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::string path = argv && argc >= 2 ? lumio::maker::narrowUtf8(argv[1]) : std::string();
  if (argv) LocalFree(argv);
  // The builder's messages (the check's list) in the teacher's language, as the console
  // program chooses it.
  lumio::maker::setMessageLanguage(
      lumio::maker::chooseLanguage(std::getenv("LUMIO_LANGUAGE"), GetUserDefaultUILanguage()));
  // The folder chooser is a shell object: COM, one apartment for this thread.
  const lumio::ComScope com;
  if (!lumio::workbench::registerWorkbenchClass(instance)) return 1;
  HWND window = lumio::workbench::createWorkbenchWindow(instance, path);
  if (!window) return 1;
  ShowWindow(window, show);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab moves between the fields, Enter tries the answer typed into "Essayer".
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
