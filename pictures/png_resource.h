// The Win32 side of the PNG decoder: attaching an RCDATA resource and creating the DIB
// section that the computing steps (png_decoder.h) fill.
#pragma once

#include <windows.h>

#include "pictures/png_decoder.h"

namespace lumio {

// Finds the RCDATA resource `id` in `module`, attaches its bytes (never freed: they belong to
// the module) and checks the structure; on success the stage becomes Loaded. Statuses:
// 0x1002 state not empty, 0x3001 no such resource, 0x3002 not loadable or empty, else those
// of the structure check.
bool loadFromResource(PngDecoder& decoder, HMODULE module, int id);

// Needs Decoded (0x2003): a new top-down DIB section in the decoder's output form, owned by
// the caller, or null (0x2006 when it can't be created; a bad filter type leaves the status).
// The stage stays Decoded.
HBITMAP createBitmap(PngDecoder& decoder);

// Needs Loaded: the picture in one pass (decodeBanded) into a new DIB section like
// createBitmap's, owned by the caller; null whenever that route does not give the whole
// picture (the stage stays Loaded, so the caller can take the two-step route, which gives
// every failure its outcome).
HBITMAP createBitmapBanded(PngDecoder& decoder);

}  // namespace lumio
