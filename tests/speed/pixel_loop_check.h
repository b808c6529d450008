// The fast path's SSE pixel loops (pictures/fast_pixel_loops.h) checked one call at a time
// against the filters written out byte by byte from the standard's definitions: every byte of
// the row buffers and DIB rows they write, and guard bytes on both sides of each that none
// may touch (a DIB row is written to exactly its pixels' bytes). A pair's second row buffer
// can be the row above the first, as the fast path passes it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pictures/fast_pixel_loops.h"
#include "pictures/instruction_sets.h"

namespace lumio::speed {

// Sub (1), Up (2), Average (3) or Paeth (4) on one row of n bytes with `unit`-byte pixels; `above`
// null for a row without one.
inline void referencePixelRow(int type, unsigned unit, const uint8_t* in, uint32_t n, const uint8_t* above,
                              uint8_t* out) {
  for (uint32_t i = 0; i < n; ++i) {
    const int a = i >= unit ? out[i - unit] : 0;
    const int b = above ? above[i] : 0;
    const int c = above && i >= unit ? above[i - unit] : 0;
    int predictor = a;
    if (type == 2) {
      predictor = b;
    } else if (type == 3) {
      predictor = (a + b) / 2;
    } else if (type == 4) {
      const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    }
    out[i] = uint8_t(in[i] + predictor);
  }
}

struct RunnableLoops {
  const char* name;
  bool (*loops)(uint32_t unit, PixelLoops* loops);
};

// The sets this processor can run: SSE2, and SSE4.1 where it has it.
inline std::vector<RunnableLoops> runnablePixelLoopSets() {
  std::vector<RunnableLoops> sets;
  const CpuidWords processor = processorCpuid();
  if (choosePixelLoops(processor, false) == PixelLoopChoice::Sse2) sets.push_back({"SSE2", sse2PixelLoops});
  if (choosePixelLoops(processor, true) == PixelLoopChoice::Sse41) sets.push_back({"SSE4.1", sse41PixelLoops});
  return sets;
}

// What one call does: a single-row loop (Sub, Average without and with a row above, Paeth,
// Up) or a pair (kPairs + 3 x first + second, each of Sub, Average, Paeth); with or without
// the DIB rows; a pair's second row written over the row above or elsewhere.
enum PixelLoopCall : int { kSub, kAverageTop, kAverage, kPaeth, kPairs, kUp = kPairs + 9, kPixelLoopCalls };
inline bool isPairCall(int call) { return call >= kPairs && call < kUp; }

// Runs `call` of `loops` on rows of n bytes (in0, in1 and above hold at least n each) and
// compares; null when every byte is right, else what differs. `above` is never null (the
// loops that take none are given null).
inline const char* checkPixelLoopCall(const PixelLoops& loops, unsigned unit, int call, const uint8_t* in0,
                                      const uint8_t* in1, const uint8_t* above, uint32_t n, bool withDib,
                                      bool overAbove) {
  constexpr uint32_t kGuard = 32;
  constexpr uint8_t kUntouched = 0xA5;
  static const int kTypes[3] = {1, 3, 4};
  if (n > (1u << 24)) return "a row longer than the check takes";
  const bool pair = isPairCall(call);
  // Expected rows and DIB rows (bytes 0 and 2 of every pixel swapped).
  std::vector<uint8_t> want0(n), want1(n);
  if (!pair) {
    const int type = call == kSub ? 1 : call == kPaeth ? 4 : call == kUp ? 2 : 3;
    referencePixelRow(type, unit, in0, n, call == kAverageTop || call == kSub ? nullptr : above, want0.data());
  } else {
    referencePixelRow(kTypes[(call - kPairs) / 3], unit, in0, n, above, want0.data());
    referencePixelRow(kTypes[(call - kPairs) % 3], unit, in1, n, want0.data(), want1.data());
  }
  auto swappedRow = [&](const std::vector<uint8_t>& row) {
    std::vector<uint8_t> s = row;
    for (uint32_t i = 0; i + unit <= n; i += unit) {
      s[i] = row[i + 2];
      s[i + 2] = row[i];
    }
    return s;
  };
  // Every buffer with guard bytes on both sides. Appended piece by piece rather than copied
  // into the middle of a filled vector: GCC 14's 32-bit build could not see that the copy's
  // length is bounded by the row check above and refused the memcpy.
  auto guarded = [&](const uint8_t* from) {
    std::vector<uint8_t> g(kGuard, kUntouched);
    if (from)
      g.insert(g.end(), from, from + n);
    else
      g.insert(g.end(), n, kUntouched);
    g.insert(g.end(), kGuard, kUntouched);
    return g;
  };
  std::vector<uint8_t> aboveBuffer = guarded(above), out0 = guarded(nullptr), out1 = guarded(nullptr);
  std::vector<uint8_t> dib0 = guarded(nullptr), dib1 = guarded(nullptr);
  uint8_t* const aboveAt = aboveBuffer.data() + kGuard;
  uint8_t* const out1At = overAbove ? aboveAt : out1.data() + kGuard;
  uint8_t* const dib0At = withDib ? dib0.data() + kGuard : nullptr;
  uint8_t* const dib1At = withDib ? dib1.data() + kGuard : nullptr;
  switch (call) {
    case kSub: loops.sub(in0, n, aboveAt, out0.data() + kGuard, dib0At); break;
    case kAverageTop: loops.averageTop(in0, n, nullptr, out0.data() + kGuard, dib0At); break;
    case kAverage: loops.average(in0, n, aboveAt, out0.data() + kGuard, dib0At); break;
    case kPaeth: loops.paeth(in0, n, aboveAt, out0.data() + kGuard, dib0At); break;
    case kUp: loops.up(in0, n, aboveAt, out0.data() + kGuard, dib0At); break;
    default:
      loops.pair[(call - kPairs) / 3][(call - kPairs) % 3](in0, in1, n, aboveAt, out0.data() + kGuard, out1At,
                                                            dib0At, dib1At);
      break;
  }
  const std::vector<uint8_t> untouched(size_t{n} + kGuard, kUntouched);
  auto same = [&](const std::vector<uint8_t>& buffer, const std::vector<uint8_t>* want) {
    return std::memcmp(buffer.data(), untouched.data(), kGuard) == 0 &&
           std::memcmp(buffer.data() + kGuard + n, untouched.data(), kGuard) == 0 &&
           std::memcmp(buffer.data() + kGuard, want ? want->data() : untouched.data(), n) == 0;
  };
  const std::vector<uint8_t> wantDib0 = swappedRow(want0), wantDib1 = swappedRow(want1);
  const std::vector<uint8_t> aboveWant(above, above + n);
  if (!same(out0, &want0)) return "first row";
  if (!same(dib0, withDib ? &wantDib0 : nullptr)) return "first DIB row";
  if (pair && !same(overAbove ? aboveBuffer : out1, &want1)) return "second row";
  if (!same(dib1, pair && withDib ? &wantDib1 : nullptr)) return "second DIB row";
  if ((!pair || overAbove) && !same(out1, nullptr)) return "a row buffer it was not given";
  if (!overAbove && !same(aboveBuffer, &aboveWant)) return "the row above";
  return nullptr;
}

}  // namespace lumio::speed
