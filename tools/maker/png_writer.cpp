/*
 * Encodes a buffer of blue, green, red pixels as a complete PNG held in memory. The rows are put
 * into RGB order and filtered, the filtered bytes become one zlib stream, and the stream is
 * wrapped in chunks behind the PNG signature. Filtering and packing can run twice, because only
 * the size of the first, compressed result tells whether the stored form is used instead. An empty
 * vector stands for failure.
 */
#include "tools/maker/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace lumio::maker {

namespace {

void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the data alone, not the type or the CRC. typeAt is an offset, not a pointer,
// because the inserts may move the buffer.
void putChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, uint32_t length) {
  putU32(out, length);
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  if (length) out.insert(out.end(), data, data + length);
  // The CRC covers the type and the data.
  putU32(out, static_cast<uint32_t>(crc32(0, out.data() + typeAt, length + 4)));
}

// Picks whichever of left, above and upper left lies nearest to a + b - c. With 100, 50 and 60 the
// target is 90, the distances are 10, 40 and 30, and 100 wins. Ties must go in the order a, b, c,
// as a decoder repeats the same choice.
uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Filters one row (3 bytes per pixel) with `type` into out[1..]; gives the sum of the
// filtered bytes taken as signed, the usual guess of which filter compresses best.
uint32_t filterRow(int type, const uint8_t* row, const uint8_t* above, uint32_t bytes, uint8_t* out) {
  uint32_t cost = 0;
  out[0] = static_cast<uint8_t>(type);
  for (uint32_t i = 0; i < bytes; ++i) {
    // The left neighbour is 3 bytes back, so it belongs to the same colour. Neighbours outside the
    // picture count as 0.
    const int a = i >= 3 ? row[i - 3] : 0;
    const int b = above ? above[i] : 0;
    const int c = above && i >= 3 ? above[i - 3] : 0;
    int predicted = 0;
    switch (type) {
      case 1: predicted = a; break;
      case 2: predicted = b; break;
      case 3: predicted = (a + b) / 2; break;
      case 4: predicted = paeth(a, b, c); break;
      default: break;
    }
    // The difference wraps modulo 256 and the decoder's addition wraps back: 5 with a prediction
    // of 250 gives 11.
    const uint8_t v = static_cast<uint8_t>(row[i] - predicted);
    out[1 + i] = v;
    cost += v < 128 ? v : 256 - v;
  }
  return cost;
}

// The rows as PNG filters them: adaptive (the cheapest filter per row), or all None.
std::vector<uint8_t> filteredRows(int32_t width, int32_t height, const uint8_t* bgr, uint32_t stride,
                                  bool adaptive) {
  const uint32_t rowBytes = static_cast<uint32_t>(width) * 3;
  // Each row takes one more byte for its filter type: 2 x 3 pixels need 3 rows of 7 bytes, 21 in
  // all.
  std::vector<uint8_t> raw(size_t{rowBytes + 1} * static_cast<uint32_t>(height));
  std::vector<uint8_t> rgb(rowBytes), previous(rowBytes), trial(rowBytes + 1);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* src = bgr + size_t{stride} * static_cast<uint32_t>(y);
    for (uint32_t i = 0; i < rowBytes; i += 3) {
      rgb[i] = src[i + 2];
      rgb[i + 1] = src[i + 1];
      rgb[i + 2] = src[i];
    }
    uint8_t* best = raw.data() + size_t{rowBytes + 1} * static_cast<uint32_t>(y);
    uint32_t bestCost = UINT32_MAX;
    for (int type = 0; type <= (adaptive ? 4 : 0); ++type) {
      const uint32_t cost = filterRow(type, rgb.data(), y ? previous.data() : nullptr, rowBytes, trial.data());
      if (cost < bestCost) {
        bestCost = cost;
        std::copy(trial.begin(), trial.end(), best);
      }
    }
    // The next row is predicted from unfiltered RGB bytes, so this row is kept as it was before
    // filtering.
    previous.swap(rgb);
  }
  return raw;
}

bool pack(const std::vector<uint8_t>& raw, int level, std::vector<uint8_t>* packed) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  packed->resize(size);
  if (compress2(packed->data(), &size, raw.data(), static_cast<uLong>(raw.size()), level) != Z_OK) return false;
  packed->resize(size);
  return true;
}

}  // namespace

std::vector<uint8_t> encodeRgbPng(int32_t width, int32_t height, const uint8_t* bgr, uint32_t stride) {
  if (width <= 0 || height <= 0 || !bgr) return {};
  // Computed in 64 bits so that a huge size is refused here instead of wrapping round.
  const uint64_t rawSize = (uint64_t{static_cast<uint32_t>(width)} * 3 + 1) * static_cast<uint32_t>(height);
  if (rawSize > (uint64_t{1} << 30)) return {};
  std::vector<uint8_t> packed;
  if (!pack(filteredRows(width, height, bgr, stride, true), Z_BEST_COMPRESSION, &packed)) return {};
  // For 100 x 50 pixels rawSize is 15050: 3762 packed bytes stay compressed, 3763 (times 4 is
  // 15052) are replaced by stored blocks.
  if (packed.size() * kCompressedAtMostOneIn > rawSize &&
      !pack(filteredRows(width, height, bgr, stride, false), Z_NO_COMPRESSION, &packed))
    return {};

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  putU32(header, static_cast<uint32_t>(width));
  putU32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, adaptive filters, no interlace
  putChunk(file, "IHDR", header.data(), static_cast<uint32_t>(header.size()));
  putChunk(file, "IDAT", packed.data(), static_cast<uint32_t>(packed.size()));
  putChunk(file, "IEND", nullptr, 0);
  return file;
}

}  // namespace lumio::maker
