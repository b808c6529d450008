// Picture loading and fitting: the caller's resource type through the OLE picture service,
// else the RCDATA resource of the same id through the project's PNG decoder; then the
// bitmap is scaled into its box.
//
// Ownership: every intermediate bitmap (the copy of the OLE picture's bitmap, the decoder's
// DIB section) is handed to fitBitmap, which deletes it; the caller owns only the fitted one.

#include "pictures/picture_loader.h"

#include <ole2.h>
#include <olectl.h>

#include <cstdio>
#include <cstring>

#include "content/message.h"
#include "content/win32_guards.h"
#include "pictures/fast_png.h"
#include "pictures/fit.h"
#include "pictures/png_resource.h"
#include "pictures/startup_trace.h"

namespace lumio {

namespace {

// No picture still takes a column's width: the box a picture is fitted into.
constexpr int kNoPictureWidth = kQuestionPictureBox;
constexpr const char* kPngCaption = "APPNAME";

}  // namespace

FitDevices::FitDevices() : from_(screen_.get()), to_(screen_.get()) {}

HBITMAP loadPicture(HMODULE module, int id, const char* type, int boxWidth, int boxHeight) {
  FitDevices devices;
  return loadPicture(module, id, type, boxWidth, boxHeight, devices);
}

HBITMAP loadPicture(HMODULE module, int id, const char* type, int boxWidth, int boxHeight,
                    FitDevices& devices) {
  HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), type);
  HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return loadPngPicture(module, id, boxWidth, boxHeight, devices);
  // No look at the bytes' signature: a resource under the caller's type always goes to the
  // picture service, and the PNG route is not tried when the service cannot read it.
  HBITMAP picture = nullptr;
  {
    TraceSpan decoding(TraceSpanKind::Decode);
    picture = loadOlePicture(bytes, SizeofResource(module, resource));
  }
  FreeResource(loaded);
  return fitBitmap(picture, boxWidth, boxHeight, devices);
}

HBITMAP loadOlePicture(const void* bytes, size_t length) {
  ComScope com;
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, length);
  if (!block) return nullptr;
  std::memcpy(block, bytes, length);  // a fixed block's handle is its address

  ComPtr<IStream> stream;
  // Delete-on-release: from here on the stream owns the block and frees it.
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, stream.out())) || !stream) {
    if (!stream) GlobalFree(block);
    return nullptr;
  }

  ComPtr<IPicture> picture;
  HRESULT loaded = OleLoadPicture(stream.get(), static_cast<LONG>(length), FALSE, IID_IPicture,
                                  picture.outVoid());
  if (FAILED(loaded) || !picture) return nullptr;

  // The picture object destroys its own bitmap when released, so the caller gets a copy.
  OLE_HANDLE handle = 0;
  HBITMAP copy = nullptr;
  if (SUCCEEDED(picture->get_Handle(&handle)))
    copy = static_cast<HBITMAP>(CopyImage(reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle)),
                                          IMAGE_BITMAP, 0, 0, 0));
  if (!copy) {
    const DWORD error = GetLastError();
    char text[128];
    std::snprintf(text, sizeof text, "%s plante avec l'erreur : %d\n", "CopyImage",
                  static_cast<int>(error));
    showMessage(nullptr, text, "info", kMessageOk | kMessageIconInfo);
  }
  return copy;  // the picture, then the stream with its block, are released here
}

HBITMAP loadPngPicture(HMODULE module, int id, int boxWidth, int boxHeight, FitDevices& devices) {
  HBITMAP bitmap = nullptr;
  {
    TraceSpan decoding(TraceSpanKind::Decode);
    bitmap = decodePngResource(module, id);
  }
  return bitmap ? fitBitmap(bitmap, boxWidth, boxHeight, devices) : nullptr;
}

HBITMAP decodePngResource(HMODULE module, int id) {
  PngDecoder decoder;
  reset(decoder);
  // A missing resource, a file that is not a PNG and a PNG of an unsupported kind all end
  // here without a message.
  if (!loadFromResource(decoder, module, id)) {
    release(decoder);
    return nullptr;
  }
  // One pass, a band of rows at a time, while the band is in the cache; anything short of the
  // whole picture goes the two-step way below, which gives each failure its message.
  if (HBITMAP banded = createBitmapBanded(decoder)) {
    release(decoder);
    return banded;
  }
  // The table-driven inflater: the same outcome as the bit-by-bit reference on every input.
  if (!fastDecode(decoder)) {
    showMessage(nullptr, "Error: couldn't decode PNG resource", kPngCaption,
                kMessageOk | kMessageIconError);
    release(decoder);
    return nullptr;
  }
  HBITMAP bitmap = createBitmap(decoder);
  release(decoder);
  if (!bitmap) {
    showMessage(nullptr, "Error: couldn't create bitmap", kPngCaption,
                kMessageOk | kMessageIconError);
    return nullptr;
  }
  return bitmap;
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
