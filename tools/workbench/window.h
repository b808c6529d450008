// The workbench's main window: the quiz form, the question table with its row editor, the
// check's messages, and the commands that save, check, preview and build. Platform part.
#pragma once

#include <windows.h>

#include <string>

namespace lumio::workbench {

bool registerWorkbenchClass(HINSTANCE instance);
// Creates the window (hidden); `path` (UTF-8, may be empty) is opened in it.
HWND createWorkbenchWindow(HINSTANCE instance, const std::string& path);

// What the file dialog, a drop and the program's argument do; false when nothing was opened
// (the reasons are in the window).
bool openInWorkbench(HWND window, const std::string& path);
// What "Depuis un dossier" does once a folder is chosen: a new quiz, one question per picture
// or clip; false when the folder holds none.
bool newFromFolderInWorkbench(HWND window, const std::string& folder);
// What "Importer…" does once a spreadsheet's list is chosen: a new, unsaved quiz made from
// it as `lumio-maker import` makes it; false, with the list's faults by row in the window,
// when it cannot be imported.
bool importInWorkbench(HWND window, const std::string& list);
// What "Enregistrer sous" does once a name is chosen; false when nothing was written.
bool saveWorkbenchAs(HWND window, const std::string& path);

}  // namespace lumio::workbench
