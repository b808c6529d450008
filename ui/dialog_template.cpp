#include "ui/dialog_template.h"

#include "content/quiz_layout.h"

namespace lumio {

namespace {

// DLGTEMPLATE followed by its variable part: no menu, default class, empty title, then the
// font size and face (DS_SETFONT). The header starts on a DWORD boundary, the rest is
// WORD-aligned, as the platform requires.
struct alignas(4) BuiltInTemplate {
  DLGTEMPLATE header;
  WORD menu;
  WORD windowClass;
  WORD title;
  WORD pointSize;
  WCHAR face[14];
};

// The platform reads a template only while it creates the dialog: the caller's will do.
const DLGTEMPLATE* builtInTemplate(bool scrollBars, BuiltInTemplate& t) {
  t = BuiltInTemplate{};
  t.header.style = WS_CHILD | WS_BORDER | DS_SETFONT | (scrollBars ? WS_VSCROLL | WS_HSCROLL : 0);
  t.header.cx = 86;
  t.header.cy = 100;
  t.pointSize = 8;
  const char* face = "MS Sans Serif";
  for (int i = 0; face[i]; ++i) t.face[i] = static_cast<WCHAR>(face[i]);
  return &t.header;
}

}  // namespace

HWND createDialogFromTemplate(HINSTANCE module, int id, HWND parent, DLGPROC proc, LPARAM param) {
  if (FindResourceA(module, MAKEINTRESOURCEA(id), reinterpret_cast<LPCSTR>(RT_DIALOG)))
    return CreateDialogParamA(module, MAKEINTRESOURCEA(id), parent, proc, param);
  BuiltInTemplate built;
  return CreateDialogIndirectParamA(module, builtInTemplate(id == kPaneTemplate, built), parent, proc, param);
}

}  // namespace lumio
