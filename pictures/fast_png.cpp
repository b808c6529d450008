// Fast decode and pixel writing: see fast_png.h. Every choice of loop is made once per row
// (filter type) or once per image (filter unit, output form), never per pixel.
#include "pictures/fast_png.h"

#include <cstring>

// The SSE pixel loops (fast_pixel_loops.h): SSE2 is always there on x86-64 and in the
// player's 32-bit build (built with -msse2); a 32-bit build without it chooses them when the
// processor has it. The SSE4.1 ones are chosen when the processor has that.
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#define LUMIO_PIXEL_LOOPS 1
#endif

#include "pictures/fast_inflate.h"
#include "pictures/fast_pixel_loops.h"
#include "pictures/png_format.h"

namespace lumio {

namespace {

bool fail(PngDecoder& decoder, uint32_t status) {
  decoder.lastStatus = status;
  return false;
}

// ---- Unfiltering --------------------------------------------------------------------------
//
// Each filter has one loop per filter unit (1, 2, 3, 4, 6, 8 bytes: template argument U), so
// the left neighbour is a constant offset and the compiler can keep U lanes in flight.
// A row with no row above (first row of the image or of a pass) needs no loads from above:
// Up is then the row itself (read in place, like None), Paeth is Sub, and Average halves the
// left byte only.

template <unsigned U>
void subRow(const uint8_t* in, uint32_t n, uint8_t* out) {
  uint32_t i = 0;
  for (; i < U && i < n; ++i) out[i] = in[i];
  for (; i < n; ++i) out[i] = uint8_t(in[i] + out[i - U]);
}

void upRow(const uint8_t* in, uint32_t n, const uint8_t* above, uint8_t* out) {
  for (uint32_t i = 0; i < n; ++i) out[i] = uint8_t(in[i] + above[i]);
}

template <unsigned U>
void averageRow(const uint8_t* in, uint32_t n, const uint8_t* above, uint8_t* out) {
  uint32_t i = 0;
  if (above) {
    for (; i < U && i < n; ++i) out[i] = uint8_t(in[i] + (above[i] >> 1));
    for (; i < n; ++i) out[i] = uint8_t(in[i] + ((unsigned(out[i - U]) + above[i]) >> 1));
  } else {
    for (; i < U && i < n; ++i) out[i] = in[i];
    for (; i < n; ++i) out[i] = uint8_t(in[i] + (out[i - U] >> 1));
  }
}

// Paeth predictor without branches: with p = a + b - c, |p - a| = |b - c|, |p - b| = |a - c|
// and |p - c| = |a + b - 2c|; ties go to a, then to b, as the standard orders them. The
// selects compile to conditional moves.
inline uint8_t paethPredict(int a, int b, int c) {
  int pa = b - c;
  int pb = a - c;
  int pc = pa + pb;
  pa = pa < 0 ? -pa : pa;
  pb = pb < 0 ? -pb : pb;
  pc = pc < 0 ? -pc : pc;
  int bc = pb <= pc ? b : c;
  return uint8_t((pa <= pb && pa <= pc) ? a : bc);
}

template <unsigned U>
void paethRow(const uint8_t* in, uint32_t n, const uint8_t* above, uint8_t* out) {
  uint32_t i = 0;
  // The first unit has no left neighbour: the predictor is the byte above.
  for (; i < U && i < n; ++i) out[i] = uint8_t(in[i] + above[i]);
  for (; i < n; ++i) out[i] = uint8_t(in[i] + paethPredict(out[i - U], above[i], above[i - U]));
}


using SubFn = void (*)(const uint8_t*, uint32_t, uint8_t*);
using AboveFn = void (*)(const uint8_t*, uint32_t, const uint8_t*, uint8_t*);

// Index into Unfilter::pair of a filter type made by a pixel loop (Sub, Average, Paeth); -1
// for the others.
inline int pixelFilterIndex(uint8_t type) {
  switch (type) {
    case 1: return 0;
    case 3: return 1;
    case 4: return 2;
    default: return -1;
  }
}

struct Unfilter {
  SubFn sub;
  AboveFn average;
  AboveFn paeth;
  // The SSE pixel loops (3- and 4-byte pixels, all null otherwise), which can also write the
  // row converted into the DIB; pair is indexed by pixelFilterIndex of both rows.
  PixelLoops pixel;
};

PixelLoopSet installedLoopSet = PixelLoopSet::Best;

bool haveSse2() {
#if defined(LUMIO_PIXEL_LOOPS) && defined(__SSE2__)
  return true;
#elif defined(LUMIO_PIXEL_LOOPS) && defined(__GNUC__)
  return __builtin_cpu_supports("sse2");
#else
  return false;
#endif
}

bool haveSse41() {
#if defined(LUMIO_PIXEL_LOOPS) && defined(__GNUC__)
  return __builtin_cpu_supports("sse4.1");
#else
  return false;
#endif
}

// The best pixel loops the processor (and the installed PixelLoopSet) allows for this unit.
bool pixelLoopsFor(uint32_t unit, PixelLoops* loops) {
#if defined(LUMIO_PIXEL_LOOPS)
  if (installedLoopSet == PixelLoopSet::Best && haveSse41() && sse41PixelLoops(unit, loops)) return true;
  return haveSse2() && sse2PixelLoops(unit, loops);
#else
  (void)unit;
  (void)loops;
  return false;
#endif
}

template <unsigned U>
Unfilter unfilterFor() {
  Unfilter f{subRow<U>, averageRow<U>, paethRow<U>, {}};
  if ((U == 3 || U == 4) && !pixelLoopsFor(U, &f.pixel)) f.pixel = PixelLoops{};
  return f;
}

Unfilter unfilterForUnit(uint32_t unit) {
  switch (unit) {
    case 1: return unfilterFor<1>();
    case 2: return unfilterFor<2>();
    case 3: return unfilterFor<3>();
    case 4: return unfilterFor<4>();
    case 6: return unfilterFor<6>();
    default: return unfilterFor<8>();
  }
}

// Reconstructs one row (filter byte at `filtered`, n bytes after it); null for a filter type
// above 4. Returns the row in place for None (and Up without a row above), else `into`.
// `dib` (may be null) is where a pixel loop may write the converted row; *converted tells
// whether it did.
inline const uint8_t* unfilterRow(const Unfilter& f, const uint8_t* filtered, uint32_t n,
                                  const uint8_t* above, uint8_t* into, uint8_t* dib, bool* converted) {
  const uint8_t* in = filtered + 1;
  *converted = false;
  PixelFn pixel = nullptr;
  switch (filtered[0]) {
    case 0: return in;
    case 1:
      if (!f.pixel.sub) {
        f.sub(in, n, into);
        return into;
      }
      pixel = f.pixel.sub;
      break;
    case 2:
      if (!above) return in;
      upRow(in, n, above, into);
      return into;
    case 3:
      if (!f.pixel.average) {
        f.average(in, n, above, into);
        return into;
      }
      pixel = above ? f.pixel.average : f.pixel.averageTop;
      break;
    case 4:
      if (!f.pixel.paeth) {
        if (above) f.paeth(in, n, above, into);
        else f.sub(in, n, into);
        return into;
      }
      pixel = above ? f.pixel.paeth : f.pixel.sub;
      break;
    default: return nullptr;
  }
  pixel(in, n, above, into, dib);
  *converted = dib != nullptr;
  return into;
}

// ---- Conversion into the DIB forms ----------------------------------------------------------
//
// One loop per output form; each writes exactly ceil(pixels x DIB bits / 8) bytes, as the
// reference does (the DIB's row padding is never touched).

using ConvertFn = void (*)(const uint8_t* in, uint32_t pixels, uint8_t* out);

template <unsigned Bits>
void copyRow(const uint8_t* in, uint32_t pixels, uint8_t* out) {
  std::memcpy(out, in, size_t(rowBytes(pixels, Bits)));
}

// Two 2-bit samples become one byte of two 4-bit indices; an odd last pixel leaves the low
// nibble 0. A table turns each input byte (four samples) into two output bytes.
struct Expand2To4Table {
  uint8_t pair[256][2];
  constexpr Expand2To4Table() : pair() {
    for (unsigned v = 0; v < 256; ++v) {
      pair[v][0] = uint8_t(((v >> 6) & 3) << 4 | ((v >> 4) & 3));
      pair[v][1] = uint8_t(((v >> 2) & 3) << 4 | (v & 3));
    }
  }
};
constexpr Expand2To4Table kExpand2To4;

void expand2To4Row(const uint8_t* in, uint32_t pixels, uint8_t* out) {
  const uint32_t whole = pixels / 4;
  for (uint32_t i = 0; i < whole; ++i) {
    out[2 * i] = kExpand2To4.pair[in[i]][0];
    out[2 * i + 1] = kExpand2To4.pair[in[i]][1];
  }
  switch (pixels & 3) {
    case 1: out[2 * whole] = uint8_t(kExpand2To4.pair[in[whole]][0] & 0xF0); break;
    case 2: out[2 * whole] = kExpand2To4.pair[in[whole]][0]; break;
    case 3:
      out[2 * whole] = kExpand2To4.pair[in[whole]][0];
      out[2 * whole + 1] = uint8_t(kExpand2To4.pair[in[whole]][1] & 0xF0);
      break;
    default: break;
  }
}

template <unsigned Step>
void pickByteRow(const uint8_t* in, uint32_t pixels, uint8_t* out) {
  for (uint32_t i = 0; i < pixels; ++i) out[i] = in[Step * i];
}

void rgb8Row(const uint8_t* in, uint32_t pixels, uint8_t* out) {
  for (uint32_t i = 0; i < pixels; ++i, in += 3, out += 3) {
    const uint8_t r = in[0], g = in[1], b = in[2];
    out[0] = b;
    out[1] = g;
    out[2] = r;
  }
}

void rgb16Row(const uint8_t* in, uint32_t pixels, uint8_t* out) {
  for (uint32_t i = 0; i < pixels; ++i, in += 6, out += 3) {
    out[0] = in[4];
    out[1] = in[2];
    out[2] = in[0];
  }
}

// Whole 32-bit pixels: swap bytes 0 and 2, keep 1 and 3 (the same on either byte order).
void rgba8Row(const uint8_t* in, uint32_t pixels, uint8_t* out) {
  for (uint32_t i = 0; i < pixels; ++i) {
    uint32_t v;
    std::memcpy(&v, in + 4 * i, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = (v & 0x00FF00FFu) | ((v >> 16) & 0xFF00u) | ((v & 0xFF00u) << 16);
#else
    v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
#endif
    std::memcpy(out + 4 * i, &v, 4);
  }
}

void rgba16Row(const uint8_t* in, uint32_t pixels, uint8_t* out) {
  for (uint32_t i = 0; i < pixels; ++i, in += 8, out += 4) {
    out[0] = in[4];
    out[1] = in[2];
    out[2] = in[0];
    out[3] = in[6];
  }
}

ConvertFn converterFor(RowConversion conversion, uint32_t dibBits) {
  switch (conversion) {
    case RowConversion::Copy:
      return dibBits == 1 ? copyRow<1> : dibBits == 4 ? copyRow<4> : copyRow<8>;
    case RowConversion::Expand2To4: return expand2To4Row;
    case RowConversion::Grey16: return pickByteRow<2>;
    case RowConversion::GreyAlpha8: return pickByteRow<2>;
    case RowConversion::GreyAlpha16: return pickByteRow<4>;
    case RowConversion::Rgb8ToBgr: return rgb8Row;
    case RowConversion::Rgb16ToBgr: return rgb16Row;
    case RowConversion::Rgba8ToBgra: return rgba8Row;
    case RowConversion::Rgba16ToBgra: return rgba16Row;
  }
  return copyRow<8>;
}

// ---- Adam7 placement ----------------------------------------------------------------------

template <unsigned Bytes>
void placeWhole(const uint8_t* work, uint32_t pixels, uint32_t start, uint32_t step, uint8_t* row) {
  uint8_t* at = row + size_t{start} * Bytes;
  const size_t advance = size_t{step} * Bytes;
  for (uint32_t i = 0; i < pixels; ++i, at += advance, work += Bytes) std::memcpy(at, work, Bytes);
}

// Sub-byte forms: pixels are combined into the cleared DIB bytes bit by bit, first pixel in
// the most significant bits.
void placeBits(const uint8_t* work, uint32_t pixels, uint32_t dibBits, uint32_t start, uint32_t step,
               uint8_t* row) {
  const uint32_t perByte = 8 / dibBits;
  const uint32_t mask = (1u << dibBits) - 1;
  for (uint32_t i = 0; i < pixels; ++i) {
    const uint32_t value = (work[i / perByte] >> (8 - dibBits * (i % perByte + 1))) & mask;
    const uint32_t x = start + i * step;
    row[x / perByte] |= uint8_t(value << (8 - dibBits * (x % perByte + 1)));
  }
}

void placePassRow(const uint8_t* work, uint32_t pixels, uint32_t dibBits, const Adam7Pass& pass, uint8_t* row) {
  if (pass.columnStep == 1) {  // pass 7 covers every column: its rows are copied whole
    std::memcpy(row, work, size_t(rowBytes(pixels, dibBits)));
    return;
  }
  switch (dibBits) {
    case 8: placeWhole<1>(work, pixels, pass.columnStart, pass.columnStep, row); break;
    case 24: placeWhole<3>(work, pixels, pass.columnStart, pass.columnStep, row); break;
    case 32: placeWhole<4>(work, pixels, pass.columnStart, pass.columnStep, row); break;
    default: placeBits(work, pixels, dibBits, pass.columnStart, pass.columnStep, row); break;
  }
}

}  // namespace

PixelLoopSet setPixelLoopSet(PixelLoopSet set) {
  const PixelLoopSet previous = installedLoopSet;
  installedLoopSet = set;
  return previous;
}

bool fastDecode(PngDecoder& decoder) { return decodeWith(decoder, fastInflateIdat); }

bool fastWritePixels(PngDecoder& decoder, uint8_t* pixels, uint32_t stride) {
  RowPlan plan;
  if (!planRows(decoder, pixels, stride, &plan)) return false;
  const OutputFormat& format = plan.format;
  const uint32_t bits = plan.bits;
  const uint32_t fullRow = plan.fullRow;
  const Unfilter unfilter = unfilterForUnit(plan.unit);
  ConvertFn convert = converterFor(format.conversion, format.dibBitsPerPixel);
  if (format.conversion == RowConversion::Rgb8ToBgr && unfilter.pixel.swapRgb) convert = unfilter.pixel.swapRgb;
  uint8_t* rows = static_cast<uint8_t*>(decoderAllocate(plan.rowBlock));
  if (!rows) return fail(decoder, kDecoderOutOfMemory);
  uint8_t* const buffers[2] = {rows, rows + fullRow};
  const uint8_t* in = decoder.imageData;
  bool ok = true;

  if (decoder.interlaceMethod == 0) {
    const uint8_t* above = nullptr;
    uint8_t* out = pixels;
    // 8-bit RGB and RGBA rows made by a pixel loop are converted by it on the way.
    const bool swapsInLoop = format.conversion == RowConversion::Rgb8ToBgr ||
                             format.conversion == RowConversion::Rgba8ToBgra;
    for (uint32_t y = 0; y < decoder.height; ++y, out += stride) {
      uint8_t* into = above == buffers[0] ? buffers[1] : buffers[0];
      // Two rows in a row made by the pixel loops go together (a bad filter type in either
      // leaves them to the single-row path, which fails at that row as the reference does).
      const uint8_t* const next = in + size_t{fullRow} + 1;
      const int first = pixelFilterIndex(in[0]);
      const int second = y + 1 < decoder.height ? pixelFilterIndex(next[0]) : -1;
      if (above && first >= 0 && second >= 0 && unfilter.pixel.pair[first][second]) {
        uint8_t* const into1 = into == buffers[0] ? buffers[1] : buffers[0];  // may be `above`
        uint8_t* const out1 = out + stride;
        unfilter.pixel.pair[first][second](in + 1, next + 1, fullRow, above, into, into1, swapsInLoop ? out : nullptr,
                                     swapsInLoop ? out1 : nullptr);
        if (!swapsInLoop) {
          convert(into, decoder.width, out);
          convert(into1, decoder.width, out1);
        }
        above = into1;
        in = next + size_t{fullRow} + 1;
        ++y;
        out = out1;
        continue;
      }
      bool converted = false;
      const uint8_t* row = unfilterRow(unfilter, in, fullRow, above, into, swapsInLoop ? out : nullptr, &converted);
      if (!row) {
        ok = false;
        break;
      }
      if (!converted) convert(row, decoder.width, out);
      above = row;
      in += size_t{fullRow} + 1;
    }
  } else {
    uint8_t* work = startPassWriting(decoder, plan, pixels, stride, rows);
    if (!work) return false;
    for (const Adam7Pass& pass : kAdam7Passes) {
      if (!ok) break;
      const PassRows shape = passRows(pass, decoder.width, decoder.height, bits);
      const uint8_t* above = nullptr;  // each pass starts without a row above
      for (uint32_t r = 0; r < shape.height; ++r) {
        uint8_t* into = above == buffers[0] ? buffers[1] : buffers[0];
        bool converted = false;
        const uint8_t* row = unfilterRow(unfilter, in, shape.rowBytes, above, into, nullptr, &converted);
        if (!row) {
          ok = false;
          break;
        }
        // Pass 7 rows cover every column: converted straight into the DIB row.
        const size_t y = pass.rowStart + size_t{r} * pass.rowStep;
        if (pass.columnStep == 1) {
          convert(row, shape.width, pixels + y * stride);
        } else {
          convert(row, shape.width, work);
          placePassRow(work, shape.width, format.dibBitsPerPixel, pass, pixels + y * stride);
        }
        above = row;
        in += size_t{shape.rowBytes} + 1;
      }
    }
    decoderFree(work);
  }
  decoderFree(rows);
  return ok;
}

}  // namespace lumio
