// Fast decode and pixel writing: see fast_png.h. Every choice of loop is made once per row
// (filter type) or once per image (filter unit, output form), never per pixel.
#include "pictures/fast_png.h"

#include <cstring>

// The SSE pixel loops (fast_pixel_loops.h), chosen by what the processor has
// (instruction_sets.h): SSE2 is there on x86-64 and on every processor running a current
// Windows; the SSE4.1 ones where the processor has that.
#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#define LUMIO_PIXEL_LOOPS 1
#endif

#include "pictures/fast_inflate.h"
#include "pictures/fast_pixel_loops.h"
#include "pictures/instruction_sets.h"
#include "pictures/png_format.h"

namespace lumio {

namespace {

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

// The best pixel loops the processor (and the decoder's PixelLoopSet) allows for this unit.
bool pixelLoopsFor(PixelLoopSet set, uint32_t unit, PixelLoops* loops) {
#if defined(LUMIO_PIXEL_LOOPS)
  // Asked once per process: the processor does not change while it runs.
  static const CpuidWords processor = processorCpuid();
  switch (choosePixelLoops(processor, set == PixelLoopSet::Best)) {
    case PixelLoopChoice::Sse41: return sse41PixelLoops(unit, loops);
    case PixelLoopChoice::Sse2: return sse2PixelLoops(unit, loops);
    case PixelLoopChoice::Plain: break;
  }
  return false;
#else
  (void)set;
  (void)unit;
  (void)loops;
  return false;
#endif
}

template <unsigned U>
Unfilter unfilterFor(PixelLoopSet set) {
  Unfilter f{subRow<U>, averageRow<U>, paethRow<U>, {}};
  if ((U == 3 || U == 4) && !pixelLoopsFor(set, U, &f.pixel)) f.pixel = PixelLoops{};
  return f;
}

Unfilter unfilterForUnit(PixelLoopSet set, uint32_t unit) {
  switch (unit) {
    case 1: return unfilterFor<1>(set);
    case 2: return unfilterFor<2>(set);
    case 3: return unfilterFor<3>(set);
    case 4: return unfilterFor<4>(set);
    case 6: return unfilterFor<6>(set);
    default: return unfilterFor<8>(set);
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
      if (!f.pixel.up) {
        upRow(in, n, above, into);
        return into;
      }
      pixel = f.pixel.up;
      break;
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

bool fastDecode(PngDecoder& decoder) { return decodeWith(decoder, fastInflateIdat); }

namespace {

// Unfilters, converts and places the image's rows as their filtered bytes come: all at once
// (fastWritePixels) or a band at a time (decodeBanded). Each row's outcome does not depend on
// how the bytes were cut: a row is only written once it is there whole.
class RowWriter {
 public:
  // rows: the two row buffers (planRows' row block); work: the Adam7 work row (interlaced only).
  RowWriter(const PngDecoder& decoder, const RowPlan& plan, uint8_t* pixels, uint32_t stride, uint8_t* rows,
            uint8_t* work)
      : decoder_(decoder),
        plan_(plan),
        pixels_(pixels),
        stride_(stride),
        work_(work),
        unfilter_(unfilterForUnit(decoder.tuning.loops, plan.unit)),
        convert_(converterFor(plan.format.conversion, plan.format.dibBitsPerPixel)),
        // 8-bit RGB and RGBA rows made by a pixel loop are converted by it on the way.
        swapsInLoop_(decoder.interlaceMethod == 0 && (plan.format.conversion == RowConversion::Rgb8ToBgr ||
                                                       plan.format.conversion == RowConversion::Rgba8ToBgra)),
        buffers_{rows, rows + plan.fullRow} {
    if (plan.format.conversion == RowConversion::Rgb8ToBgr && unfilter_.pixel.swapRgb) convert_ = unfilter_.pixel.swapRgb;
    if (decoder.interlaceMethod == 0) {
      shape_ = PassRows{decoder.width, decoder.height, plan.fullRow};
    } else {
      pass_ = -1;
      nextPass();
    }
  }

  bool failed() const { return failed_; }
  bool finished() const { return finished_; }

  // Writes the whole rows at the front of `bytes` (a row's filter byte, then its bytes);
  // returns the bytes they took. After a bad filter type, or once every row is written, the
  // bytes are taken and nothing more is written.
  size_t take(const uint8_t* bytes, size_t count) {
    const uint8_t* const begin = bytes;
    while (!finished_ && !failed_) {
      const size_t row = size_t{shape_.rowBytes} + 1;
      if (count - size_t(bytes - begin) < row) break;
      const size_t rowsThere = (count - size_t(bytes - begin)) / row;
      bytes = decoder_.interlaceMethod == 0 ? imageRows(bytes, rowsThere) : passRow(bytes);
    }
    if (finished_ || failed_) return count;
    // A row read in place (None, Up with no row above) is kept while its bytes are still ours.
    if (above_ && above_ != buffers_[0] && above_ != buffers_[1]) {
      std::memcpy(buffers_[0], above_, shape_.rowBytes);
      above_ = buffers_[0];
    }
    return size_t(bytes - begin);
  }

 private:
  // Up to `available` rows of a non-interlaced image; returns where the next row starts.
  const uint8_t* imageRows(const uint8_t* in, size_t available) {
    const uint32_t fullRow = plan_.fullRow;
    const PngDecoder& d = decoder_;
    for (; available > 0 && y_ < d.height; --available) {
      uint8_t* out = pixels_ + size_t{y_} * stride_;
      uint8_t* into = above_ == buffers_[0] ? buffers_[1] : buffers_[0];
      // Two rows in a row made by the pixel loops go together (a bad filter type in either
      // leaves them to the single-row path, which fails at that row as the reference does).
      const uint8_t* const next = in + size_t{fullRow} + 1;
      const int first = pixelFilterIndex(in[0]);
      const int second = available >= 2 && y_ + 1 < d.height ? pixelFilterIndex(next[0]) : -1;
      if (above_ && first >= 0 && second >= 0 && unfilter_.pixel.pair[first][second]) {
        uint8_t* const into1 = into == buffers_[0] ? buffers_[1] : buffers_[0];  // may be `above`
        uint8_t* const out1 = out + stride_;
        unfilter_.pixel.pair[first][second](in + 1, next + 1, fullRow, above_, into, into1,
                                            swapsInLoop_ ? out : nullptr, swapsInLoop_ ? out1 : nullptr);
        if (!swapsInLoop_) {
          convert_(into, d.width, out);
          convert_(into1, d.width, out1);
        }
        above_ = into1;
        in = next + size_t{fullRow} + 1;
        y_ += 2;
        --available;
        continue;
      }
      bool converted = false;
      const uint8_t* row = unfilterRow(unfilter_, in, fullRow, above_, into, swapsInLoop_ ? out : nullptr, &converted);
      if (!row) {
        failed_ = true;
        return in;
      }
      if (!converted) convert_(row, d.width, out);
      above_ = row;
      in = next;
      ++y_;
    }
    if (y_ >= d.height) finished_ = true;
    return in;
  }

  // One row of the current Adam7 pass; returns where the next row starts.
  const uint8_t* passRow(const uint8_t* in) {
    uint8_t* into = above_ == buffers_[0] ? buffers_[1] : buffers_[0];
    bool converted = false;
    const uint8_t* row = unfilterRow(unfilter_, in, shape_.rowBytes, above_, into, nullptr, &converted);
    if (!row) {
      failed_ = true;
      return in;
    }
    // Pass 7 rows cover every column: converted straight into the DIB row.
    const Adam7Pass& pass = kAdam7Passes[pass_];
    uint8_t* const dibRow = pixels_ + (pass.rowStart + size_t{y_} * pass.rowStep) * stride_;
    if (pass.columnStep == 1) {
      convert_(row, shape_.width, dibRow);
    } else {
      convert_(row, shape_.width, work_);
      placePassRow(work_, shape_.width, plan_.format.dibBitsPerPixel, pass, dibRow);
    }
    above_ = row;
    const uint8_t* const next = in + size_t{shape_.rowBytes} + 1;
    if (++y_ == shape_.height) nextPass();
    return next;
  }

  // Moves to the next pass that has rows; each pass starts without a row above.
  void nextPass() {
    y_ = 0;
    above_ = nullptr;
    while (++pass_ < 7) {
      shape_ = passRows(kAdam7Passes[pass_], decoder_.width, decoder_.height, plan_.bits);
      if (shape_.height != 0) return;
    }
    finished_ = true;
  }

  const PngDecoder& decoder_;
  const RowPlan& plan_;
  uint8_t* const pixels_;
  const uint32_t stride_;
  uint8_t* const work_;
  const Unfilter unfilter_;
  ConvertFn convert_;
  const bool swapsInLoop_;
  uint8_t* const buffers_[2];
  PassRows shape_;               // the rows being written: the image's, or the current pass's
  int pass_ = 0;                 // Adam7 pass (0-6)
  uint32_t y_ = 0;               // next row of the image or of the pass
  const uint8_t* above_ = nullptr;  // the reconstructed row above, null at a pass's start
  bool failed_ = false;
  bool finished_ = false;
};

}  // namespace

bool fastWritePixels(PngDecoder& decoder, uint8_t* pixels, uint32_t stride) {
  RowPlan plan;
  if (!planRows(decoder, pixels, stride, &plan)) return false;
  uint8_t* rows = static_cast<uint8_t*>(decoderAllocate(decoder, plan.rowBlock));
  if (!rows) return failStep(decoder, kDecoderOutOfMemory);
  uint8_t* work = nullptr;
  if (decoder.interlaceMethod != 0) {
    work = startPassWriting(decoder, plan, pixels, stride, rows);
    if (!work) return false;
  }
  bool ok;
  {
    RowWriter writer(decoder, plan, pixels, stride, rows, work);
    writer.take(decoder.imageData, decoder.imageDataSize);
    ok = !writer.failed();
  }
  decoderFree(work);
  decoderFree(rows);
  return ok;
}

namespace {

struct BandSink {
  RowWriter* writer;
  size_t taken;  // bytes taken in all
};

size_t takeBand(void* context, const uint8_t* bytes, size_t count) {
  BandSink* sink = static_cast<BandSink*>(context);
  const size_t taken = sink->writer->take(bytes, count);
  sink->taken += taken;
  return taken;
}

}  // namespace

bool decodeBanded(PngDecoder& decoder, uint8_t* pixels, uint32_t stride) {
  if (decoder.stage != DecoderStage::Loaded) return failStep(decoder, kDecoderWrongStage);
  // planRowsOf checks the output form and the DIB's layout; the statuses only say why the
  // two-step route is needed.
  uint32_t size = 0;
  RowPlan plan;
  if (!inflatedSize(decoder.width, decoder.height, decoder.colourType, decoder.bitDepth, decoder.interlaceMethod,
                    &size))
    return failStep(decoder, kDecoderOutOfMemory);
  if (!planRowsOf(decoder, pixels, stride, &plan)) return failStep(decoder, kDecoderNoBitmap);

  // The window: room for the band, for the most the row writer leaves (less than a row) and
  // for the inflater's history; or the whole image data when that is smaller.
  const size_t row = size_t{plan.fullRow} + 1;
  const size_t bandBytes = decoder.tuning.bandBytes ? decoder.tuning.bandBytes : kDefaultBandBytes;
  size_t windowSize = kInflateWindowFloor + row + (row > bandBytes ? row : bandBytes);
  if (size < windowSize) windowSize = size > kInflateWindowFloor ? size : kInflateWindowFloor;
  uint8_t* window = static_cast<uint8_t*>(decoderAllocate(decoder, windowSize));
  if (!window) return failStep(decoder, kDecoderOutOfMemory);
  uint8_t* rows = static_cast<uint8_t*>(decoderAllocate(decoder, plan.rowBlock));
  if (!rows) {
    decoderFree(window);
    return failStep(decoder, kDecoderOutOfMemory);
  }
  uint8_t* work = nullptr;
  if (decoder.interlaceMethod != 0 && !(work = startPassWriting(decoder, plan, pixels, stride, rows))) {
    decoderFree(window);
    return false;  // the row block is freed
  }

  bool ok;
  {
    RowWriter writer(decoder, plan, pixels, stride, rows, work);
    BandSink sink{&writer, 0};
    uint32_t written = 0;
    ok = fastInflateIdatThrough(decoder.source, decoder.sourceSize, firstIdatOffset(decoder), size,
                                InflateWindow{window, windowSize, takeBand, &sink}, &written);
    if (!ok) decoder.lastStatus = kDecoderBadData;
    // A stream that ends early leaves the rest of the image data zero, as decode does: the
    // bytes the writer left, then zeros, a window at a time.
    size_t held = ok ? written - sink.taken : 0;
    size_t zeros = ok ? size - written : 0;
    while (ok && !writer.finished() && !writer.failed() && zeros != 0) {
      const size_t n = zeros < windowSize - held ? zeros : windowSize - held;
      std::memset(window + held, 0, n);
      held += n;
      zeros -= n;
      const size_t taken = writer.take(window, held);
      std::memmove(window, window + taken, held - taken);
      held -= taken;
    }
    ok = ok && writer.finished() && !writer.failed();
  }
  decoderFree(work);
  decoderFree(rows);
  decoderFree(window);
  if (ok) decoder.lastStatus = kDecoderOk;
  return ok;
}

}  // namespace lumio
