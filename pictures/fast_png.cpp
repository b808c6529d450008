// Fast decode and pixel writing: see fast_png.h. Every choice of loop is made once per row
// (filter type) or once per image (filter unit, output form), never per pixel.
#include "pictures/fast_png.h"

#include <cstring>

// SSE2 for the pixel loops: always there on x86-64 and in the player's 32-bit build (built
// with -msse2); a 32-bit build without it compiles them for that extension alone and chooses
// them when the processor has it.
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#define LUMIO_PAETH_SSE2 1
#include <emmintrin.h>
#if defined(__GNUC__) && !defined(__SSE2__)
#define LUMIO_SSE2_TARGET __attribute__((target("sse2")))
#else
#define LUMIO_SSE2_TARGET
#endif
#endif

#include "pictures/fast_inflate.h"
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

#if defined(LUMIO_PAETH_SSE2)
// Paeth for 3- and 4-byte pixels with SSE2, one pixel at a time in 16-bit lanes: the left
// neighbour is the pixel just made, so pixels can't go in parallel, but the bytes of one
// pixel can. The same predictor as paethPredict: start from c, take b where |p - b| is the
// smallest, then a where |p - a| is.
LUMIO_SSE2_TARGET inline __m128i loadPixel3(const uint8_t* p) {
  uint32_t v = 0;
  std::memcpy(&v, p, 3);
  return _mm_cvtsi32_si128(int(v));
}
LUMIO_SSE2_TARGET inline __m128i loadPixel4(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return _mm_cvtsi32_si128(int(v));
}

// Sub, Average and Paeth for 3- and 4-byte pixels with SSE2, one pixel at a time in 16-bit
// lanes (the left neighbour is the pixel just made, so pixels can't go in parallel, but the
// bytes of one pixel can). Paeth is the same predictor as paethPredict: start from c, take b
// where |p - b| is the smallest, then a where |p - a| is. When `dib` is not null the row is
// also written there converted (bytes 0 and 2 swapped: RGB to BGR, RGBA to BGRA) while the
// pixel is still in a register, so the row needs no second pass.
enum class PixelFilter { Sub, Average, Paeth };

// One pixel of a row: x the filtered bytes, a the reconstructed pixel to the left, b the one
// above, c the one above the left one (each 0 where there is none), in 16-bit lanes.
template <PixelFilter Filter>
LUMIO_SSE2_TARGET inline __m128i filterPixel(__m128i x, __m128i a, __m128i b, __m128i c) {
  const __m128i zero = _mm_setzero_si128();
  __m128i v;
  if (Filter == PixelFilter::Sub) {
    v = _mm_add_epi16(x, a);
  } else if (Filter == PixelFilter::Average) {
    v = _mm_add_epi16(x, _mm_srli_epi16(_mm_add_epi16(a, b), 1));
  } else {
    __m128i pa = _mm_sub_epi16(b, c);
    __m128i pb = _mm_sub_epi16(a, c);
    __m128i pc = _mm_add_epi16(pa, pb);
    pa = _mm_max_epi16(pa, _mm_sub_epi16(zero, pa));
    pb = _mm_max_epi16(pb, _mm_sub_epi16(zero, pb));
    pc = _mm_max_epi16(pc, _mm_sub_epi16(zero, pc));
    const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
    const __m128i takeB = _mm_cmpeq_epi16(smallest, pb);
    const __m128i takeA = _mm_cmpeq_epi16(smallest, pa);
    __m128i nearest = _mm_or_si128(_mm_and_si128(takeB, b), _mm_andnot_si128(takeB, c));
    nearest = _mm_or_si128(_mm_and_si128(takeA, a), _mm_andnot_si128(takeA, nearest));
    v = _mm_add_epi16(x, nearest);
  }
  return _mm_and_si128(v, _mm_set1_epi16(0xFF));
}

// A pixel's bytes, and the same with bytes 0 and 2 swapped (RGB to BGR, RGBA to BGRA).
LUMIO_SSE2_TARGET inline int pixelBytes(__m128i a) { return _mm_cvtsi128_si32(_mm_packus_epi16(a, a)); }
LUMIO_SSE2_TARGET inline int swappedPixelBytes(__m128i a) {
  const __m128i s = _mm_shufflelo_epi16(a, _MM_SHUFFLE(3, 0, 1, 2));
  return _mm_cvtsi128_si32(_mm_packus_epi16(s, s));
}
LUMIO_SSE2_TARGET inline __m128i widen(__m128i bytes) { return _mm_unpacklo_epi8(bytes, _mm_setzero_si128()); }

