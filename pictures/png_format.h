// Facts of the PNG format (ISO/IEC 15948) and of the DIB forms the decoder writes, in one
// place for both decoding paths (png_decoder.h, the reference; fast_png.h, the player's):
// the signature, the big-endian read of chunk fields and chunk types, channels and row bytes per colour type, the filter
// unit, the Adam7 pass table and the layout of a top-down DIB. Facts only: the loops that use
// them stay apart in each path, so the reference remains an independent oracle.
//
// Computing code: no windows.h, no allocation, nothing but constexpr arithmetic.
#pragma once

#include <cstdint>

namespace lumio {

// Upper bound on the inflated data and on the DIB's pixel memory, each. A 32-bit player can't
// hold more than about 2 GB in all, so anything above 1 GB is refused before allocating
// (decode fails with kDecoderOutOfMemory; bitmapInfoFor with kDecoderNoBitmap).
constexpr uint64_t kMaxImageBytes = uint64_t{1} << 30;

// Every PNG file starts with these 8 bytes.
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// A chunk's length and IHDR's width and height are 4-byte big-endian numbers.
constexpr uint32_t readBigEndian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// A chunk type is four ASCII letters; `name` is one of the types the decoder knows ("IDAT").
constexpr bool chunkTypeIs(const uint8_t* type, const char* name) {
  return type[0] == uint8_t(name[0]) && type[1] == uint8_t(name[1]) && type[2] == uint8_t(name[2]) &&
         type[3] == uint8_t(name[3]);
}

// Samples per pixel of a colour type (0 grey, 2 truecolour, 3 indexed, 4 grey + alpha,
// 6 truecolour + alpha); 0 for any other type.
constexpr uint32_t channelsOf(uint8_t colourType) {
  switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
  }
}

constexpr uint32_t bitsPerPixel(uint8_t colourType, uint8_t bitDepth) {
  return channelsOf(colourType) * bitDepth;
}

// Bytes of a row of `pixels` pixels at `bits` bits each, without the filter byte.
constexpr uint64_t rowBytes(uint64_t pixels, uint32_t bits) { return (pixels * bits + 7) / 8; }

// The distance in bytes to the "left" byte of the filters: one complete pixel, at least 1.
constexpr uint32_t filterUnit(uint32_t bits) { return bits / 8 > 0 ? bits / 8 : 1; }

// The Adam7 passes in order: column start, column step, row start, row step.
struct Adam7Pass {
  uint32_t columnStart, columnStep, rowStart, rowStep;
};
constexpr Adam7Pass kAdam7Passes[7] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                       {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};

// A pass holds pixels only when the image reaches its first column and row.
constexpr bool passPresent(const Adam7Pass& pass, uint32_t width, uint32_t height) {
  return width > pass.columnStart && height > pass.rowStart;
}
// Pixels per row and rows of a present pass.
constexpr uint32_t passWidth(const Adam7Pass& pass, uint32_t width) {
  return (width - pass.columnStart - 1) / pass.columnStep + 1;
}
constexpr uint32_t passHeight(const Adam7Pass& pass, uint32_t height) {
  return (height - pass.rowStart - 1) / pass.rowStep + 1;
}
// The rows of a pass as a decoder walks them: pixels per row, rows, and bytes per row without
// the filter byte. A pass the image is too small for has none.
struct PassRows {
  uint32_t width = 0, height = 0, rowBytes = 0;
};
constexpr PassRows passRows(const Adam7Pass& pass, uint32_t width, uint32_t height, uint32_t bits) {
  if (!passPresent(pass, width, height)) return PassRows{};
  const uint32_t w = passWidth(pass, width);
  return PassRows{w, passHeight(pass, height), static_cast<uint32_t>(rowBytes(w, bits))};
}

// Row stride (rows padded to 4 bytes) of a top-down DIB; false when the DIB can't be
// represented (a side above 2^31 - 1) or its stride or pixel memory exceeds kMaxImageBytes.
constexpr bool dibLayout(uint32_t width, uint32_t height, uint32_t dibBits, uint32_t* stride) {
  if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return false;
  const uint64_t rowStride = (uint64_t{width} * dibBits + 31) / 32 * 4;
  if (rowStride > kMaxImageBytes || rowStride * height > kMaxImageBytes) return false;
  *stride = static_cast<uint32_t>(rowStride);
  return true;
}

}  // namespace lumio
