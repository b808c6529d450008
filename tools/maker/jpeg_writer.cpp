/*
 * Repacks blue, green, red rows as tight red, green, blue ones and has stb_image_write encode them
 * through a callback into one vector, returned whole, or empty on refusal or failure.
 */
#include "tools/maker/jpeg_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace lumio::maker {

namespace {

// Called repeatedly for one picture, with the output vector as context: each piece goes after the
// last.
void append(void* context, void* data, int size) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  static_cast<std::vector<uint8_t>*>(context)->insert(static_cast<std::vector<uint8_t>*>(context)->end(), bytes,
                                                       bytes + size);
}

}  // namespace

std::vector<uint8_t> encodeRgbJpeg(int32_t width, int32_t height, const uint8_t* bgr, uint32_t stride,
                                   int quality) {
  // The encoder's own limit (JPEG sizes are 16-bit), and ours: a fitted picture is small.
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || !bgr) return {};
  // Multiplied in 64 bits so the product cannot wrap; 8192 by 8192 just passes, and its 201326592
  // bytes still fit a 32-bit size_t.
  if (uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) > (uint64_t{1} << 26)) return {};
  // The encoder takes packed red, green, blue rows.
  const size_t rowBytes = size_t{static_cast<uint32_t>(width)} * 3;
  std::vector<uint8_t> rgb(rowBytes * static_cast<uint32_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    // Rows may be padded: at width 5, 15 bytes are read and a stride of 16 steps over the last.
    const uint8_t* src = bgr + size_t{stride} * static_cast<uint32_t>(y);
    uint8_t* dst = rgb.data() + rowBytes * static_cast<uint32_t>(y);
    for (size_t i = 0; i < rowBytes; i += 3) {
      dst[i] = src[i + 2];
      dst[i + 1] = src[i + 1];
      dst[i + 2] = src[i];
    }
  }
  std::vector<uint8_t> file;
  if (!stbi_write_jpg_to_func(append, &file, width, height, 3, rgb.data(), quality)) return {};
  return file;
}

}  // namespace lumio::maker
