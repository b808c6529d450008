// The player's PNG decoding steps: the same steps, outcomes and bytes as decode and
// writePixels (png_decoder.h, the reference), built for speed on the shared steps of
// png_steps.h. decode's inflate is the fast inflater
// (fast_inflate.h); the rows are reconstructed by one loop per filter type and filter unit
// (Paeth without branches; Sub, Average, Paeth and Up at 3 and 4 bytes per pixel in SSE2,
// which also write 8-bit RGB and RGBA rows straight into the DIB converted, and take two
// consecutive rows of the first three types at a time) and converted by one loop per output form,
// chosen once per image, so no pixel is ever tested for its colour type.
//
// Memory of fastDecode and fastWritePixels is exactly the reference's: the inflated image
// (decodeWith allocates it for both), one block of two row buffers and, for Adam7, one work
// row, of the sizes planRows gives, all from decoderAllocate in the same order, so an
// allocation failure gives the same outcome. The player's own route, decodeBanded, holds a
// window of the image data instead of all of it, and leaves every outcome but the whole
// picture to those two.
//
// The reference (png_decoder.h, inflate.h) stays as the oracle these are tested against.
#pragma once

#include <cstdint>

#include "pictures/png_steps.h"

namespace lumio {

// decode with the fast inflater: decodeWith(decoder, fastInflateIdat), so the same size
// checks, allocation, statuses and stage changes as decode.
bool fastDecode(PngDecoder& decoder);

// writePixels with the fast row loops: the same checks and buffer sizes (planRows), statuses
// and DIB bytes, on success and on failure (rows past a failing row are left as they were).
bool fastWritePixels(PngDecoder& decoder, uint8_t* pixels, uint32_t stride);

// The player's one-pass route, from Loaded: the image data is inflated a band of rows at a
// time (fastInflateIdatThrough) and each band's rows unfiltered and converted into the DIB at
// `pixels` (stride as bitmapInfoFor gives) while they are still in the cache; the whole
// inflated image is never held, only a window of about 160 KB (or of the image data, when
// smaller) beside the row buffers. True only when the whole picture is written, with exactly
// the DIB bytes of fastDecode then fastWritePixels; the stage stays Loaded either way. On
// false the DIB's bytes are unspecified and the caller takes the two-step route, which gives
// the reference's outcome (status, rows written) on every input: a damaged stream, a bad
// filter type, an allocation failure.
bool decodeBanded(PngDecoder& decoder, uint8_t* pixels, uint32_t stride);

// The bytes of image data decodeBanded hands on between slides of its window (beside the
// window's 32 KB of history): small enough that a band is still in the cache when its rows
// are unfiltered. A decoder's tuning.bandBytes replaces it, so that tests can make the window
// slide every few rows. tuning.loops chooses the pixel loops of both fast routes.
constexpr uint32_t kDefaultBandBytes = 128 * 1024;

}  // namespace lumio
