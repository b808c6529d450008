// Running the decoder's computing steps on bytes in memory, as the player's shell does:
// reset → loadFromBytes → decode → bitmapInfoFor + writePixels → release.
#pragma once

#include <cstdint>
#include <vector>

#include "pictures/png_decoder.h"

namespace lumio::testing {

enum class FailedStep { None, StructureCheck, Decode, Unfilter };

inline const char* stepName(FailedStep step) {
  switch (step) {
    case FailedStep::None: return "none";
    case FailedStep::StructureCheck: return "structure check";
    case FailedStep::Decode: return "decode";
    case FailedStep::Unfilter: return "unfilter";
  }
  return "?";
}

struct DibResult {
  FailedStep failed = FailedStep::None;
  uint32_t status = 0;
  PngDecoder state{};  // a copy of the state after decode (pointers no longer valid)
  BitmapInfo info{};
  uint32_t stride = 0;
  std::vector<uint8_t> pixels;
};

inline DibResult decodeToDib(const std::vector<uint8_t>& file, uint8_t fill = 0) {
  DibResult result;
  PngDecoder decoder;
  reset(decoder);
  if (!loadFromBytes(decoder, file.data(), static_cast<uint32_t>(file.size()))) {
    result.failed = FailedStep::StructureCheck;
  } else if (!decode(decoder)) {
    result.failed = FailedStep::Decode;
  } else if (!bitmapInfoFor(decoder, &result.info, &result.stride)) {
    result.failed = FailedStep::Unfilter;
  } else {
    result.pixels.assign(size_t{result.stride} * decoder.height, fill);
    if (!writePixels(decoder, result.pixels.data(), result.stride))
      result.failed = FailedStep::Unfilter;
  }
  result.status = decoder.lastStatus;
  result.state = decoder;
  release(decoder);
  return result;
}

// One sample of a packed row: `bits` bits each, first sample in the most significant bits.
inline uint32_t packedSample(const uint8_t* row, uint32_t index, uint32_t bits) {
  const uint32_t bit = index * bits;
  return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

}  // namespace lumio::testing
