// The PNG decoder's shared steps: structure check, size arithmetic, the one allocation of
// the inflated image, the output form, the DIB header and the row plan.
//
// All size arithmetic is done in 64 bits against kMaxImageBytes before anything is allocated.

#include "pictures/png_steps.h"

#include <cstring>

#include "pictures/decoder_memory.h"
#include "pictures/png_format.h"

namespace lumio {

const char* decoderStatusText(uint32_t status) {
  switch (status) {
    case kDecoderOk: return "decoded";
    case kDecoderOutOfMemory: return "out of memory, or the picture is too large to hold";
    case kDecoderSourceAttached: return "the decoder already holds a picture";
    case kDecoderBadData: return "not a PNG file, or a damaged one";
    case kDecoderUnsupported: return "a PNG of a kind the decoder does not read";
    case kDecoderWrongStage: return "a decoding step called out of order";
    case kDecoderNoBitmap: return "the bitmap cannot be created";
    default: return nullptr;
  }
}

// ---- Allocation seam ---------------------------------------------------------------------

void* decoderAllocate(const PngDecoder& decoder, size_t size) {
  return decoder.tuning.allocate ? decoder.tuning.allocate(size) : platformDecoderAllocate(size);
}

void decoderFree(void* block) {
  if (block) platformDecoderFree(block);
}

// ---- Lifecycle ------------------------------------------------------------------------------

void reset(PngDecoder& decoder) { decoder = PngDecoder{}; }

void release(PngDecoder& decoder) {
  if (decoder.stage == DecoderStage::Decoded && decoder.imageData) decoderFree(decoder.imageData);
  if (decoder.sourceKind == kSourceOwned && decoder.source)
    decoderFree(const_cast<uint8_t*>(decoder.source));
  reset(decoder);
}

bool loadFromBytes(PngDecoder& decoder, const uint8_t* bytes, uint32_t size) {
  if (decoder.stage != DecoderStage::Empty || decoder.sourceKind != kSourceNone)
    return failStep(decoder, kDecoderSourceAttached);
  decoder.source = bytes;
  decoder.sourceSize = size;
  decoder.sourceKind = kSourceResource;
  if (!checkStructure(decoder)) {
    decoder.sourceKind = kSourceNone;
    return false;
  }
  decoder.stage = DecoderStage::Loaded;
  return true;
}

// ---- Structure check ------------------------------------------------------------------------

bool checkStructure(PngDecoder& decoder) {
  decoder.chunkCursor = nullptr;
  decoder.header = nullptr;
  decoder.firstIdat = nullptr;
  decoder.palette = nullptr;
  decoder.paletteCount = 0;
  decoder.lastStatus = kDecoderOk;

  const uint8_t* src = decoder.source;
  const uint32_t size = decoder.sourceSize;
  if (!src || size < 16 || std::memcmp(src, kPngSignature, 8) != 0)
    return failStep(decoder, kDecoderBadData);

  // The first chunk must be a complete IHDR: length 13 and its 13 data bytes in the file
  // (its CRC may be missing; CRCs are never read).
  constexpr uint32_t kHeaderData = 16, kHeaderLength = 13;
  if (size < kHeaderData + kHeaderLength || readBigEndian32(src + 8) != kHeaderLength ||
      !chunkTypeIs(src + 12, "IHDR"))
    return failStep(decoder, kDecoderBadData);
  decoder.header = src + kHeaderData;
  decoder.width = readBigEndian32(decoder.header);
  decoder.height = readBigEndian32(decoder.header + 4);
  if (decoder.width == 0 || decoder.height == 0) return failStep(decoder, kDecoderBadData);

  // The walk ends without error when fewer than 12 bytes remain or a chunk's data and CRC
  // would run past the end of the file; IEND does not end it.
  uint32_t offset = kHeaderData + kHeaderLength + 4;
  while (offset <= size && size - offset >= 12) {
    const uint8_t* chunk = src + offset;
    decoder.chunkCursor = chunk;
    const uint32_t length = readBigEndian32(chunk);
    const uint8_t* type = chunk + 4;
    if (length > size - offset - 12) break;
    if (chunkTypeIs(type, "PLTE")) {
      if (!decoder.palette) {
        decoder.palette = chunk + 8;
        decoder.paletteCount = length / 3;
      }
    } else if (chunkTypeIs(type, "IDAT")) {
      if (!decoder.firstIdat) decoder.firstIdat = chunk;
    } else if (chunkTypeIs(type, "IHDR") || chunkTypeIs(type, "IEND")) {
      // nothing
    } else if ((type[0] & 0x20) == 0) {
      // Critical by the chunk naming rule: bit 5 of the first byte clear (an upper-case
      // letter). Not knowing it, the picture can't be shown correctly.
      return failStep(decoder, kDecoderUnsupported);
    }  // else ancillary: skipped
    offset += 12 + length;
  }

  decoder.colourType = decoder.header[9];
  decoder.bitDepth = decoder.header[8];
  decoder.interlaceMethod = decoder.header[12];
  OutputFormat format;
  if (!outputFormatFor(decoder.colourType, decoder.bitDepth, &format) || decoder.header[10] != 0 ||
      decoder.header[11] != 0 || decoder.interlaceMethod > 1)
    return failStep(decoder, kDecoderUnsupported);
  return true;
}

// ---- Decode -------------------------------------------------------------------------------

bool inflatedSize(uint32_t width, uint32_t height, uint8_t colourType, uint8_t bitDepth,
                  uint8_t interlaceMethod, uint32_t* size) {
  const uint32_t bits = bitsPerPixel(colourType, bitDepth);
  if (bits == 0 || width == 0 || height == 0) return false;
  uint64_t total = 0;
  // Each term is checked against the limit before it is multiplied or added, so nothing
  // overflows 64 bits: row bytes < 2^36, and (row bytes + 1) x height is only formed when
  // row bytes + 1 <= kMaxImageBytes / height.
  auto addRows = [&](uint64_t pixels, uint64_t rows) {
    const uint64_t perRow = rowBytes(pixels, bits) + 1;
    if (perRow > kMaxImageBytes / rows) return false;
    total += perRow * rows;
    return total <= kMaxImageBytes;
  };
  if (interlaceMethod == 0) {
    if (!addRows(width, height)) return false;
  } else {
    for (const Adam7Pass& pass : kAdam7Passes)
      if (passPresent(pass, width, height) &&
          !addRows(passWidth(pass, width), passHeight(pass, height)))
        return false;
  }
  *size = static_cast<uint32_t>(total);
  return true;
}

uint32_t firstIdatOffset(const PngDecoder& decoder) {
  return decoder.firstIdat && decoder.source ? static_cast<uint32_t>(decoder.firstIdat - decoder.source)
                                             : UINT32_MAX;
}

bool decodeWith(PngDecoder& decoder, RawInflater inflate) {
  if (decoder.stage != DecoderStage::Loaded) return failStep(decoder, kDecoderWrongStage);
  OutputFormat format;
  uint32_t size = 0;
  uint32_t stride = 0;
  // An image whose inflated data or whose DIB could not be held is refused here, before the
  // inflater spends time on it.
  if (!outputFormatFor(decoder.colourType, decoder.bitDepth, &format) ||
      !inflatedSize(decoder.width, decoder.height, decoder.colourType, decoder.bitDepth,
                    decoder.interlaceMethod, &size) ||
      !dibLayout(decoder.width, decoder.height, format.dibBitsPerPixel, &stride))
    return failStep(decoder, kDecoderOutOfMemory);
  decoder.imageDataSize = size;
  decoder.imageData = static_cast<uint8_t*>(decoderAllocate(decoder, size));
  if (!decoder.imageData) return failStep(decoder, kDecoderOutOfMemory);
  if (!inflateImageDataWith(decoder, inflate)) {
    decoderFree(decoder.imageData);
    decoder.imageData = nullptr;
    return false;
  }
  decoder.stage = DecoderStage::Decoded;
  return true;
}

bool inflateImageDataWith(PngDecoder& decoder, RawInflater inflate) {
  decoder.lastStatus = kDecoderBadData;
  uint32_t written = 0;
  if (!inflate(decoder.source, decoder.sourceSize, firstIdatOffset(decoder), decoder.imageData,
               decoder.imageDataSize, &written))
    return false;
  // A stream may end before the buffer is full; zero the rest so the picture does not depend
  // on what the heap held.
  if (written < decoder.imageDataSize)
    std::memset(decoder.imageData + written, 0, decoder.imageDataSize - written);
  decoder.lastStatus = kDecoderOk;
  return true;
}

// ---- Output form ----------------------------------------------------------------------------

bool outputFormatFor(uint8_t colourType, uint8_t bitDepth, OutputFormat* format) {
  using C = RowConversion;
  using T = ColourTable;
  OutputFormat f{};
  // The key below is only unique for depths under 100: without this, grey at depth 208 would
  // pass as truecolour 8 and truecolour at depth 101 as indexed 1.
  if (bitDepth > 16) return false;
  switch (colourType * 100 + bitDepth) {
    case 1: f = {1, T::GreyRamp, 2, C::Copy}; break;
    case 2: f = {4, T::GreyRamp, 4, C::Expand2To4}; break;
    case 4: f = {4, T::GreyRamp, 16, C::Copy}; break;
    case 8: f = {8, T::GreyRamp, 256, C::Copy}; break;
    case 16: f = {8, T::GreyRamp, 256, C::Grey16}; break;
    case 208: f = {24, T::None, 0, C::Rgb8ToBgr}; break;
    case 216: f = {24, T::None, 0, C::Rgb16ToBgr}; break;
    case 301: f = {1, T::Palette, 0, C::Copy}; break;
    case 302: f = {4, T::Palette, 0, C::Expand2To4}; break;
    case 304: f = {4, T::Palette, 0, C::Copy}; break;
    case 308: f = {8, T::Palette, 0, C::Copy}; break;
    case 408: f = {8, T::GreyRamp, 256, C::GreyAlpha8}; break;
    case 416: f = {8, T::GreyRamp, 256, C::GreyAlpha16}; break;
    case 608: f = {32, T::None, 0, C::Rgba8ToBgra}; break;
    case 616: f = {32, T::None, 0, C::Rgba16ToBgra}; break;
    default: return false;
  }
  *format = f;
  return true;
}

bool bitmapInfoFor(PngDecoder& decoder, BitmapInfo* info, uint32_t* stride) {
  if (decoder.stage == DecoderStage::Empty) return failStep(decoder, kDecoderWrongStage);
  OutputFormat format;
  if (!outputFormatFor(decoder.colourType, decoder.bitDepth, &format) ||
      !dibLayout(decoder.width, decoder.height, format.dibBitsPerPixel, stride))
    return failStep(decoder, kDecoderNoBitmap);

  std::memset(info, 0, sizeof *info);
  BitmapHeader& h = info->header;
  h.biSize = sizeof(BitmapHeader);
  h.biWidth = static_cast<int32_t>(decoder.width);
  h.biHeight = -static_cast<int32_t>(decoder.height);  // top-down
  h.biPlanes = 1;
  h.biBitCount = format.dibBitsPerPixel;
  h.biCompression = 0;  // BI_RGB

  if (format.table == ColourTable::GreyRamp) {
    h.biClrUsed = format.rampEntries;
    for (uint32_t i = 0; i < format.rampEntries; ++i) {
      const uint8_t v = static_cast<uint8_t>(i * 255 / (format.rampEntries - 1u));
      info->colours[i][0] = info->colours[i][1] = info->colours[i][2] = v;
    }
  } else if (format.table == ColourTable::Palette) {
    // biClrUsed 0: the table has 2^bits entries. Entries PLTE does not supply stay black
    // (0, 0, 0, 0); a PLTE longer than the table gives only its first entries.
    const uint32_t tableSize = 1u << format.dibBitsPerPixel;
    const uint32_t count = decoder.paletteCount < tableSize ? decoder.paletteCount : tableSize;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* rgb = decoder.palette + 3 * i;
      info->colours[i][0] = rgb[2];
      info->colours[i][1] = rgb[1];
      info->colours[i][2] = rgb[0];
    }
  }
  return true;
}

