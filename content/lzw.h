// LzwCodec: the packing of the two quiz content resources.
//
// Lempel-Ziv-Welch with variable-width codes (9 bits up, one bit wider at each code 257),
// a 4096-slot dictionary that restarts at code 258, MSB-first bit order, ended by code 256.
// Both calls work on whole buffers; the result buffer is malloc'ed and owned by the caller
// (free it with lzwFree).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace lumio {

enum LzwStatus : int {
  kLzwOk = 0,
  kLzwOutOfMemory = -4,
  kLzwEmptyInput = -5,   // empty input, or it ends before the first code is complete
  kLzwTooWide = -6,      // LzwCodec::pack: a code would need more than 32 bits
  kLzwInvalid = -7,      // LzwCodec::unpack: a code above the next free one, a cut code, a width above 32
  kLzwTooLarge = -8,     // LzwCodec::unpack: output past 120000 bytes, a string past the working buffers,
                         // strings past code 4095 without a reset (never produced by LzwCodec::pack)
};

// Both directions read their input with 16-bit positions: a packed stream to unpack and a
// blob to pack hold at most this many bytes.
constexpr size_t kLzwMaxInput = 65535;
constexpr size_t kLzwMaxUnpackedOutput = 120000;
constexpr size_t kLzwMaxPackedOutput = 0x8000;

struct LzwCodec {
  // On failure *out may still hold the bytes produced so far (the caller frees them too).
  static int unpack(const uint8_t* in, size_t inSize, uint8_t** out, size_t* outSize);
  static int pack(const uint8_t* in, size_t inSize, uint8_t** out, size_t* outSize);
};

void lzwFree(uint8_t* buffer);

// Owns a buffer the codec handed back and frees it with lzwFree, on every path.
struct LzwBufferFree {
  void operator()(uint8_t* buffer) const { lzwFree(buffer); }
};
using LzwBuffer = std::unique_ptr<uint8_t, LzwBufferFree>;

}  // namespace lumio
