// The PNG decoder's record and the steps every decoding route shares: the chunk structure
// check, the size arithmetic, decodeWith (the one allocation of the inflated image, for any
// inflater), the output form (one fixed DIB form per colour type and bit depth), the DIB
// header and colour table, the row plan, and the allocation seam.
//
// Computing code: no windows.h. The DIB header and colour table are filled into a struct
// that mirrors BITMAPINFOHEADER + RGBQUAD[256] byte for byte, and the pixels are written into
// memory the caller provides; creating the DIB section belongs to the Win32 shell
// (png_resource.h). Every ancillary chunk is ignored; no CRC and no zlib checksum is checked.
//
// The player's routes (fast_png.h) and the reference (png_decoder.h, in its own library)
// are both built on these. Use: ScopedPngDecoder (or reset) → loadFromBytes → a route's
// decode → bitmapInfoFor + a route's pixel writing → release. A failing step returns false
// and leaves its DecoderStatus in lastStatus; decoderStatusText says it in words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pictures/png_format.h"

namespace lumio {

// The one list of decoder statuses.
enum DecoderStatus : uint32_t {
  kDecoderOk = 0,
  kDecoderOutOfMemory = 0x1001,     // an allocation failed, or the image's sizes are too large
  kDecoderSourceAttached = 0x1002,  // loading into a state that is not empty
  kDecoderBadData = 0x2000,         // not a PNG file, or damaged (also while inflating)
  kDecoderUnsupported = 0x2001,     // unknown critical chunk, method, colour type / bit depth
  kDecoderWrongStage = 0x2003,      // operation called in the wrong stage
  kDecoderNoBitmap = 0x2006,        // the DIB cannot be represented, or the shell can't create it
};

// The status in words, for messages, logs and documents (never the number alone); null for a
// value that is not a decoder status.
const char* decoderStatusText(uint32_t status);

enum class DecoderStage : uint32_t { Empty = 0, Loaded = 1, Decoded = 2 };

// Where the source bytes come from (sourceKind).
enum SourceKind : uint32_t {
  kSourceNone = 0,
  kSourceOwned = 1,     // a buffer from decoderAllocate that release frees (nothing attaches one)
  kSourceResource = 2,  // the module's resource bytes, never freed
};

// The decoder's memory and speed settings, which tests change one decoder at a time (the
// defaults, all zero, are the player's).
using DecoderAllocator = void* (*)(size_t size);
// Which pixel loops the fast route may use: the best the processor has (SSE4.1 where it is
// there, else SSE2), or SSE2 alone, so that tests compare each set with the reference.
enum class PixelLoopSet : uint8_t { Best, Sse2 };
struct DecoderTuning {
  DecoderAllocator allocate;  // every buffer of this decoder; null: the platform's heap
  PixelLoopSet loops;
  uint32_t bandBytes;         // the banded route's band (fast_png.h); 0: kDefaultBandBytes
};

struct PngDecoder {
  uint32_t width;              // pixels, from IHDR
  uint32_t height;             // pixels, from IHDR
  uint32_t lastStatus;         // DecoderStatus of the last failure; 0 after a successful check/inflate
  uint32_t paletteCount;       // first PLTE's length / 3; 0 without PLTE
  uint8_t colourType;          // 0 grey, 2 truecolour, 3 indexed, 4 grey + alpha, 6 truecolour + alpha
  uint8_t bitDepth;            // 1, 2, 4, 8 or 16
  uint8_t interlaceMethod;     // 0 none, 1 Adam7
  const uint8_t* source;       // first byte of the PNG file (not copied)
  uint32_t sourceSize;         // bytes of the PNG file
  const uint8_t* chunkCursor;  // chunk being examined by the structure check
  uint8_t* imageData;          // inflated, still filtered scanlines (after decode)
  uint32_t imageDataSize;      // bytes of imageData
  const uint8_t* palette;      // data of the first PLTE chunk, inside source
  uint32_t sourceKind;         // SourceKind
  const uint8_t* header;       // data of the IHDR chunk, inside source
  const uint8_t* firstIdat;    // start (length field) of the first IDAT chunk, inside source
  DecoderStage stage;
  DecoderTuning tuning;
};

// A step's failure: the status left in lastStatus, and false for the step to return.
inline bool failStep(PngDecoder& decoder, uint32_t status) {
  decoder.lastStatus = status;
  return false;
}

// Clears every field, the tuning too.
void reset(PngDecoder& decoder);

// Attaches bytes as a resource source (sourceKind 2) and checks the file's structure; on
// success the stage becomes Loaded. Fails with 0x1002 on a state that is not empty, and
// with the structure check's status (0x2000, 0x2001), leaving the state Empty.
bool loadFromBytes(PngDecoder& decoder, const uint8_t* bytes, uint32_t size);

// The structure check alone, on the attached source: signature, IHDR, chunk walk, the
// allowed colour type / bit depth pairs and methods. Sets lastStatus.
bool checkStructure(PngDecoder& decoder);

// An inflater of the zlib stream in a PNG file's IDAT chunks: firstIdat is the offset of the
// first IDAT chunk's length field in source (at or beyond sourceSize, or a null source: no
// IDAT data); *written receives the bytes produced. Writes nothing past outputSize.
// inflateIdat (inflate.h) is the reference one, fastInflateIdat (fast_inflate.h) the player's.
using RawInflater = bool (*)(const uint8_t* source, uint32_t sourceSize, uint32_t firstIdat,
                             uint8_t* output, uint32_t outputSize, uint32_t* written);

// Where a RawInflater starts reading the decoder's image data: the offset of the first IDAT
// chunk in the source, or UINT32_MAX (no IDAT data) when there is none.
uint32_t firstIdatOffset(const PngDecoder& decoder);

// Needs Loaded: allocates imageData and inflates into it with the given inflater; on success
// the stage becomes Decoded. The same stage and size checks, the one allocation and the same
// statuses whichever inflater runs (the reference's decode and the player's fastDecode are
// this with their inflater). Bytes the stream leaves unwritten (it may end early) are
// zeroed, so the output does not depend on what the heap held.
bool decodeWith(PngDecoder& decoder, RawInflater inflate);

// The inflating step of decodeWith, for any inflater: the decoder's stream into imageData
// (imageDataSize bytes); lastStatus is 0x2000 on failure and 0 on success, and the unwritten
// tail is zeroed.
bool inflateImageDataWith(PngDecoder& decoder, RawInflater inflate);

// Frees imageData (when Decoded) and an owned source, then clears every field.
void release(PngDecoder& decoder);

// A decoder that is reset when made and released when it goes, on every path.
class ScopedPngDecoder {
 public:
  ScopedPngDecoder() { reset(decoder_); }
  ~ScopedPngDecoder() { release(decoder_); }
  ScopedPngDecoder(const ScopedPngDecoder&) = delete;
  ScopedPngDecoder& operator=(const ScopedPngDecoder&) = delete;
  PngDecoder& operator*() { return decoder_; }
  PngDecoder* operator->() { return &decoder_; }

