// Writing a picture as a PNG file (ISO/IEC 15948): 8-bit RGB, not interlaced, one IDAT
// chunk. The compressing is zlib's (static); only the choice of row filters is ours.
#pragma once

#include <cstdint>
#include <vector>

namespace lumio::maker {

// `bgr` holds `height` top-down rows of `stride` bytes, each starting with `width` pixels of
// blue, green, red (a 24-bit DIB's layout). Gives the whole file, or nothing when a size is
// not positive or zlib fails.
std::vector<uint8_t> encodeRgbPng(int32_t width, int32_t height, const uint8_t* bgr, uint32_t stride);

}  // namespace lumio::maker
