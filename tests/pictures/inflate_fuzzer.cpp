// Fuzz target: the reference inflater on any bytes. A PNG file (as the PngSuite seeds are) is
// read from its own IDAT chunks; anything else is cut into IDAT chunks whose sizes come from
// the first input byte, so chunk boundaries, empty chunks and missing data all get explored.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pictures/inflate.h"
#include "pictures/png_format.h"

namespace {

void putBigEndian32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Offset of the first IDAT chunk of a PNG file, or size when there is none.
uint32_t findFirstIdat(const uint8_t* data, uint32_t size) {
  uint64_t at = 8;
  while (at + 12 <= size) {
    const uint32_t length = lumio::readBigEndian32(data + at);
    if (std::memcmp(data + at + 4, "IDAT", 4) == 0) return static_cast<uint32_t>(at);
    at += uint64_t{length} + 12;
  }
  return size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 20)) return 0;
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // The output size: large enough for most seeds, small enough to keep runs quick.
  static std::vector<uint8_t> output(1u << 16);
  uint32_t written = 0;
  if (size >= 8 && std::memcmp(data, kSignature, 8) == 0) {
    const uint32_t firstIdat = findFirstIdat(data, static_cast<uint32_t>(size));
    lumio::inflateIdat(data, static_cast<uint32_t>(size), firstIdat, output.data(),
                       static_cast<uint32_t>(output.size()), &written);
  } else {
    const uint32_t piece = data[0] % 64;  // 0: one chunk holding everything
    const uint32_t outputSize = data[1] * 1024u + 1;
    std::vector<uint8_t> file(kSignature, kSignature + 8);
    const uint32_t firstIdat = static_cast<uint32_t>(file.size());
    size_t at = 2;
    do {
      const size_t n = piece == 0 ? size - at : (size - at < piece ? size - at : piece);
      putBigEndian32(file, static_cast<uint32_t>(n));
      file.insert(file.end(), {'I', 'D', 'A', 'T'});
      file.insert(file.end(), data + at, data + at + n);
      putBigEndian32(file, 0);  // CRC, not read
      if (data[0] & 0x40) {
        putBigEndian32(file, 0);  // an empty IDAT between the pieces
        file.insert(file.end(), {'I', 'D', 'A', 'T', 0, 0, 0, 0});
      }
      at += n;
    } while (at < size);
    lumio::inflateIdat(file.data(), static_cast<uint32_t>(file.size()), firstIdat, output.data(),
                       outputSize < output.size() ? outputSize : static_cast<uint32_t>(output.size()),
                       &written);
  }
  if (written > output.size()) __builtin_trap();
  return 0;
}
