// Turning a picture resource into a bitmap fitted to a box: the OLE picture service for the
// caller's resource type, the project's own PNG decoder for RCDATA.
#pragma once

#include <windows.h>

#include <cstddef>

namespace lumio {

// A new screen-compatible bitmap of the fitted size, owned by the caller, or null.
HBITMAP loadPicture(HMODULE module, int id, const char* type, int boxWidth, int boxHeight);
HBITMAP loadOlePicture(const void* bytes, size_t length);
HBITMAP loadPngPicture(HMODULE module, int id, int boxWidth, int boxHeight);
// The RCDATA PNG resource decoded into a new DIB section (unfitted), owned by the caller, or
// null (with the player's message when the data is damaged).
HBITMAP decodePngResource(HMODULE module, int id);
// Takes ownership of `source` and deletes it on every path (no caller uses it again); the
// fitted bitmap returned is the caller's.
HBITMAP fitBitmap(HBITMAP source, int boxWidth, int boxHeight);
// Width and height of a bitmap; 260 x 0 for none.
SIZE pictureSize(HBITMAP bitmap);

}  // namespace lumio
