// The PNG decoder's computing steps: structure check, decode (size arithmetic, allocation,
// inflate), and unfilter → de-interlace → convert into caller-provided DIB memory.
//
// Trade: clarity over speed. The whole inflated image is held at once; rows filtered with
// None are read in place, every other row is reconstructed into one of two row buffers.
// All size arithmetic is done in 64 bits against kMaxImageBytes before anything is allocated.

#include "pictures/png_decoder.h"

#include <cstring>

#include "pictures/decoder_memory.h"
#include "pictures/inflate.h"
#include "pictures/png_format.h"

namespace lumio {

namespace {

bool fail(PngDecoder& decoder, uint32_t status) {
  decoder.lastStatus = status;
  return false;
}

}  // namespace

// ---- Allocation seam ---------------------------------------------------------------------

namespace {
DecoderAllocator installedAllocator = nullptr;
}

void* decoderAllocate(size_t size) {
  return installedAllocator ? installedAllocator(size) : platformDecoderAllocate(size);
}

void decoderFree(void* block) {
  if (block) platformDecoderFree(block);
}

DecoderAllocator setDecoderAllocator(DecoderAllocator allocator) {
  DecoderAllocator previous = installedAllocator;
  installedAllocator = allocator;
  return previous;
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
    return fail(decoder, kDecoderSourceAttached);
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
    return fail(decoder, kDecoderBadData);

  // The first chunk must be a complete IHDR: length 13 and its 13 data bytes in the file
  // (its CRC may be missing; CRCs are never read).
  constexpr uint32_t kHeaderData = 16, kHeaderLength = 13;
  if (size < kHeaderData + kHeaderLength || readBigEndian32(src + 8) != kHeaderLength ||
      !chunkTypeIs(src + 12, "IHDR"))
    return fail(decoder, kDecoderBadData);
  decoder.header = src + kHeaderData;
  decoder.width = readBigEndian32(decoder.header);
  decoder.height = readBigEndian32(decoder.header + 4);
  if (decoder.width == 0 || decoder.height == 0) return fail(decoder, kDecoderBadData);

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
      return fail(decoder, kDecoderUnsupported);
    }  // else ancillary: skipped
    offset += 12 + length;
  }

  decoder.colourType = decoder.header[9];
  decoder.bitDepth = decoder.header[8];
  decoder.interlaceMethod = decoder.header[12];
  OutputFormat format;
  if (!outputFormatFor(decoder.colourType, decoder.bitDepth, &format) || decoder.header[10] != 0 ||
      decoder.header[11] != 0 || decoder.interlaceMethod > 1)
    return fail(decoder, kDecoderUnsupported);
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

bool decode(PngDecoder& decoder) { return decodeWith(decoder, inflateIdat); }

uint32_t firstIdatOffset(const PngDecoder& decoder) {
  return decoder.firstIdat && decoder.source ? static_cast<uint32_t>(decoder.firstIdat - decoder.source)
                                             : UINT32_MAX;
}

bool decodeWith(PngDecoder& decoder, RawInflater inflate) {
  if (decoder.stage != DecoderStage::Loaded) return fail(decoder, kDecoderWrongStage);
  OutputFormat format;
  uint32_t size = 0;
  uint32_t stride = 0;
  // An image whose inflated data or whose DIB could not be held is refused here, before the
  // inflater spends time on it.
  if (!outputFormatFor(decoder.colourType, decoder.bitDepth, &format) ||
      !inflatedSize(decoder.width, decoder.height, decoder.colourType, decoder.bitDepth,
                    decoder.interlaceMethod, &size) ||
      !dibLayout(decoder.width, decoder.height, format.dibBitsPerPixel, &stride))
    return fail(decoder, kDecoderOutOfMemory);
  decoder.imageDataSize = size;
  decoder.imageData = static_cast<uint8_t*>(decoderAllocate(size));
  if (!decoder.imageData) return fail(decoder, kDecoderOutOfMemory);
  if (!inflateImageDataWith(decoder, inflate)) {
    decoderFree(decoder.imageData);
    decoder.imageData = nullptr;
    return false;
  }
  decoder.stage = DecoderStage::Decoded;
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
  if (decoder.stage != DecoderStage::Decoded) return fail(decoder, kDecoderWrongStage);
  return fillBitmapInfo(decoder, info, stride) || fail(decoder, kDecoderNoBitmap);
}

