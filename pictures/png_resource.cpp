#include "pictures/png_resource.h"

#include <cstddef>
#include <cstring>

#include "pictures/fast_png.h"
#include "platform/win32_guards.h"

namespace lumio {

// newDibSection copies a BitmapInfo byte for byte into the Windows structures, so size and field
// offsets must agree: 40 + 256 * 4 = 1064 bytes.
static_assert(sizeof(BitmapHeader) == sizeof(BITMAPINFOHEADER), "header mirror");
static_assert(offsetof(BitmapHeader, biBitCount) == offsetof(BITMAPINFOHEADER, biBitCount),
              "header mirror");
static_assert(offsetof(BitmapHeader, biClrUsed) == offsetof(BITMAPINFOHEADER, biClrUsed),
              "header mirror");
static_assert(sizeof(BitmapInfo) == sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD),
              "colour table mirror");

namespace {

// A DIB section of the header and colour table `filled`; its pixel memory in *bits. Null
// when it can't be made.
HBITMAP newDibSection(const BitmapInfo& filled, void** bits) {
  // BITMAPINFO itself declares a table of one colour; this layout has room for all 256.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info;
  std::memcpy(&info, &filled, sizeof info);
  *bits = nullptr;
  BitmapObject bitmap;
  {
    ScreenDc screen;
    if (screen.get())
      bitmap.reset(CreateDIBSection(screen.get(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, bits,
                                    nullptr, 0));
  }
  if (!bitmap || !*bits) return nullptr;
  GdiFlush();  // GDI must be done with the section before its memory is written
  return bitmap.release();
}

}  // namespace

HBITMAP createBitmap(PngDecoder& decoder) {
  BitmapInfo filled;
  uint32_t stride = 0;
  if (decoder.stage != DecoderStage::Decoded) {
    decoder.lastStatus = kDecoderWrongStage;
    return nullptr;
  }
  if (!bitmapInfoFor(decoder, &filled, &stride)) return nullptr;
  void* bits = nullptr;
  BitmapObject bitmap(newDibSection(filled, &bits));
  if (!bitmap) {
    decoder.lastStatus = kDecoderNoBitmap;
    return nullptr;
  }
  // Whole-row unfiltering and conversion, byte for byte the reference's output.
  if (!fastWritePixels(decoder, static_cast<uint8_t*>(bits), stride)) return nullptr;
  return bitmap.release();  // handed to the caller
}

HBITMAP createBitmapBanded(PngDecoder& decoder) {
  BitmapInfo filled;
  uint32_t stride = 0;
  if (decoder.stage != DecoderStage::Loaded || !bitmapInfoFor(decoder, &filled, &stride)) return nullptr;
  void* bits = nullptr;
  BitmapObject bitmap(newDibSection(filled, &bits));
  if (!bitmap || !decodeBanded(decoder, static_cast<uint8_t*>(bits), stride)) return nullptr;
  return bitmap.release();  // handed to the caller
}

}  // namespace lumio
