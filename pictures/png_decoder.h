// The reference PNG decoder (ISO/IEC 15948, RFC 2083): the plain, exact steps that the
// player's fast routes (fast_png.h) are tested against, built on the shared steps of
// png_steps.h. decode inflates with the bit-by-bit inflater (inflate.h); writePixels
// unfilters, de-interlaces and converts with plain loops.
//
// Its own library (lumio_pictures_reference): tests, fuzzers, benchmarks and the builder's
// check link it; the player does not.
#pragma once

#include <cstdint>

#include "pictures/png_steps.h"

namespace lumio {

// decodeWith(decoder, inflateIdat): needs Loaded; on success the stage becomes Decoded.
bool decode(PngDecoder& decoder);

// Needs Decoded (else 0x2003): unfilters, de-interlaces and converts imageData into the
// top-down DIB memory at `pixels` (height rows of `stride` bytes, as bitmapInfoFor gives; for
// interlaced 1- and 4-bit forms it is cleared first). Fails on a filter type above 4 (status
// unchanged) or when the row buffers can't be allocated (0x1001). Rows past a failing row
// are left as they were.
bool writePixels(PngDecoder& decoder, uint8_t* pixels, uint32_t stride);

// Reconstructs one row whose filter-type byte is at `filtered` and whose `n` bytes follow.
// `previous` is the reconstructed row above, or null on the first row of the image or pass;
// `unit` is the filter unit (filterUnit). Returns the reconstructed bytes (in place for
// None, else `into`), or null for a filter type above 4.
const uint8_t* unfilterRow(const uint8_t* filtered, uint32_t n, const uint8_t* previous, uint32_t unit,
                           uint8_t* into);

}  // namespace lumio
