// Differential fuzzer: the reference inflater and decoder against the fast ones on the same
// input; any difference in outcome, status or output bytes aborts.
//
// An input that starts with the PNG signature is decoded whole both ways (structure check,
// inflate, unfilter and convert), and its IDAT stream is also re-cut into chunks at points
// drawn from a hash of the input (one time in four also cut short) and inflated both ways.
// Any other input is a raw zlib stream with a small header: byte 0 chooses how the chunk run
// ends and the output size's top bits, bytes 1-2 the output size, byte 3 the number of cuts
// (low 3 bits) and of bytes cut off the end of the stream (high 5 bits), then two bytes per
// cut. An input that starts with "ROWS" is a picture's rows: byte 4 chooses the pixel layout
// and Adam7, byte 5's low 6 bits the width (1 to 64), byte 6 and byte 5's top 2 bits the
// height (1 to 1024: tall enough to slide the banded route's window), and the rest are the filtered rows
// (repeated to the size the header needs), stored uncompressed in one IDAT chunk; so every
// filter-type sequence reaches the row loops, whatever the inflater makes of other inputs.
// An input that starts with "LOOP" calls one SSE pixel loop of every set this processor runs
// directly, on wider rows than a picture here has: byte 4 chooses the pixel size (bit 0: 3 or
// 4 bytes), the DIB rows (bit 1), a pair's second row written over the row above (bit 2) and
// the loop (the rest), byte 5 the width (1 to 256 pixels), and the rest gives the first row's
// filtered bytes, the second's and the row above, byte by byte in turn (repeated).
// Every inflate also runs through the banded decode's sliding window, and every picture
// through the banded route (png_diff.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pictures/fast_inflate.h"
#include "pictures/fast_png.h"
#include "pictures/inflate.h"
#include "pictures/png_decoder.h"
#include "pictures/png_format.h"
#include "tests/pictures/png_fixture.h"
#include "tests/speed/idat_chunks.h"
#include "tests/speed/pixel_loop_check.h"
#include "tests/speed/png_diff.h"
#include "tests/speed/through_window.h"

namespace {

using lumio::speed::IdatLayout;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "difference between the reference and the fast path: %s\n", what);
  std::abort();
}

// The reference and the fast inflater (with each bit-buffer width) must agree on the outcome,
// the count of bytes produced and the whole buffer, on failure too: it starts filled with a
// pattern of no zero bytes (so that zeros written where the reference writes nothing show),
// with one byte past its end that none may touch.
void compareInflate(const IdatLayout& layout, uint32_t outputSize, uint8_t salt) {
  std::vector<uint8_t> ref(outputSize + 1);
  for (uint32_t i = 0; i <= outputSize; ++i) ref[i] = uint8_t(((i * 7) ^ salt) | 1);
  std::vector<uint8_t> fast = ref;
  const std::vector<uint8_t> before = ref;
  uint32_t refWritten = 0, fastWritten = 0;
  const uint32_t size = uint32_t(layout.bytes.size());
  bool refOk = lumio::inflateIdat(layout.bytes.data(), size, layout.firstIdat, ref.data(), outputSize,
                                  &refWritten);
  for (lumio::RawInflater inflate : {lumio::fastInflateIdat, lumio::fastInflateIdatNarrow}) {
    fast = before;
    bool fastOk = inflate(layout.bytes.data(), size, layout.firstIdat, fast.data(), outputSize, &fastWritten);
    if (refOk != fastOk) fail(refOk ? "fast inflate failed, reference succeeded" : "fast inflate succeeded, reference failed");
    if (refWritten != fastWritten) fail("bytes written");
    if (ref != fast) fail("output bytes");
    if (fast[outputSize] != before[outputSize]) fail("a byte past the output");
  }
  // Through the banded decode's sliding window, the sink leaving up to a row's worth.
  const size_t unit = 1 + size_t(salt) * 37;
  for (const lumio::speed::ThroughInflaterEntry& f : lumio::speed::kThroughInflaters)
    if (!lumio::speed::sameThrough(lumio::speed::inflateThrough(f.inflate, layout, outputSize, unit), refOk,
                                   refWritten, ref.data()))
      fail(f.name);
}

uint64_t hash(const uint8_t* data, size_t size) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
  return h;
}

void recutPngStream(const uint8_t* data, size_t size) {
  std::vector<uint8_t> png(data, data + size);
  std::vector<uint8_t> stream = lumio::speed::joinedIdat(png);
  uint64_t h = hash(data, size);
  std::vector<size_t> cuts;
  unsigned n = unsigned(h & 7);
  for (unsigned i = 0; i < n; ++i) {
    h = h * 6364136223846793005ull + 1442695040888963407ull;
    cuts.push_back(size_t(h >> 33));
  }
  uint32_t outputSize = lumio::speed::expectedInflatedSize(png);
  if (outputSize > (1u << 22)) outputSize = 1u << 22;
  // One time in four the stream is cut short: the rest reads as zero bits.
  size_t keep = stream.size();
  if (((h >> 40) & 3) == 0 && keep > 0) keep = size_t(h >> 44) % keep;
  IdatLayout layout = lumio::speed::layOutIdat(stream.data(), keep, cuts, int((h >> 20) & 3));
  compareInflate(layout, outputSize, uint8_t(h >> 24));
}

