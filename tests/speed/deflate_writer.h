// Test helper: writes DEFLATE bit streams by hand, so that tests can make dynamic blocks
// with any code lengths at all (incomplete, over-subscribed, long codes) followed by
// arbitrary payload bits.
#pragma once

#include <cstdint>
#include <vector>

namespace lumio::speed {

class BitWriter {
 public:
  // n bits of value, least significant first (DEFLATE's field order).
  void bits(uint32_t value, unsigned n) {
    for (unsigned i = 0; i < n; ++i) bit((value >> i) & 1u);
  }
  // A Huffman code of n bits, most significant code bit first.
  void code(uint32_t value, unsigned n) {
    for (unsigned i = n; i-- > 0;) bit((value >> i) & 1u);
  }
  void bit(uint32_t b) {
    if (used_ == 0) bytes_.push_back(0);
    bytes_.back() = uint8_t(bytes_.back() | (b << used_));
    used_ = (used_ + 1) & 7;
  }
  void alignToByte() { used_ = 0; }
  void byte(uint8_t b) {
    alignToByte();
    bytes_.push_back(b);
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  unsigned used_ = 0;
};

// Starts a zlib stream (CMF 0x78, FLG 0x01).
inline void zlibHeader(BitWriter& w) {
  w.byte(0x78);
  w.byte(0x01);
}

// A stored block of `length` (at most 255) bytes first, first + 1, ...: its header bits, the
// byte alignment, LEN and NLEN, then the bytes.
inline void storedBlock(BitWriter& w, bool final, unsigned length, uint8_t first) {
  w.bits(final ? 1 : 0, 1);
  w.bits(0, 2);
  w.alignToByte();
  w.byte(uint8_t(length));
  w.byte(0);
  w.byte(uint8_t(~length));
  w.byte(0xFF);
  for (unsigned i = 0; i < length; ++i) w.byte(uint8_t(first + i));
}

// A dynamic block header giving exactly `lengths` (HLIT literal/length lengths, then HDIST
// distance lengths, every one 0..15). The code-length code gives all 19 symbols 5 bits
// (an incomplete but valid code), and every length is sent as a plain symbol 0..15.
inline void dynamicHeader(BitWriter& w, bool final, const std::vector<uint8_t>& litLengths,
                          const std::vector<uint8_t>& distLengths) {
  w.bits(final ? 1 : 0, 1);
  w.bits(2, 2);
  w.bits(uint32_t(litLengths.size() - 257), 5);
  w.bits(uint32_t(distLengths.size() - 1), 5);
  w.bits(19 - 4, 4);
  for (int i = 0; i < 19; ++i) w.bits(5, 3);
  // Code-length symbols in canonical order: all of length 5, so symbol s has code s.
  for (uint8_t l : litLengths) w.code(l, 5);
  for (uint8_t l : distLengths) w.code(l, 5);
}

}  // namespace lumio::speed
