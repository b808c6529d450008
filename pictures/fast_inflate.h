// The player's inflater: the same zlib/DEFLATE reader as inflate.h (RFC 1950/1951), built
// for speed, with exactly the same outcome on every input.
//
// Same contract as the reference: the zlib stream is read straight from consecutive IDAT
// chunks, missing data reads as zero bits, header check bits and Adler-32 are not verified,
// preset dictionaries are refused, every damaged-data condition fails. What differs is how:
// a first-level lookup table per code (built so that incomplete and over-subscribed code sets
// decode exactly as the one-bit-at-a-time rule does) with sub-tables for the longer codes, a
// bit buffer of a machine word refilled a word at a time, and word-wide copies for
// back-references.
// Nothing is allocated: the tables (about 43 KB, 57 KB with the 32-bit buffer) live on the
// stack.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumio {

// Same contract as inflateIdat (inflate.h; a RawInflater of png_decoder.h, which fastDecode
// hands to decodeWith), with the same outcome on every input: firstIdat is the offset of the
// first IDAT chunk's length field (at or beyond sourceSize, or a null source: no IDAT data);
// *written receives the bytes produced, also on failure, and they are the reference's bytes.
// The bytes after the produced ones are left as they were (word-wide copies that run ahead put
// back what they ran over); nothing is written past outputSize.
bool fastInflateIdat(const uint8_t* source, uint32_t sourceSize, uint32_t firstIdat, uint8_t* output,
                     uint32_t outputSize, uint32_t* written);

// The same with the 32-bit bit buffer that the player's 32-bit build uses (fastInflateIdat
// itself there), on any processor: so that tests and the fuzzer check that loop natively,
// under the sanitizers, too.
bool fastInflateIdatNarrow(const uint8_t* source, uint32_t sourceSize, uint32_t firstIdat, uint8_t* output,
                           uint32_t outputSize, uint32_t* written);

// ---- Inflating through a window --------------------------------------------------------------
//
// For decoding a picture a band of rows at a time: the output of outputSize bytes is never held
// whole. It is made in a window of the caller's, and whenever the window is nearly full the
// sink is handed the bytes it has not taken yet; the window then keeps the last 32 KB (what
// back-references may reach) and whatever the sink left, and goes on after them.

// Is handed `count` bytes at `bytes`, the first one it has not taken; returns how many it takes
// from the front (at most count). The ones left are handed again next time, with more after.
using InflateSink = size_t (*)(void* context, const uint8_t* bytes, size_t count);

struct InflateWindow {
  uint8_t* bytes;  // the caller's buffer, of `size` bytes
  size_t size;     // at least kInflateWindowFloor more than the most the sink ever leaves
  InflateSink sink;
  void* context;
};

// Room a window needs beside what the sink leaves: the 32 KB of history and 4 KB to make
// between slides (at least a longest match with the bytes its copy reads past it).
constexpr size_t kInflateWindowFloor = 32768 + 4096;

// The outcome of fastInflateIdat with an output of outputSize bytes, on every input: the same
// status and *written (bytes produced in all), and the same bytes made, handed to the sink in
// order. On success the sink has been handed every byte made; those it did not take are then
// at the start of window.bytes. A window too small for the sink to make progress ends in a
// failure, never in a loop.
bool fastInflateIdatThrough(const uint8_t* source, uint32_t sourceSize, uint32_t firstIdat, uint32_t outputSize,
                            const InflateWindow& window, uint32_t* written);

// The same with the 32-bit bit buffer (see fastInflateIdatNarrow).
bool fastInflateIdatThroughNarrow(const uint8_t* source, uint32_t sourceSize, uint32_t firstIdat,
                                  uint32_t outputSize, const InflateWindow& window, uint32_t* written);

}  // namespace lumio
