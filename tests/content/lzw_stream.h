// Test helpers for the codec: a writer of hand-built code streams (so tests can make streams
// the packer never makes) and a reader that lists the codes of a packed stream.
#pragma once

#include <cstdint>
#include <vector>

namespace lumio::testing {

// Writes codes MSB first, like the packer, but lets the test choose every code and width.
class CodeStream {
 public:
  // A code in the current width, first widening with 257 while it does not fit (the
  // packer's rule).
  CodeStream& code(uint32_t c) {
    while ((static_cast<uint64_t>(c) >> width_) != 0) {
      raw(257, width_);
      ++width_;
    }
    return raw(c, width_);
  }
  CodeStream& widen() {
    raw(257, width_);
    ++width_;
    return *this;
  }
  CodeStream& reset() {
    raw(258, width_);
    width_ = 9;
    return *this;
  }
  CodeStream& end() { return raw(256, width_); }
  // Any bits, any width: no widening, no bookkeeping.
  CodeStream& raw(uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) bits_.push_back(((value >> i) & 1) != 0);
    return *this;
  }
  int width() const { return width_; }
  size_t bitCount() const { return bits_.size(); }

  // The bytes, the last one padded with zero bits.
  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out((bits_.size() + 7) / 8, 0);
    for (size_t i = 0; i < bits_.size(); ++i)
      if (bits_[i]) out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    return out;
  }

 private:
  std::vector<bool> bits_;
  int width_ = 9;
};

struct ParsedCode {
  uint32_t code;
  int width;
};

// Lists the codes of a well-formed stream up to and including 256, following 257 and 258.
inline std::vector<ParsedCode> parseCodes(const std::vector<uint8_t>& bytes) {
  std::vector<ParsedCode> codes;
  size_t bit = 0;
  int width = 9;
  while (bit + width <= bytes.size() * 8 && width <= 32) {
    uint64_t v = 0;
    for (int i = 0; i < width; ++i, ++bit) v = (v << 1) | ((bytes[bit / 8] >> (7 - bit % 8)) & 1);
    codes.push_back({static_cast<uint32_t>(v), width});
    if (v == 256) break;
    if (v == 257) ++width;
    if (v == 258) width = 9;
  }
  return codes;
}

}  // namespace lumio::testing
