#include "platform/dialog_template.h"

#include "resources/dialog_templates.h"
#include "resources/resource_ids.h"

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
const DLGTEMPLATE* builtInTemplate(int id, BuiltInTemplate& t) {
  t = BuiltInTemplate{};
  t.header.style = id == IDD_QUESTION_PANE ? LUMIO_PANE_TEMPLATE_STYLE : LUMIO_HEADER_TEMPLATE_STYLE;
  t.header.cx = LUMIO_TEMPLATE_WIDTH;
  t.header.cy = LUMIO_TEMPLATE_HEIGHT;
  t.pointSize = LUMIO_TEMPLATE_POINT_SIZE;
  static_assert(sizeof LUMIO_TEMPLATE_FACE <= sizeof t.face / sizeof t.face[0], "the face fits the template");
  const char* face = LUMIO_TEMPLATE_FACE;
  for (int i = 0; face[i]; ++i) t.face[i] = static_cast<WCHAR>(face[i]);
  return &t.header;
}

}  // namespace

HWND createDialogFromTemplate(HINSTANCE module, int id, HWND parent, DLGPROC proc, LPARAM param) {
  if (FindResourceA(module, MAKEINTRESOURCEA(id), reinterpret_cast<LPCSTR>(RT_DIALOG)))
    return CreateDialogParamA(module, MAKEINTRESOURCEA(id), parent, proc, param);
  BuiltInTemplate built;
  return CreateDialogIndirectParamA(module, builtInTemplate(id, built), parent, proc, param);
}

}  // namespace lumio
