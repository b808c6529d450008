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

}  // namespace lumio
