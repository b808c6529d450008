// PNG files of any colour type and bit depth made from their samples, for tests that know
// every sample they wrote: rows unfiltered, Adam7 when asked, compressed by zlib.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/png_format.h"

namespace lumio::testing {

struct PngPicture {
  uint32_t width = 1, height = 1;
  uint8_t colourType = 6, bitDepth = 8;
  bool interlaced = false;
  std::vector<uint32_t> samples;  // row by row, pixel by pixel, channelsOf(colourType) each
  std::string palette;            // PLTE's data, for colour type 3
  std::string transparency;       // tRNS's data, or empty for none
};

inline std::string pngBigEndian32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

inline std::string pngChunkOf(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  const uint32_t crc =
      static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  return pngBigEndian32(static_cast<uint32_t>(data.size())) + body + pngBigEndian32(crc);
}

// One row of the pixels at columns start, start + step, ... of image row y, filter type 0.
inline std::string pngRow(const PngPicture& s, uint32_t y, uint32_t start, uint32_t step) {
  const uint32_t channels = channelsOf(s.colourType);
  std::string row(1, '\0');
  uint32_t bits = 0, pending = 0;
  for (uint32_t x = start; x < s.width; x += step)
    for (uint32_t k = 0; k < channels; ++k) {
      const uint32_t v = s.samples[(size_t{y} * s.width + x) * channels + k];
      if (s.bitDepth == 16) {
        row += static_cast<char>(v >> 8);
        row += static_cast<char>(v & 0xFF);
      } else {
        pending = pending << s.bitDepth | v;
        bits += s.bitDepth;
        if (bits == 8) {
          row += static_cast<char>(pending);
          bits = pending = 0;
        }
      }
    }
  if (bits) row += static_cast<char>(pending << (8 - bits));
  return row;
}

inline std::vector<uint8_t> pngFile(const PngPicture& s) {
  std::string raw;
  const Adam7Pass whole = {0, 1, 0, 1};
  for (int p = 0; p < (s.interlaced ? 7 : 1); ++p) {
    const Adam7Pass& pass = s.interlaced ? kAdam7Passes[p] : whole;
    if (!passPresent(pass, s.width, s.height)) continue;
    for (uint32_t y = pass.rowStart; y < s.height; y += pass.rowStep) raw += pngRow(s, y, pass.columnStart, pass.columnStep);
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  packed.resize(size);
  const std::string header = pngBigEndian32(s.width) + pngBigEndian32(s.height) +
                             std::string{static_cast<char>(s.bitDepth), static_cast<char>(s.colourType), 0, 0,
                                         static_cast<char>(s.interlaced ? 1 : 0)};
  const std::string file = "\x89PNG\r\n\x1A\n" + pngChunkOf("IHDR", header) +
                           (s.palette.empty() ? "" : pngChunkOf("PLTE", s.palette)) +
                           (s.transparency.empty() ? "" : pngChunkOf("tRNS", s.transparency)) +
                           pngChunkOf("IDAT", packed) + pngChunkOf("IEND", "");
  return std::vector<uint8_t>(file.begin(), file.end());
}

}  // namespace lumio::testing