 private:
  PngDecoder decoder_;
};

// Size of the inflated data for the header's image: (row bytes + 1) x height, or the sum over
// the present Adam7 passes. False when it exceeds kMaxImageBytes (or can't be represented).
bool inflatedSize(uint32_t width, uint32_t height, uint8_t colourType, uint8_t bitDepth,
                  uint8_t interlaceMethod, uint32_t* size);

// ---- Output form --------------------------------------------------------------------------

enum class RowConversion : uint8_t {
  Copy,            // 1, 4, 8-bit grey or indices
  Expand2To4,      // each 2-bit sample becomes a 4-bit index of the same value
  Grey16,          // most significant byte of each sample
  GreyAlpha8,      // grey kept, alpha dropped
  GreyAlpha16,     // most significant grey byte kept, alpha dropped
  Rgb8ToBgr,       // R, G, B → B, G, R
  Rgb16ToBgr,      // most significant bytes, → B, G, R
  Rgba8ToBgra,     // R, G, B, A → B, G, R, A
  Rgba16ToBgra,    // most significant bytes, → B, G, R, A
};

enum class ColourTable : uint8_t { None, GreyRamp, Palette };

struct OutputFormat {
  uint8_t dibBitsPerPixel;  // 1, 4, 8, 24 or 32
  ColourTable table;
  uint16_t rampEntries;     // grey ramp size (2, 4, 16, 256), 0 otherwise
  RowConversion conversion;
};

// The output form of an allowed (colour type, bit depth) pair; false for any other pair.
bool outputFormatFor(uint8_t colourType, uint8_t bitDepth, OutputFormat* format);

// Mirrors BITMAPINFOHEADER field for field (40 bytes, little-endian as on Windows).
struct BitmapHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;  // negative: top-down
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;  // BI_RGB = 0
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
static_assert(sizeof(BitmapHeader) == 40, "BitmapHeader must match BITMAPINFOHEADER");

// Mirrors BITMAPINFO with a full colour table; entries are blue, green, red, reserved.
struct BitmapInfo {
  BitmapHeader header;
  uint8_t colours[256][4];
};

// Needs a loaded header (Loaded or Decoded, else 0x2003): fills the header and colour table
// of the output form and gives the DIB's row stride (bytes, a multiple of 4). Fails with
// 0x2006 when the DIB's size can't be represented or exceeds kMaxImageBytes. Palette entries
// that PLTE does not supply are black (0, 0, 0, 0); a PLTE of more than 256 entries gives its
// first 256. The banded route calls it before it decodes, the two-step route after.
bool bitmapInfoFor(PngDecoder& decoder, BitmapInfo* info, uint32_t* stride);

// What writing the pixels needs, the same for every path that writes them: the checks that
// come first and the sizes of the buffers it allocates (in this order: the row block, then for
// Adam7 the work row).
struct RowPlan {
  OutputFormat format;
  uint32_t bits;     // bits per pixel of the PNG rows
  uint32_t unit;     // filter unit: the distance to the left byte
  uint32_t fullRow;  // row bytes of the full width, without the filter byte
  size_t rowBlock;   // one block for the two row buffers: 2 x fullRow + 16, rounded up to 8
  size_t workRow;    // the Adam7 work row: stride + 16
};

// Needs Decoded (else 0x2003); fails with 0x2006 on a null `pixels` or a stride below the
// DIB's. Allocates nothing.
bool planRows(PngDecoder& decoder, const uint8_t* pixels, uint32_t stride, RowPlan* plan);

// planRows for the loaded header, in any stage: false where planRows fails with 0x2006, and
// no status set.
bool planRowsOf(const PngDecoder& decoder, const uint8_t* pixels, uint32_t stride, RowPlan* plan);

// The start of an interlaced image's pixel writing: DIB rows of fewer than 8 bits per pixel
// cleared (the passes set their pixels' bits into them), then the work row allocated. Null
// when it can't be: `rows` (the row buffers) is freed and the decoder fails with 0x2004.
uint8_t* startPassWriting(PngDecoder& decoder, const RowPlan& plan, uint8_t* pixels, uint32_t stride, uint8_t* rows);

// ---- Allocation seam -----------------------------------------------------------------------

// Every buffer a decoder allocates goes through here: its tuning's allocator when a test set
// one (for instance to make it fail), else the process heap in the player (HeapAlloc without
// flags, so not cleared), malloc natively. Every buffer goes back through decoderFree.
void* decoderAllocate(const PngDecoder& decoder, size_t size);
void decoderFree(void* block);

}  // namespace lumio
