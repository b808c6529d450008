// Test helpers shared by the differential tests, the fuzzer and the benchmark: laying a
// zlib stream out over IDAT chunks, and pulling the IDAT stream back out of a PNG file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pictures/png_format.h"

namespace lumio::speed {

inline void putBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

inline void putChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t length) {
  putBigEndian32(out, uint32_t(length));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + length);
  putBigEndian32(out, 0);  // CRC: never checked
}

// A source holding `stream` cut into IDAT chunks at the given offsets (sorted or not, repeats
// give zero-length chunks). firstIdat receives the offset of the first chunk. `ending`
// chooses what follows: 0 an IEND chunk, 1 nothing (the source ends right after the last
// CRC), 2 the last chunk cut short (its declared length runs past the source), 3 a non-IDAT
// chunk followed by one more IDAT that must never be read.
struct IdatLayout {
  std::vector<uint8_t> bytes;
  uint32_t firstIdat = 0;
};

inline IdatLayout layOutIdat(const uint8_t* stream, size_t size, std::vector<size_t> cuts, int ending) {
  IdatLayout layout;
  layout.bytes.assign(kPngSignature, kPngSignature + 8);
  layout.firstIdat = uint32_t(layout.bytes.size());
  for (size_t& c : cuts) c = size ? c % (size + 1) : 0;
  std::vector<size_t> sorted = cuts;
  for (size_t i = 1; i < sorted.size(); ++i)  // insertion sort: a handful of cuts
    for (size_t j = i; j > 0 && sorted[j - 1] > sorted[j]; --j) std::swap(sorted[j - 1], sorted[j]);
  size_t at = 0;
  for (size_t c : sorted) {
    putChunk(layout.bytes, "IDAT", stream + at, c - at);
    at = c;
  }
  if (ending == 2 && size - at > 0) {
    // Declares the whole rest but holds only half of it: the reader must stop before it.
    putBigEndian32(layout.bytes, uint32_t(size - at));
    layout.bytes.insert(layout.bytes.end(), {'I', 'D', 'A', 'T'});
    layout.bytes.insert(layout.bytes.end(), stream + at, stream + at + (size - at) / 2);
    return layout;
  }
  putChunk(layout.bytes, "IDAT", stream + at, size - at);
  if (ending == 0) {
    putChunk(layout.bytes, "IEND", nullptr, 0);
  } else if (ending == 3) {
    putChunk(layout.bytes, "tEXt", reinterpret_cast<const uint8_t*>("k\0v"), 3);
    static const uint8_t kMore[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    putChunk(layout.bytes, "IDAT", kMore, 4);
  }
  return layout;
}

// The data of a PNG file's first run of consecutive IDAT chunks, joined (for peers that want
// one zlib buffer). Empty when there is none.
inline std::vector<uint8_t> joinedIdat(const std::vector<uint8_t>& png) {
  std::vector<uint8_t> out;
  size_t at = 8;
  bool inRun = false;
  while (png.size() >= 12 && at <= png.size() - 12) {
    const uint8_t* p = png.data() + at;
    const uint32_t length = readBigEndian32(p);
    if (length > png.size() - at - 12) break;
    bool idat = std::memcmp(p + 4, "IDAT", 4) == 0;
    if (idat) {
      out.insert(out.end(), p + 8, p + 8 + length);
      inRun = true;
    } else if (inRun) {
      break;
    }
    at += 12 + size_t(length);
  }
  return out;
}

}  // namespace lumio::speed
