// Writing a picture as a baseline JPEG file (JFIF), with stb_image_write's encoder: the form
// that suits a fitted photograph, a tenth of its PNG or less at no visible loss. The same
// pixels give the same bytes on every run.
#pragma once

#include <cstdint>
#include <vector>

namespace lumio::maker {

// High enough that the chroma is kept at full resolution (the encoder halves it at 90 and
// below) and that a photograph's error stays below what the eye sees at the size shown.
constexpr int kJpegQuality = 92;

// `bgr` as for encodeRgbPng: `height` top-down rows of `stride` bytes, blue, green, red.
// Gives the whole file, or nothing when a size is not positive or the encoder fails.
std::vector<uint8_t> encodeRgbJpeg(int32_t width, int32_t height, const uint8_t* bgr, uint32_t stride,
                                   int quality = kJpegQuality);

}  // namespace lumio::maker
