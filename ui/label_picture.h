// The one rule for the bitmap a picture label shows: the label owns it. Giving the label a
// picture hands the bitmap over and releases the one it showed before; the pane takes the
// last one back when it is destroyed and releases it.
#pragma once

#include <windows.h>

namespace lumio {

// Gives `label` the bitmap `picture`, which the caller no longer owns, and releases the one
// the label held. A static control that makes its own copy (it may for a bitmap with alpha)
// leaves ours to us: it is released then, and so is anything else the control hands back.
// A label that takes no picture at all keeps what it shows and `picture` is released.
void giveLabelPicture(HWND label, HBITMAP picture);

// Takes the bitmap back from `label`, which shows none afterwards; the caller owns it.
HBITMAP takeLabelPicture(HWND label);

// The bitmap `label` shows, still owned by the label; null for none.
HBITMAP labelPicture(HWND label);

}  // namespace lumio
