// Picture loading and fitting: the resource found (findPictureResource), decoded by its route
// (decodePicture), then scaled into its box.
//
// Ownership: the decoded bitmap is handed to fitBitmap, which deletes it; the caller owns
// only the fitted one.

#include "pictures/picture_loader.h"

#include "pictures/decode_picture.h"
#include "pictures/fit.h"
#include "platform/startup_trace.h"
#include "platform/win32_guards.h"

namespace lumio {

namespace {

// No picture still takes a column's width: the box a picture is fitted into.
constexpr int kNoPictureWidth = kQuestionPictureBox;

}  // namespace

FitDevices::FitDevices() : from_(screen_.get()), to_(screen_.get()) {}

HBITMAP loadPicture(HMODULE module, int id, const char* type, int boxWidth, int boxHeight) {
  FitDevices devices;
  return loadPicture(module, id, type, boxWidth, boxHeight, devices);
}

HBITMAP loadPicture(HMODULE module, int id, const char* type, int boxWidth, int boxHeight,
                    FitDevices& devices) {
  const PictureResource found = findPictureResource(module, id, type);
  if (!found.bytes) return nullptr;
  DecodedPicture decoded;
  {
    TraceSpan decoding(TraceSpanKind::Decode);
    decoded = decodePicture(found.bytes, found.size, found.route);
  }
  return fitBitmap(decoded.bitmap, boxWidth, boxHeight, devices);
}

HBITMAP fitBitmap(HBITMAP source, int boxWidth, int boxHeight) {
  FitDevices devices;
  return fitBitmap(source, boxWidth, boxHeight, devices);
}

// Takes ownership of `source`: it is deleted on every path, since no caller uses it again.
// The fitted bitmap is handed to the caller.
HBITMAP fitBitmap(HBITMAP source, int boxWidth, int boxHeight, FitDevices& devices) {
  const BitmapObject owned(source);
  if (!source) return nullptr;
  BITMAP info = {};
  if (!GetObjectA(source, sizeof info, &info)) return nullptr;
  const PictureExtent fitted = fitExtent(info.bmWidth, info.bmHeight, boxWidth, boxHeight);
  TraceSpan fitting(TraceSpanKind::Fit);

  if (!devices.ready()) return nullptr;
  // A zero width or height is left to the platform (2000 x 3 fits to 260 x 0).
  BitmapObject result(CreateCompatibleBitmap(devices.screen(), fitted.width, fitted.height));
  if (result) {
    Selection sourceSelected(devices.from(), source);
    Selection resultSelected(devices.to(), result.get());
    SetStretchBltMode(devices.to(), HALFTONE);
    SetBrushOrgEx(devices.to(), 0, 0, nullptr);  // HALFTONE wants the brush origin reset
    StretchBlt(devices.to(), 0, 0, fitted.width, fitted.height, devices.from(), 0, 0, info.bmWidth,
               info.bmHeight, SRCCOPY);
  }  // both put back before the source goes, and the result is free to select elsewhere
  return result.release();
}

SIZE pictureSize(HBITMAP bitmap) {
  BITMAP info = {};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return SIZE{kNoPictureWidth, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

}  // namespace lumio
