// The reference PNG decoder: decode through the bit-by-bit inflater (inflate.h), and the
// plain row loops of writePixels.
//
// Trade: clarity over speed. The whole inflated image is held at once; rows filtered with
// None are read in place, every other row is reconstructed into one of two row buffers.

#include "pictures/png_decoder.h"

#include <cstring>

#include "pictures/inflate.h"
#include "pictures/png_format.h"

namespace lumio {

bool decode(PngDecoder& decoder) { return decodeWith(decoder, inflateIdat); }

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

bool writePixels(PngDecoder& decoder, uint8_t* pixels, uint32_t stride) {
  RowPlan plan;
  if (!planRows(decoder, pixels, stride, &plan)) return false;
  const OutputFormat& format = plan.format;
  const uint32_t bits = plan.bits;
  const uint32_t unit = plan.unit;
  const uint32_t fullRow = plan.fullRow;
  uint8_t* rows = static_cast<uint8_t*>(decoderAllocate(decoder, plan.rowBlock));
  if (!rows) return failStep(decoder, kDecoderOutOfMemory);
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
