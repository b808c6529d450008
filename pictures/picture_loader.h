// Turning a picture resource into a bitmap fitted to a box: the resource found and decoded by
// decode_picture.h (the picture service for the caller's resource type, the project's own
// PNG decoder for RCDATA), then stretched.
#pragma once

#include <windows.h>

#include "platform/win32_guards.h"

namespace lumio {

// The device contexts a fit draws with: the screen's (for screen-compatible bitmaps) and a
// memory context for each side of the stretch. Taken once for a batch of pictures, since
// taking the screen's context costs more than stretching a small picture. Owns the three and
// releases them when it goes; it holds the screen's context meanwhile, so it lives only as
// long as the batch. Between fits nothing of the caller's stays selected into them.
class FitDevices {
 public:
  FitDevices();
  FitDevices(const FitDevices&) = delete;
  FitDevices& operator=(const FitDevices&) = delete;
  bool ready() const { return screen_.get() && from_.get() && to_.get(); }
  HDC screen() const { return screen_.get(); }
  HDC from() const { return from_.get(); }
  HDC to() const { return to_.get(); }

 private:
  ScreenDc screen_;
  MemoryDc from_;
  MemoryDc to_;
};

// A new screen-compatible bitmap of the fitted size, owned by the caller, or null. Without
// `devices`, the call takes its own for this one picture.
HBITMAP loadPicture(HMODULE module, int id, const char* type, int boxWidth, int boxHeight,
                    FitDevices& devices);
HBITMAP loadPicture(HMODULE module, int id, const char* type, int boxWidth, int boxHeight);
// Takes ownership of `source` and deletes it on every path (no caller uses it again); the
// fitted bitmap returned is the caller's.
HBITMAP fitBitmap(HBITMAP source, int boxWidth, int boxHeight, FitDevices& devices);
HBITMAP fitBitmap(HBITMAP source, int boxWidth, int boxHeight);
// Width and height of a bitmap; 260 x 0 for none.
SIZE pictureSize(HBITMAP bitmap);

}  // namespace lumio
