// Facts of the zlib (RFC 1950) and DEFLATE (RFC 1951) formats, in one place for both
// inflaters (inflate.h, the reference; fast_inflate.h, the player's): the header rule, the
// alphabets' sizes, the length and distance bases with their extra bits (section 3.2.5), the
// order of the code-length code's lengths and the fixed codes (section 3.2.6). Tables only:
// each inflater keeps its own decoding loops.
#pragma once

#include <cstdint>

namespace lumio::deflate {

// Accepted zlib headers: compression method 8, window information at most 7, no preset
// dictionary. The check bits (CMF x 256 + FLG a multiple of 31) are not looked at.
constexpr bool zlibHeaderAccepted(uint32_t cmf, uint32_t flg) {
  return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (flg & 0x20) == 0;
}

constexpr int kMaxCodeLength = 15;       // of any Huffman code
constexpr int kLitLenSymbols = 288;      // literal/length alphabet, 286 and 287 never valid
constexpr int kDistanceSymbols = 32;     // distance alphabet, 30 and 31 never valid
constexpr int kCodeLengthSymbols = 19;   // the code-length code's alphabet
constexpr int kMaxCodeLengthLength = 7;  // longest code of the code-length code (3-bit lengths)

constexpr int kEndOfBlock = 256;
constexpr int kFirstLengthSymbol = 257;
constexpr int kLastLengthSymbol = 285;
constexpr int kLastDistanceCode = 29;
// The farthest a back-reference reaches: the last distance code's base plus its extra bits.
constexpr unsigned kWindowSize = 32768;

// Length symbols 257 .. 285: base length and extra bits.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distance codes 0 .. 29: base distance and extra bits.
constexpr uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                        33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The code-length code's lengths come in this order (HCLEN of them; the rest are 0).
constexpr uint8_t kCodeLengthOrder[kCodeLengthSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                          11, 4,  12, 3, 13, 2, 14, 1, 15};

// The fixed literal/length code: 0-143 8 bits, 144-255 9, 256-279 7, 280-287 8.
constexpr uint8_t fixedLitLenLength(int symbol) {
  return symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
}
constexpr int kFixedLitLenMaxLength = 9;
// A fixed block's distance codes are 5 plain bits, most significant first.
constexpr int kFixedDistanceBits = 5;

// The tables follow the rules of section 3.2.5, checked here once: symbols 257-264 and 285
// have no extra bits, symbol s of 265-284 has (s - 265) / 4 + 1; distance codes 0-3 have
// none, code d of 4-29 has (d - 2) / 2; each base follows the previous one's last value.
namespace checks {
constexpr bool lengthTableFollowsTheRule() {
  for (int s = kFirstLengthSymbol; s <= kLastLengthSymbol; ++s) {
    const int i = s - kFirstLengthSymbol;
    const int extra = (s < 265 || s == 285) ? 0 : (s - 265) / 4 + 1;
    if (kLengthExtra[i] != extra) return false;
    if (i > 0 && s != 285 && kLengthBase[i] != kLengthBase[i - 1] + (1 << kLengthExtra[i - 1])) return false;
  }
  return kLengthBase[0] == 3 && kLengthBase[28] == 258;
}
constexpr bool distanceTableFollowsTheRule() {
  for (int d = 0; d <= kLastDistanceCode; ++d) {
    if (kDistanceExtra[d] != (d < 4 ? 0 : (d - 2) / 2)) return false;
    if (d > 0 && kDistanceBase[d] != kDistanceBase[d - 1] + (1 << kDistanceExtra[d - 1])) return false;
  }
  // The last code's farthest distance is the window.
  return kDistanceBase[0] == 1 && kDistanceBase[29] + (1u << kDistanceExtra[29]) - 1 == kWindowSize;
}
static_assert(lengthTableFollowsTheRule(), "length bases and extra bits");
static_assert(distanceTableFollowsTheRule(), "distance bases and extra bits");
}  // namespace checks

}  // namespace lumio::deflate