void rawStream(const uint8_t* data, size_t size) {
  if (size < 4) return;
  int ending = data[0] & 3;
  uint32_t outputSize = uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t((data[0] >> 2) & 3) << 16;
  unsigned n = data[3] & 7;
  size_t drop = data[3] >> 3;  // bytes cut off the end of the stream
  size_t at = 4;
  std::vector<size_t> cuts;
  for (unsigned i = 0; i < n && at + 2 <= size; ++i, at += 2) cuts.push_back(size_t(data[at]) | size_t(data[at + 1]) << 8);
  size_t length = size - at;
  length -= drop < length ? drop : length;
  IdatLayout layout = lumio::speed::layOutIdat(data + at, length, cuts, ending);
  compareInflate(layout, outputSize, data[3]);
  // The end of the data is where bit-buffer refills differ most from a byte-at-a-time
  // reader: every shorter ending within the last 16 bytes is compared as well.
  for (size_t k = 1; k <= 16 && k <= length; ++k)
    compareInflate(lumio::speed::layOutIdat(data + at, length - k, cuts, ending), outputSize, uint8_t(k));
}

void pictureRows(const uint8_t* data, size_t size) {
  if (size < 8) return;
  struct Layout {
    uint8_t colourType, bitDepth;
  };
  static const Layout kLayouts[] = {{2, 8}, {6, 8}, {4, 16}, {2, 16}, {6, 16}, {0, 8},
                                    {0, 1}, {0, 2}, {0, 4}, {3, 8}, {3, 2}, {4, 8}};
  const Layout& l = kLayouts[(data[4] & 0x7F) % (sizeof kLayouts / sizeof kLayouts[0])];
  const uint8_t interlace = data[4] >> 7;
  const uint32_t width = 1 + data[5] % 64, height = 1 + (data[6] | uint32_t(data[5] >> 6) << 8);
  uint32_t needed = 0;
  if (!lumio::inflatedSize(width, height, l.colourType, l.bitDepth, interlace, &needed)) return;
  lumio::testing::Bytes rows(needed);
  for (uint32_t i = 0; i < needed; ++i) rows[i] = data[7 + i % (size - 7)];
  const lumio::testing::Bytes palette(3 * 256, 0x42);
  const lumio::testing::Bytes png =
      lumio::testing::simplePng(width, height, l.bitDepth, l.colourType, rows, interlace, &palette);
  const char* difference = lumio::speed::compareDecoders(png.data(), png.size(), 1u << 22);
  if (difference) fail(difference);
}

void pixelLoopCall(const uint8_t* data, size_t size) {
  if (size < 7) return;
  const unsigned unit = data[4] & 1 ? 4 : 3;
  const bool withDib = (data[4] & 2) != 0;
  const int call = (data[4] >> 3) % lumio::speed::kPixelLoopCalls;
  const bool overAbove = (data[4] & 4) != 0 && lumio::speed::isPairCall(call);
  const uint32_t n = (1u + data[5]) * unit;
  const uint8_t* body = data + 6;
  const size_t length = size - 6;
  std::vector<uint8_t> in0(n), in1(n), above(n);
  for (uint32_t i = 0; i < n; ++i) {
    in0[i] = body[(3 * size_t{i}) % length];
    in1[i] = body[(3 * size_t{i} + 1) % length];
    above[i] = body[(3 * size_t{i} + 2) % length];
  }
  for (const lumio::speed::RunnableLoops& set : lumio::speed::runnablePixelLoopSets()) {
    lumio::PixelLoops loops;
    if (!set.loops(unit, &loops)) fail("no pixel loops for 3 or 4 bytes");
    const char* difference = lumio::speed::checkPixelLoopCall(loops, unit, call, in0.data(), in1.data(),
                                                               above.data(), n, withDib, overAbove);
    if (difference) fail(difference);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 8 && std::memcmp(data, lumio::kPngSignature, 8) == 0) {
    const char* difference = lumio::speed::compareDecoders(data, size, 1u << 22);
    if (difference) fail(difference);
    recutPngStream(data, size);
  } else if (size >= 4 && std::memcmp(data, "ROWS", 4) == 0) {
    pictureRows(data, size);
  } else if (size >= 4 && std::memcmp(data, "LOOP", 4) == 0) {
    pixelLoopCall(data, size);
  } else {
    rawStream(data, size);
  }
  return 0;
}
