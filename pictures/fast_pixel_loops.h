// The fast path's pixel loops for 3- and 4-byte pixels (Sub, Average and Paeth, one row or two
// consecutive rows at a time, and Up, each optionally writing the row converted into the DIB),
// built twice from one source (fast_pixel_loops.inc): for SSE2, the baseline of both builds,
// and for SSE4.1, chosen at run time when the processor has it. Both give exactly the same
// bytes.
// Internal to fast_png.cpp.
#pragma once

#include <cstdint>

namespace lumio {

// One row: filtered bytes, row bytes, the row above (null where the loop has none), the row
// buffer to write, the DIB row to write converted (or null).
using PixelFn = void (*)(const uint8_t*, uint32_t, const uint8_t*, uint8_t*, uint8_t*);
// Two consecutive rows: both rows' filtered bytes, row bytes, the row above the first, both
// row buffers (the second may be the row above's), both DIB rows (both null or both set).
using PairFn = void (*)(const uint8_t*, const uint8_t*, uint32_t, const uint8_t*, uint8_t*, uint8_t*, uint8_t*,
                        uint8_t*);

struct PixelLoops {
  PixelFn sub;
  PixelFn averageTop;  // Average without a row above
  PixelFn average;
  PixelFn paeth;
  PixelFn up;          // Up with a row above (without one the row is read in place)
  PairFn pair[3][3];   // by filter of the first and of the second row: Sub, Average, Paeth
  // 8-bit RGB pixels to BGR (the 3-byte unit's conversion), exactly 3 x pixels bytes; null in
  // the SSE2 set, whose caller keeps its own loop.
  void (*swapRgb)(const uint8_t* in, uint32_t pixels, uint8_t* out);
};

// The loops for a filter unit of 3 or 4 bytes; false for other units (or on a processor
// without the extension, which the caller checks first).
bool sse2PixelLoops(uint32_t unit, PixelLoops* loops);
bool sse41PixelLoops(uint32_t unit, PixelLoops* loops);

}  // namespace lumio