bool planRows(PngDecoder& decoder, const uint8_t* pixels, uint32_t stride, RowPlan* plan) {
  if (decoder.stage != DecoderStage::Decoded) return failStep(decoder, kDecoderWrongStage);
  return planRowsOf(decoder, pixels, stride, plan) || failStep(decoder, kDecoderNoBitmap);
}

bool planRowsOf(const PngDecoder& decoder, const uint8_t* pixels, uint32_t stride, RowPlan* plan) {
  OutputFormat format;
  uint32_t needed = 0;
  if (!outputFormatFor(decoder.colourType, decoder.bitDepth, &format) ||
      !dibLayout(decoder.width, decoder.height, format.dibBitsPerPixel, &needed) ||
      stride < needed || !pixels)
    return false;
  plan->format = format;
  plan->bits = bitsPerPixel(decoder.colourType, decoder.bitDepth);
  plan->unit = filterUnit(plan->bits);
  // decode has bounded the inflated data, so a full row fits in 32 bits.
  plan->fullRow = static_cast<uint32_t>(rowBytes(decoder.width, plan->bits));
  plan->rowBlock = (size_t{plan->fullRow} * 2 + 16 + 7) / 8 * 8;
  plan->workRow = size_t{stride} + 16;
  return true;
}

uint8_t* startPassWriting(PngDecoder& decoder, const RowPlan& plan, uint8_t* pixels, uint32_t stride, uint8_t* rows) {
  if (plan.format.dibBitsPerPixel < 8) std::memset(pixels, 0, size_t{stride} * decoder.height);
  uint8_t* work = static_cast<uint8_t*>(decoderAllocate(decoder, plan.workRow));
  if (!work) {
    decoderFree(rows);
    failStep(decoder, kDecoderOutOfMemory);
  }
  return work;
}

}  // namespace lumio
