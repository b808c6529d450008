// Hand-made PNG and zlib bytes for the picture tests, in both trees (no zlib needed): chunks
// with their CRCs, zlib streams of stored blocks, and a bit writer for hand-built DEFLATE
// blocks (fixed and dynamic codes).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace lumio::testing {

using Bytes = std::vector<uint8_t>;

inline uint32_t pngCrc(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return crc ^ 0xFFFFFFFFu;
}

inline void putBigEndian32(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// A PNG file built chunk by chunk.
struct PngBuilder {
  // From an array rather than a brace list: GCC 12 takes the brace list's backing store in a
  // default member initialiser for uninitialised memory (-Wmaybe-uninitialized).
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes bytes = Bytes(kSignature, kSignature + sizeof kSignature);

  PngBuilder& chunk(const char* type, const Bytes& data, bool goodCrc = true) {
    putBigEndian32(bytes, static_cast<uint32_t>(data.size()));
    const size_t typeAt = bytes.size();
    bytes.insert(bytes.end(), type, type + 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    const uint32_t crc = pngCrc(bytes.data() + typeAt, bytes.size() - typeAt);
    putBigEndian32(bytes, goodCrc ? crc : crc ^ 0x5A5A5A5Au);
    return *this;
  }
  PngBuilder& ihdr(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType,
                   uint8_t interlace = 0, uint8_t compression = 0, uint8_t filter = 0) {
    Bytes data;
    putBigEndian32(data, width);
    putBigEndian32(data, height);
    data.insert(data.end(), {bitDepth, colourType, compression, filter, interlace});
    return chunk("IHDR", data);
  }
  PngBuilder& iend() { return chunk("IEND", {}); }
};

// A zlib stream of stored blocks holding `raw` (the last one final); Adler-32 left 0.
inline Bytes zlibStored(const Bytes& raw, uint8_t cmf = 0x78, uint8_t flg = 0x01) {
  Bytes out{cmf, flg};
  size_t at = 0;
  do {
    const size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
    const bool last = at + n == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(~n));
    out.push_back(static_cast<uint8_t>(~n >> 8));
    out.insert(out.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
    at += n;
  } while (at < raw.size());
  out.insert(out.end(), {0, 0, 0, 0});
  return out;
}

// A whole PNG: header, the filtered scanlines as one stored-block IDAT, IEND.
inline Bytes simplePng(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType,
                       const Bytes& scanlines, uint8_t interlace = 0, const Bytes* plte = nullptr) {
  PngBuilder png;
  png.ihdr(width, height, bitDepth, colourType, interlace);
  if (plte) png.chunk("PLTE", *plte);
  png.chunk("IDAT", zlibStored(scanlines));
  png.iend();
  return png.bytes;
}

// DEFLATE bits: fields least significant bit first, Huffman codes most significant first.
struct BitWriter {
  Bytes out;
  int used = 8;  // bits used in the last byte

  void bit(uint32_t b) {
    if (used == 8) {
      out.push_back(0);
      used = 0;
    }
    out.back() = static_cast<uint8_t>(out.back() | (b & 1) << used);
    ++used;
  }
  void field(uint32_t value, int n) {
    for (int i = 0; i < n; ++i) bit(value >> i);
  }
  void code(uint32_t value, int length) {
    for (int i = length - 1; i >= 0; --i) bit(value >> i);
  }
  void byte(uint8_t b) {
    used = 8;
    out.push_back(b);
  }
  // The fixed literal/length code of a symbol (RFC 1951 3.2.6).
  void fixedSymbol(int s) {
    if (s < 144) code(0x30 + s, 8);
    else if (s < 256) code(0x190 + (s - 144), 9);
    else if (s < 280) code(s - 256, 7);
    else code(0xC0 + (s - 280), 8);
  }
};

// One IDAT chunk around `zlib` in a minimal file: signature, IHDR (1 x 1 grey 8), the IDATs.
// Returns the file; *firstIdat is the offset of the first IDAT chunk.
inline Bytes idatFile(const std::vector<Bytes>& idats, uint32_t* firstIdat) {
  PngBuilder png;
  png.ihdr(1, 1, 8, 0);
  *firstIdat = static_cast<uint32_t>(png.bytes.size());
  for (const Bytes& data : idats) png.chunk("IDAT", data);
  png.iend();
  return png.bytes;
}

}  // namespace lumio::testing
