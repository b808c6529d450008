// Whole-file comparison of the reference decode path (decode, writePixels) with the fast one
// (fastDecode, fastWritePixels, with each set of pixel loops): every step's result and
// status, the inflated bytes, the bitmap header and colour table, and every byte of the DIB
// memory (both start from the same pattern, so bytes one path touches and the other leaves
// show up as well). The player's banded route (decodeBanded) must give the whole picture,
// byte for byte, exactly when the two-step route does, with its default band and with the
// smallest, which slides its window every few rows.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "pictures/fast_png.h"
#include "pictures/png_decoder.h"
#include "pictures/png_format.h"

namespace lumio::speed {

// The inflated size the file's header asks for (0 when it has none or it can't be held).
inline uint32_t expectedInflatedSize(const std::vector<uint8_t>& png) {
  if (png.size() < 29) return 0;
  const uint8_t* h = png.data() + 16;
  const uint32_t w = readBigEndian32(h);
  const uint32_t ht = readBigEndian32(h + 4);
  uint32_t size = 0;
  if (!inflatedSize(w, ht, h[9], h[8], h[12], &size)) return 0;
  return size;
}

// Returns null when both paths agree, else what differs. Files whose inflated data or DIB
// would exceed `limit` bytes are only compared up to the structure check.
inline const char* compareDecodersOnce(const uint8_t* data, size_t size, uint32_t limit, PixelLoopSet loops) {
  PngDecoder ref, fast;
  reset(ref);
  reset(fast);
  fast.tuning.loops = loops;
  const bool refLoaded = loadFromBytes(ref, data, uint32_t(size));
  const bool fastLoaded = loadFromBytes(fast, data, uint32_t(size));
  if (refLoaded != fastLoaded || ref.lastStatus != fast.lastStatus) return "structure check";
  if (!refLoaded) return nullptr;

  uint32_t inflated = 0;
  if (inflatedSize(ref.width, ref.height, ref.colourType, ref.bitDepth, ref.interlaceMethod, &inflated) &&
      inflated > limit)
    return nullptr;
  if (uint64_t{ref.width} * ref.height * 4 > limit) return nullptr;

  const char* difference = nullptr;
  bool refWhole = false;  // the two-step route gave the whole picture, into refPixels
  std::vector<uint8_t> refPixels;
  const bool refDecoded = decode(ref);
  const bool fastDecoded = fastDecode(fast);
  if (refDecoded != fastDecoded) {
    difference = "decode result";
  } else if (ref.lastStatus != fast.lastStatus || ref.stage != fast.stage) {
    difference = "decode status or stage";
  } else if (refDecoded && (ref.imageDataSize != fast.imageDataSize ||
                            std::memcmp(ref.imageData, fast.imageData, ref.imageDataSize) != 0)) {
    difference = "inflated image data";
  } else if (refDecoded) {
    BitmapInfo refInfo, fastInfo;
    uint32_t refStride = 0, fastStride = 0;
    const bool refInfoOk = bitmapInfoFor(ref, &refInfo, &refStride);
    const bool fastInfoOk = bitmapInfoFor(fast, &fastInfo, &fastStride);
    if (refInfoOk != fastInfoOk || refStride != fastStride ||
        (refInfoOk && std::memcmp(&refInfo, &fastInfo, sizeof refInfo) != 0)) {
      difference = "bitmap header";
    } else if (refInfoOk) {
      refPixels.assign(size_t{refStride} * ref.height, 0xA5);
      std::vector<uint8_t> fastPixels(refPixels.size(), 0xA5);
      const bool refWritten = writePixels(ref, refPixels.data(), refStride);
      const bool fastWritten = fastWritePixels(fast, fastPixels.data(), fastStride);
      refWhole = refWritten;
      if (refWritten != fastWritten || ref.lastStatus != fast.lastStatus)
        difference = "pixel writing result or status";
      else if (refPixels != fastPixels)
        difference = "DIB pixels";
    }
  }
  release(ref);
  release(fast);
  for (size_t band : {size_t{0}, size_t{1}}) {
    if (difference) break;
    PngDecoder banded;
    reset(banded);
    banded.tuning.loops = loops;
    banded.tuning.bandBytes = static_cast<uint32_t>(band);
    BitmapInfo info;
    uint32_t stride = 0;
    if (loadFromBytes(banded, data, uint32_t(size)) && bitmapInfoFor(banded, &info, &stride)) {
      std::vector<uint8_t> pixels(size_t{stride} * banded.height, 0xA5);
      const bool whole = decodeBanded(banded, pixels.data(), stride);
      if (whole != refWhole)
        difference = "banded route result";
      else if (whole && pixels != refPixels)
        difference = "banded route pixels";
      else if (banded.stage != DecoderStage::Loaded)
        difference = "banded route stage";
    } else if (refWhole) {
      difference = "banded route bitmap header";
    }
    release(banded);
  }
  return difference;
}

// The same for each set of pixel loops the fast path can run on this processor (SSE4.1 and
// SSE2 ones, or SSE2 alone); null when every set agrees with the reference.
inline const char* compareDecoders(const uint8_t* data, size_t size, uint32_t limit) {
  const char* difference = nullptr;
  for (PixelLoopSet set : {PixelLoopSet::Best, PixelLoopSet::Sse2}) {
    difference = compareDecodersOnce(data, size, limit, set);
    if (difference) break;
  }
  return difference;
}

}  // namespace lumio::speed