template <unsigned U, PixelFilter Filter, bool Above>
LUMIO_SSE2_TARGET void pixelRowSse2(const uint8_t* in, uint32_t n, const uint8_t* above, uint8_t* out,
                                    uint8_t* dib) {
  const __m128i zero = _mm_setzero_si128();
  __m128i a = zero, c = zero;
  auto step = [&](__m128i x, __m128i b) LUMIO_SSE2_TARGET {
    a = filterPixel<Filter>(x, a, b, c);
    c = b;
  };
  auto row = [&]() LUMIO_SSE2_TARGET { return pixelBytes(a); };
  auto swapped = [&]() LUMIO_SSE2_TARGET { return swappedPixelBytes(a); };
  uint32_t i = 0;
  // Whole 4-byte loads and stores while they stay inside the row; the last pixel of a 3-byte
  // row is read and written with exactly 3 bytes.
  for (; i + 4 <= n; i += U) {
    const __m128i b = Above ? _mm_unpacklo_epi8(loadPixel4(above + i), zero) : zero;
    step(_mm_unpacklo_epi8(loadPixel4(in + i), zero), b);
    const int v = row();
    std::memcpy(out + i, &v, 4);
    if (dib) {
      const int w = swapped();
      std::memcpy(dib + i, &w, 4);
    }
  }
  for (; i + U <= n; i += U) {
    const __m128i b = Above ? _mm_unpacklo_epi8(loadPixel3(above + i), zero) : zero;
    step(_mm_unpacklo_epi8(loadPixel3(in + i), zero), b);
    const int v = row();
    std::memcpy(out + i, &v, U);
    if (dib) {
      const int w = swapped();
      std::memcpy(dib + i, &w, U);
    }
  }
}

// Two consecutive rows at once, for 3- and 4-byte pixels: the second row's pixel i needs the
// first row's pixels i and i - 1, which the first row's chain has just made, so the two
// chains (each waiting on its own left pixel) run side by side instead of one after the
// other. Per pixel exactly the single-row loop's arithmetic. `above` is the row above the
// first (never null here); out1 may be that very buffer: each of its stores covers only the
// pixel whose bytes above have been read already. dib0 and dib1 as pixelRowSse2's dib (both
// null or both set).
template <unsigned U, PixelFilter First, PixelFilter Second>
LUMIO_SSE2_TARGET void pixelRowPairSse2(const uint8_t* in0, const uint8_t* in1, uint32_t n, const uint8_t* above,
                                        uint8_t* out0, uint8_t* out1, uint8_t* dib0, uint8_t* dib1) {
  const __m128i zero = _mm_setzero_si128();
  __m128i a0 = zero, c0 = zero, a1 = zero;
  auto step = [&](__m128i x0, __m128i x1, __m128i b0, uint32_t i, unsigned bytes) LUMIO_SSE2_TARGET {
    const __m128i next0 = filterPixel<First>(x0, a0, b0, c0);
    a1 = filterPixel<Second>(x1, a1, next0, a0);
    c0 = b0;
    a0 = next0;
    const int v0 = pixelBytes(a0), v1 = pixelBytes(a1);
    std::memcpy(out0 + i, &v0, bytes);
    std::memcpy(out1 + i, &v1, U);
    if (dib0) {
      const int w0 = swappedPixelBytes(a0), w1 = swappedPixelBytes(a1);
      std::memcpy(dib0 + i, &w0, bytes);
      std::memcpy(dib1 + i, &w1, bytes);
    }
  };
  uint32_t i = 0;
  for (; i + 4 <= n; i += U)
    step(widen(loadPixel4(in0 + i)), widen(loadPixel4(in1 + i)), widen(loadPixel4(above + i)), i, 4);
  for (; i + U <= n; i += U)
    step(widen(loadPixel3(in0 + i)), widen(loadPixel3(in1 + i)), widen(loadPixel3(above + i)), i, U);
}
#endif

using SubFn = void (*)(const uint8_t*, uint32_t, uint8_t*);
using AboveFn = void (*)(const uint8_t*, uint32_t, const uint8_t*, uint8_t*);
using PixelFn = void (*)(const uint8_t*, uint32_t, const uint8_t*, uint8_t*, uint8_t*);
using PairFn = void (*)(const uint8_t*, const uint8_t*, uint32_t, const uint8_t*, uint8_t*, uint8_t*, uint8_t*,
                        uint8_t*);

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
  // The SSE2 pixel loops (3- and 4-byte pixels, null otherwise), which can also write the row
  // converted into the DIB.
  PixelFn pixelSub;
  PixelFn pixelAverageTop;  // Average without a row above
  PixelFn pixelAverage;
  PixelFn pixelPaeth;
  // Two consecutive rows with a row above, by filter type (pixelFilterIndex) of the first and
  // of the second; null without the pixel loops.
  PairFn pair[3][3];
};

