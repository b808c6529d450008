// Inflating through a window (fastInflateIdatThrough) the way the banded decode does, for the
// differential tests and the fuzzer: a window of the least size allowed and a sink that takes
// whole units of `unit` bytes, leaving up to unit - 1 (as the row writer leaves part of a
// row). The outcome holds what the sink collected, then on success what it left at the
// window's start: the bytes made, to compare with the reference's.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pictures/fast_inflate.h"
#include "tests/speed/idat_chunks.h"

namespace lumio::speed {

using ThroughInflater = bool (*)(const uint8_t*, uint32_t, uint32_t, uint32_t, const InflateWindow&, uint32_t*);

struct ThroughInflaterEntry {
  const char* name;
  ThroughInflater inflate;
};
inline constexpr ThroughInflaterEntry kThroughInflaters[] = {
    {"through a window", fastInflateIdatThrough},
    {"through a window, 32-bit bit buffer", fastInflateIdatThroughNarrow}};

struct ThroughOutcome {
  bool ok;
  uint32_t written;
  std::vector<uint8_t> bytes;
};

inline ThroughOutcome inflateThrough(ThroughInflater inflate, const IdatLayout& layout, uint32_t outputSize,
                                     size_t unit) {
  struct Collected {
    size_t unit;
    std::vector<uint8_t> bytes;
  } collected{unit, {}};
  auto collect = [](void* context, const uint8_t* bytes, size_t count) -> size_t {
    Collected* c = static_cast<Collected*>(context);
    const size_t taken = count - count % c->unit;
    c->bytes.insert(c->bytes.end(), bytes, bytes + taken);
    return taken;
  };
  std::vector<uint8_t> window(kInflateWindowFloor + unit - 1);
  ThroughOutcome r{false, 0, {}};
  r.ok = inflate(layout.bytes.data(), uint32_t(layout.bytes.size()), layout.firstIdat, outputSize,
                 InflateWindow{window.data(), window.size(), collect, &collected}, &r.written);
  r.bytes = std::move(collected.bytes);
  if (r.ok && r.written >= r.bytes.size())
    r.bytes.insert(r.bytes.end(), window.begin(), window.begin() + (r.written - r.bytes.size()));
  return r;
}

// The through outcome agrees with the reference's (ok, written, the first `written` bytes of
// its output): the same outcome and count, and the bytes handed on are the reference's, all
// of them on success.
inline bool sameThrough(const ThroughOutcome& through, bool refOk, uint32_t refWritten, const uint8_t* refBytes) {
  if (through.ok != refOk || through.written != refWritten) return false;
  if (through.bytes.size() > refWritten || (refOk && through.bytes.size() != refWritten)) return false;
  return std::equal(through.bytes.begin(), through.bytes.end(), refBytes);
}

}  // namespace lumio::speed
