// decodePicture's two routes. The own route: the structure check, then the one-pass decode
// into a DIB section (png_resource.h → decodeBanded), else the two-step one (fastDecode,
// then createBitmap → fastWritePixels). The service route: OleLoadPicture on a stream over a
// copy of the bytes, then a copy of the picture's bitmap.
//
// Ownership: the decoder and the picture service's objects are held by guards and go on
// every path; only the bitmap returned is the caller's.

#include "pictures/decode_picture.h"

#include <ole2.h>
#include <olectl.h>

#include <cstdio>
#include <cstring>

#include "content/quiz_layout.h"
#include "pictures/fast_png.h"
#include "pictures/png_resource.h"
#include "pictures/png_steps.h"
#include "platform/message.h"
#include "platform/win32_guards.h"

namespace lumio {

namespace {

constexpr const char* kPngCaption = "APPNAME";

void tellPngFailure(FailureMessages messages, const char* text) {
  if (messages == FailureMessages::Shown) showMessage(nullptr, text, kPngCaption, kMessageOk | kMessageIconError);
}

DecodedPicture decodeOwnPng(const void* bytes, size_t size, FailureMessages messages) {
  ScopedPngDecoder decoder;
  // A file that is not a PNG and a PNG of an unsupported kind end here without a message.
  if (size > UINT32_MAX || !loadFromBytes(*decoder, static_cast<const uint8_t*>(bytes), static_cast<uint32_t>(size)))
    return {nullptr, size > UINT32_MAX ? uint32_t{kDecoderOutOfMemory} : decoder->lastStatus};
  // One pass, a band of rows at a time, while the band is in the cache; anything short of the
  // whole picture goes the two-step way below, which gives each failure its outcome.
  if (HBITMAP banded = createBitmapBanded(*decoder)) return {banded, kDecoderOk};
  // The table-driven inflater: the same outcome as the bit-by-bit reference on every input.
  if (!fastDecode(*decoder)) {
    tellPngFailure(messages, "Error: couldn't decode PNG resource");
    return {nullptr, decoder->lastStatus};
  }
  if (HBITMAP bitmap = createBitmap(*decoder)) return {bitmap, kDecoderOk};
  tellPngFailure(messages, "Error: couldn't create bitmap");
  // A row of an unknown filter type leaves the status as the decode left it.
  return {nullptr, decoder->lastStatus == kDecoderOk ? uint32_t{kDecoderBadData} : decoder->lastStatus};
}

DecodedPicture decodeWithService(const void* bytes, size_t length, FailureMessages messages) {
  ComScope com;
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, length);
  if (!block) return {nullptr, kDecoderOutOfMemory};
  std::memcpy(block, bytes, length);  // a fixed block's handle is its address

  ComPtr<IStream> stream;
  // Delete-on-release: from here on the stream owns the block and frees it.
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, stream.out())) || !stream) {
    if (!stream) GlobalFree(block);
    return {nullptr, kDecoderOutOfMemory};
  }

  ComPtr<IPicture> picture;
  HRESULT loaded = OleLoadPicture(stream.get(), static_cast<LONG>(length), FALSE, IID_IPicture,
                                  picture.outVoid());
  if (FAILED(loaded) || !picture) return {nullptr, kPictureServiceRefused};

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
    if (messages == FailureMessages::Shown) showMessage(nullptr, text, "info", kMessageOk | kMessageIconInfo);
    return {nullptr, kPictureNotCopied};
  }
  return {copy, kDecoderOk};  // the picture, then the stream with its block, are released here
}

}  // namespace

const char* pictureStatusText(uint32_t status) {
  switch (status) {
    case kPictureNoResource: return "no picture resource of that number";
    case kPictureEmptyResource: return "the picture resource is empty or cannot be loaded";
    case kPictureServiceRefused: return "the picture service cannot read the picture";
    case kPictureNotCopied: return "the picture service gave no bitmap to copy";
    default: break;
  }
  const char* text = decoderStatusText(status);
  return text ? text : "unknown picture status";
}

DecodedPicture decodePicture(const void* bytes, size_t size, PictureRoute route, FailureMessages messages) {
  if (route == PictureRoute::PictureService) return decodeWithService(bytes, size, messages);
  return decodeOwnPng(bytes, size, messages);
}

PictureResource findPictureResource(HMODULE module, int id, const char* type) {
  HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), type);
  HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
  if (const void* bytes = loaded ? LockResource(loaded) : nullptr)
    return {bytes, SizeofResource(module, resource), PictureRoute::PictureService, kDecoderOk};
  resource = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(kRcdataResourceType));
  if (!resource) return {nullptr, 0, PictureRoute::OwnPng, kPictureNoResource};
  loaded = LoadResource(module, resource);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  const DWORD size = SizeofResource(module, resource);
  if (!bytes || size == 0) return {nullptr, 0, PictureRoute::OwnPng, kPictureEmptyResource};
  return {bytes, size, PictureRoute::OwnPng, kDecoderOk};
}

}  // namespace lumio
