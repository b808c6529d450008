// The Win32 side of the own PNG route: the DIB sections that the computing steps fill
// (png_steps.h, fast_png.h). decode_picture.h is the way in for the player.
#pragma once

#include <windows.h>

#include "pictures/png_steps.h"

namespace lumio {

// Needs Decoded (0x2003): a new top-down DIB section in the decoder's output form, written by
// fastWritePixels, owned by the caller, or null (0x2006 when it can't be created; a bad
// filter type leaves the status). The stage stays Decoded.
HBITMAP createBitmap(PngDecoder& decoder);

// Needs Loaded: the picture in one pass (decodeBanded) into a new DIB section like
// createBitmap's, owned by the caller; null whenever that route does not give the whole
// picture (the stage stays Loaded, so the caller can take the two-step route, which gives
// every failure its outcome).
HBITMAP createBitmapBanded(PngDecoder& decoder);

}  // namespace lumio
