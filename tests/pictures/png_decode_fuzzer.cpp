// Fuzz target: the whole computing path of the PNG decoder on any bytes — structure check,
// inflate, unfilter, de-interlace and convert into a DIB-sized buffer. Images whose inflated
// data would exceed 4 MB are skipped after the structure check (their size arithmetic is still
// exercised), so that a run explores decoding instead of allocating.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pictures/png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 22)) return 0;
  using namespace lumio;
  PngDecoder decoder;
  reset(decoder);
  if (loadFromBytes(decoder, data, static_cast<uint32_t>(size))) {
    uint32_t inflated = 0;
    if (!inflatedSize(decoder.width, decoder.height, decoder.colourType, decoder.bitDepth,
                      decoder.interlaceMethod, &inflated)) {
      // Sizes out of bounds: decode must refuse them as out of memory, allocating nothing.
      if (decode(decoder) || decoder.lastStatus != kDecoderOutOfMemory) __builtin_trap();
    } else if (inflated <= (1u << 22) && decode(decoder)) {
      BitmapInfo info;
      uint32_t stride = 0;
      if (bitmapInfoFor(decoder, &info, &stride)) {
        std::vector<uint8_t> pixels(size_t{stride} * decoder.height);
        writePixels(decoder, pixels.data(), stride);
      }
    }
  }
  release(decoder);
  return 0;
}
