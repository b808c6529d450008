// The inflater of the PNG decoder: a zlib stream (RFC 1950) of DEFLATE data (RFC 1951) read
// straight from a PNG file's consecutive IDAT chunks, without joining them first.
//
// This is the plain, exact reference inflater and stays so (in the reference library with
// png_decoder.h; the player inflates with fast_inflate.h): Huffman codes are decoded one
// bit at a time against per-length limits, the tables are rebuilt for every block, copies go
// byte by byte, and nothing is allocated (about 1.3 KB of tables live on the stack; the
// output buffer is also the history for back-references). It checks neither the zlib header
// check bits nor the Adler-32 value, refuses preset dictionaries, and reads missing data (past
// the last IDAT chunk) as zero bits; the checks that end decoding are listed in inflate.cpp.
#pragma once

#include <cstdint>

#include "pictures/png_steps.h"

namespace lumio {

// The byte source over the IDAT chunks. Positions are offsets into the source, so no pointer
// is ever formed outside it.
struct IdatReader {
  const uint8_t* source;  // the whole PNG file
  uint32_t sourceSize;    // its length in bytes
  uint32_t position;      // next byte inside the current chunk's data (or its CRC when left = 0)
  uint32_t left;          // bytes left in the current chunk's data
  uint32_t currentByte;   // the byte whose bits are being read
  uint32_t bitsLeft;      // its bits not yet used, 0 to 8
  bool ended;             // the IDAT data has ended: every further byte reads as 0
};

// inflateImageDataWith (png_steps.h) with this inflater: the decoder's stream into imageData;
// lastStatus 0x2000 on failure and 0 on success; on success the unwritten tail is zeroed.
bool inflateImageData(PngDecoder& decoder);

// The same on plain arguments, for tests and for comparing inflaters: firstIdat is the
// offset of the first IDAT chunk's length field in source (any value at or beyond
// sourceSize, or a null source, means no IDAT data). *written receives the bytes produced
// (also on failure). Writes nothing past outputSize; does not zero the rest.
bool inflateIdat(const uint8_t* source, uint32_t sourceSize, uint32_t firstIdat, uint8_t* output,
                 uint32_t outputSize, uint32_t* written);

}  // namespace lumio
