// The question pane: one row of controls per question on a modeless dialog from template
// 1001, its restored and judged answers, its colours and its identifier table.
#pragma once

#include <windows.h>

#include "ui/session.h"

namespace lumio {

// Creates and fills the pane as a child of `parent` from template 1001 of `module`; the
// question pictures (IMG 400 + n) come from `pictures`, the executable when null. Not shown;
// the caller stores the handle in session.pane once this returns. The session's paint set is
// required.
HWND createQuestionPane(Session& session, HWND parent, HINSTANCE module, HMODULE pictures = nullptr);

}  // namespace lumio