bool fillBitmapInfo(const PngDecoder& decoder, BitmapInfo* info, uint32_t* stride) {
  OutputFormat format;
  if (!outputFormatFor(decoder.colourType, decoder.bitDepth, &format) ||
      !dibLayout(decoder.width, decoder.height, format.dibBitsPerPixel, stride))
    return false;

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

// ---- Unfilter, convert, de-interlace --------------------------------------------------------

namespace {

uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = p > a ? p - a : a - p;
  const int pb = p > b ? p - b : b - p;
  const int pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);  // a tie goes to the left byte
  if (pb <= pc) return static_cast<uint8_t>(b);
  return static_cast<uint8_t>(c);
}

}  // namespace

const uint8_t* unfilterRow(const uint8_t* filtered, uint32_t n, const uint8_t* previous,
                           uint32_t unit, uint8_t* into) {
  const uint8_t type = filtered[0];
  const uint8_t* in = filtered + 1;
  switch (type) {
    case 0:
      return in;
    case 1:
      for (uint32_t i = 0; i < n; ++i)
        into[i] = static_cast<uint8_t>(in[i] + (i >= unit ? into[i - unit] : 0));
      return into;
    case 2:
      for (uint32_t i = 0; i < n; ++i)
        into[i] = static_cast<uint8_t>(in[i] + (previous ? previous[i] : 0));
      return into;
    case 3:
      for (uint32_t i = 0; i < n; ++i) {
        const unsigned left = i >= unit ? into[i - unit] : 0;
        const unsigned above = previous ? previous[i] : 0;
        into[i] = static_cast<uint8_t>(in[i] + ((left + above) >> 1));  // the sum in 9 bits
      }
      return into;
    case 4:
      for (uint32_t i = 0; i < n; ++i) {
        const int left = i >= unit ? into[i - unit] : 0;
        const int above = previous ? previous[i] : 0;
        const int upperLeft = (previous && i >= unit) ? previous[i - unit] : 0;
        into[i] = static_cast<uint8_t>(in[i] + paeth(left, above, upperLeft));
      }
      return into;
    default:
      return nullptr;
  }
}

namespace {

// Converts `pixels` reconstructed pixels into the DIB form; writes exactly
// ceil(pixels x DIB bits / 8) bytes (for Copy the source and DIB forms are the same).
void convertRow(RowConversion conversion, const uint8_t* in, uint32_t pixels, uint32_t dibBits,
                uint8_t* out) {
  switch (conversion) {
    case RowConversion::Copy:
      std::memcpy(out, in, static_cast<size_t>(rowBytes(pixels, dibBits)));
      break;
    case RowConversion::Expand2To4:
      // Two 2-bit samples per output byte; an odd last pixel leaves the low nibble 0.
      for (uint32_t i = 0; i < pixels; i += 2) {
        const uint32_t high = (in[i >> 2] >> (6 - 2 * (i & 3))) & 3;
        const uint32_t j = i + 1;
        const uint32_t low = j < pixels ? (in[j >> 2] >> (6 - 2 * (j & 3))) & 3 : 0;
        out[i >> 1] = static_cast<uint8_t>(high << 4 | low);
      }
      break;
    case RowConversion::Grey16:
      for (uint32_t i = 0; i < pixels; ++i) out[i] = in[2 * i];
      break;
    case RowConversion::GreyAlpha8:
      for (uint32_t i = 0; i < pixels; ++i) out[i] = in[2 * i];
      break;
    case RowConversion::GreyAlpha16:
      for (uint32_t i = 0; i < pixels; ++i) out[i] = in[4 * i];
      break;
    case RowConversion::Rgb8ToBgr:
      for (uint32_t i = 0; i < pixels; ++i) {
        out[3 * i] = in[3 * i + 2];
        out[3 * i + 1] = in[3 * i + 1];
        out[3 * i + 2] = in[3 * i];
      }
      break;
    case RowConversion::Rgb16ToBgr:
      for (uint32_t i = 0; i < pixels; ++i) {
        out[3 * i] = in[6 * i + 4];
        out[3 * i + 1] = in[6 * i + 2];
        out[3 * i + 2] = in[6 * i];
      }
      break;
    case RowConversion::Rgba8ToBgra:
      for (uint32_t i = 0; i < pixels; ++i) {
        out[4 * i] = in[4 * i + 2];
        out[4 * i + 1] = in[4 * i + 1];
        out[4 * i + 2] = in[4 * i];
        out[4 * i + 3] = in[4 * i + 3];
      }
      break;
    case RowConversion::Rgba16ToBgra:
      for (uint32_t i = 0; i < pixels; ++i) {
        out[4 * i] = in[8 * i + 4];
        out[4 * i + 1] = in[8 * i + 2];
        out[4 * i + 2] = in[8 * i];
        out[4 * i + 3] = in[8 * i + 6];
      }
      break;
  }
}

// Places a converted pass row (`pixels` pixels in DIB form) into its DIB row at columns
// start, start + step, ... Sub-byte forms are combined into the cleared bytes bit by bit,
// first pixel in the most significant bits.
void placePassRow(const uint8_t* work, uint32_t pixels, uint32_t dibBits, const Adam7Pass& pass,
                  uint8_t* row) {
  if (pass.columnStep == 1) {  // pass 7 covers every column
    std::memcpy(row, work, static_cast<size_t>(rowBytes(pixels, dibBits)));
    return;
  }
  if (dibBits >= 8) {
    const uint32_t bytes = dibBits / 8;
    for (uint32_t i = 0; i < pixels; ++i)
      std::memcpy(row + size_t{pass.columnStart + i * pass.columnStep} * bytes, work + size_t{i} * bytes,
                  bytes);
    return;
  }
  const uint32_t perByte = 8 / dibBits;
  const uint32_t mask = (1u << dibBits) - 1;
  for (uint32_t i = 0; i < pixels; ++i) {
    const uint32_t value = (work[i / perByte] >> (8 - dibBits * (i % perByte + 1))) & mask;
    const uint32_t x = pass.columnStart + i * pass.columnStep;
    row[x / perByte] |= static_cast<uint8_t>(value << (8 - dibBits * (x % perByte + 1)));
  }
}

}  // namespace

