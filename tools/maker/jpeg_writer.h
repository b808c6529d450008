// Writing a picture as a baseline JPEG file (JFIF), with stb_image_write's encoder: the form
// that suits a fitted photograph, a seventh of its PNG at no visible loss. The same pixels
// give the same bytes on every run.
#pragma once

#include <cstdint>
#include <vector>

namespace lumio::maker {

// A camera's own: the colour at half resolution each way (the encoder's choice at 90 and
// below, as cameras save), the brightness close enough that the eye sees no loss at the size
// shown. Above 90 the encoder keeps the colour whole, a third more bytes for no visible gain.
constexpr int kJpegQuality = 90;

// `bgr` as for encodeRgbPng: `height` top-down rows of `stride` bytes, blue, green, red.
// Gives the whole file, or nothing when a size is not positive or the encoder fails.
std::vector<uint8_t> encodeRgbJpeg(int32_t width, int32_t height, const uint8_t* bgr, uint32_t stride,
                                   int quality = kJpegQuality);

}  // namespace lumio::maker