bool haveSse2() {
#if defined(LUMIO_PAETH_SSE2) && defined(__SSE2__)
  return true;
#elif defined(LUMIO_PAETH_SSE2) && defined(__GNUC__)
  return __builtin_cpu_supports("sse2");
#else
  return false;
#endif
}

template <unsigned U>
Unfilter unfilterFor() {
#if defined(LUMIO_PAETH_SSE2)
  using F = PixelFilter;
  if ((U == 3 || U == 4) && haveSse2())
    return {subRow<U>,
            averageRow<U>,
            paethRow<U>,
            pixelRowSse2<U, F::Sub, false>,
            pixelRowSse2<U, F::Average, false>,
            pixelRowSse2<U, F::Average, true>,
            pixelRowSse2<U, F::Paeth, true>,
            {{pixelRowPairSse2<U, F::Sub, F::Sub>, pixelRowPairSse2<U, F::Sub, F::Average>,
              pixelRowPairSse2<U, F::Sub, F::Paeth>},
             {pixelRowPairSse2<U, F::Average, F::Sub>, pixelRowPairSse2<U, F::Average, F::Average>,
              pixelRowPairSse2<U, F::Average, F::Paeth>},
             {pixelRowPairSse2<U, F::Paeth, F::Sub>, pixelRowPairSse2<U, F::Paeth, F::Average>,
              pixelRowPairSse2<U, F::Paeth, F::Paeth>}}};
#endif
  return {subRow<U>, averageRow<U>, paethRow<U>, nullptr, nullptr, nullptr, nullptr, {}};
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
      if (!f.pixelSub) {
        f.sub(in, n, into);
        return into;
      }
      pixel = f.pixelSub;
      break;
    case 2:
      if (!above) return in;
      upRow(in, n, above, into);
      return into;
    case 3:
      if (!f.pixelAverage) {
        f.average(in, n, above, into);
        return into;
      }
      pixel = above ? f.pixelAverage : f.pixelAverageTop;
      break;
    case 4:
      if (!f.pixelPaeth) {
        if (above) f.paeth(in, n, above, into);
        else f.sub(in, n, into);
        return into;
      }
      pixel = above ? f.pixelPaeth : f.pixelSub;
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

bool fastDecode(PngDecoder& decoder) { return decodeWith(decoder, fastInflateIdat); }

bool fastWritePixels(PngDecoder& decoder, uint8_t* pixels, uint32_t stride) {
  RowPlan plan;
  if (!planRows(decoder, pixels, stride, &plan)) return false;
  const OutputFormat& format = plan.format;
  const uint32_t bits = plan.bits;
  const uint32_t fullRow = plan.fullRow;
  const Unfilter unfilter = unfilterForUnit(plan.unit);
  const ConvertFn convert = converterFor(format.conversion, format.dibBitsPerPixel);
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
      if (above && first >= 0 && second >= 0 && unfilter.pair[first][second]) {
        uint8_t* const into1 = into == buffers[0] ? buffers[1] : buffers[0];  // may be `above`
        uint8_t* const out1 = out + stride;
        unfilter.pair[first][second](in + 1, next + 1, fullRow, above, into, into1, swapsInLoop ? out : nullptr,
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
    if (format.dibBitsPerPixel < 8) std::memset(pixels, 0, size_t{stride} * decoder.height);
    uint8_t* work = static_cast<uint8_t*>(decoderAllocate(plan.workRow));
    if (!work) {
      decoderFree(rows);
      return fail(decoder, kDecoderOutOfMemory);
    }
    for (const Adam7Pass& pass : kAdam7Passes) {
      if (!ok || !passPresent(pass, decoder.width, decoder.height)) continue;
      const uint32_t width = passWidth(pass, decoder.width);
      const uint32_t height = passHeight(pass, decoder.height);
      const uint32_t n = static_cast<uint32_t>(rowBytes(width, bits));
      const uint8_t* above = nullptr;  // each pass starts without a row above
      for (uint32_t r = 0; r < height; ++r) {
        uint8_t* into = above == buffers[0] ? buffers[1] : buffers[0];
        bool converted = false;
        const uint8_t* row = unfilterRow(unfilter, in, n, above, into, nullptr, &converted);
        if (!row) {
          ok = false;
          break;
        }
        // Pass 7 rows cover every column: converted straight into the DIB row.
        const size_t y = pass.rowStart + size_t{r} * pass.rowStep;
        if (pass.columnStep == 1) {
          convert(row, width, pixels + y * stride);
        } else {
          convert(row, width, work);
          placePassRow(work, width, format.dibBitsPerPixel, pass, pixels + y * stride);
        }
        above = row;
        in += size_t{n} + 1;
      }
    }
    decoderFree(work);
  }
  decoderFree(rows);
  return ok;
}

}  // namespace lumio
