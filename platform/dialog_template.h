// Creating the two modeless dialogs from their templates in the executable, with a built-in
// copy of the same empty template for a module that lacks it.
#pragma once

#include <windows.h>

namespace lumio {

// CreateDialogParam from template `id` of `module`. When the module has no such dialog
// resource the built-in template of the same shape (resources/dialog_templates.h) is used
// instead, so a damaged resource section still gives a usable window.
HWND createDialogFromTemplate(HINSTANCE module, int id, HWND parent, DLGPROC proc, LPARAM param);

}  // namespace lumio