bool planRows(PngDecoder& decoder, const uint8_t* pixels, uint32_t stride, RowPlan* plan) {
  if (decoder.stage != DecoderStage::Decoded) return fail(decoder, kDecoderWrongStage);
  return planRowsOf(decoder, pixels, stride, plan) || fail(decoder, kDecoderNoBitmap);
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
  uint8_t* work = static_cast<uint8_t*>(decoderAllocate(plan.workRow));
  if (!work) {
    decoderFree(rows);
    fail(decoder, kDecoderOutOfMemory);
  }
  return work;
}

bool writePixels(PngDecoder& decoder, uint8_t* pixels, uint32_t stride) {
  RowPlan plan;
  if (!planRows(decoder, pixels, stride, &plan)) return false;
  const OutputFormat& format = plan.format;
  const uint32_t bits = plan.bits;
  const uint32_t unit = plan.unit;
  const uint32_t fullRow = plan.fullRow;
  uint8_t* rows = static_cast<uint8_t*>(decoderAllocate(plan.rowBlock));
  if (!rows) return fail(decoder, kDecoderOutOfMemory);
  uint8_t* const buffers[2] = {rows, rows + fullRow};
  const uint8_t* in = decoder.imageData;
  bool ok = true;

  if (decoder.interlaceMethod == 0) {
    const uint8_t* previous = nullptr;
    for (uint32_t y = 0; y < decoder.height && ok; ++y) {
      uint8_t* into = previous == buffers[0] ? buffers[1] : buffers[0];
      const uint8_t* row = unfilterRow(in, fullRow, previous, unit, into);
      if (!row) {
        ok = false;
        break;
      }
      convertRow(format.conversion, row, decoder.width, format.dibBitsPerPixel,
                 pixels + size_t{y} * stride);
      previous = row;
      in += size_t{fullRow} + 1;
    }
  } else {
    uint8_t* work = startPassWriting(decoder, plan, pixels, stride, rows);
    if (!work) return false;
    for (const Adam7Pass& pass : kAdam7Passes) {
      if (!ok) break;
      const PassRows shape = passRows(pass, decoder.width, decoder.height, bits);
      const uint8_t* previous = nullptr;  // each pass starts without a row above
      for (uint32_t r = 0; r < shape.height; ++r) {
        uint8_t* into = previous == buffers[0] ? buffers[1] : buffers[0];
        const uint8_t* row = unfilterRow(in, shape.rowBytes, previous, unit, into);
        if (!row) {
          ok = false;
          break;
        }
        convertRow(format.conversion, row, shape.width, format.dibBitsPerPixel, work);
        const size_t y = pass.rowStart + size_t{r} * pass.rowStep;
        placePassRow(work, shape.width, format.dibBitsPerPixel, pass, pixels + y * stride);
        previous = row;
        in += size_t{shape.rowBytes} + 1;
      }
    }
    decoderFree(work);
  }
  decoderFree(rows);
  return ok;
}

}  // namespace lumio
