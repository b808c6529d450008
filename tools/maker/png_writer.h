// Writing a picture as a PNG file (ISO/IEC 15948): 8-bit RGB, not interlaced, one IDAT
// chunk. The compressing is zlib's (static); only the choice of row filters is ours.
//
// Made for the player's start-up, where inflating is most of a small picture's decoding:
// a photograph gains little from compression (about half its size) and its literals cost
// the most to inflate, so it is kept in stored blocks, unfiltered, and decodes at copying
// speed. Pictures that compress well (flat areas, screenshots, drawings: to a quarter or
// less) are kept compressed; long matches inflate fast.
#pragma once

#include <cstdint>
#include <vector>

namespace lumio::maker {

// `bgr` holds `height` top-down rows of `stride` bytes, each starting with `width` pixels of
// blue, green, red (a 24-bit DIB's layout). Gives the whole file, or nothing when a size is
// not positive or zlib fails.
// Compressed when zlib's best makes the filtered rows a quarter of their size or less.
constexpr unsigned kCompressedAtMostOneIn = 4;
std::vector<uint8_t> encodeRgbPng(int32_t width, int32_t height, const uint8_t* bgr, uint32_t stride);

}  // namespace lumio::maker
