// Fuzz target: any bytes as a transparent PNG to lay on a backdrop. Flattening must never
// read or write outside the picture, and a picture it gives has every row it announces.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tools/maker/picture_flattening.h"

using namespace lumio::maker;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FlatPicture flat;
  if (flattenPng(std::vector<uint8_t>(data, data + size), Backdrop{51, 102, 153}, &flat)) {
    if (flat.stride % 4 != 0 || flat.stride < size_t{flat.width} * 3 || flat.bgr.size() != size_t{flat.stride} * flat.height)
      std::abort();
  } else if (!flat.bgr.empty()) {
    std::abort();
  }
  return 0;
}
