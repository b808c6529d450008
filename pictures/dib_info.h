// The header GDI is given to make or read a plain top-down DIB (no colour table, BI_RGB),
// and the rows' padding: for the builder's fitting and text measure and for the tests that
// read a bitmap's pixels back.
#pragma once

#include <windows.h>

#include <cstddef>

namespace lumio {

inline BITMAPINFO topDownDibInfo(int width, int height, WORD bitsPerPixel) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down: the first row is the top one
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bitsPerPixel;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// Bytes per row of such a DIB: rows are padded to four bytes.
inline size_t dibRowBytes(int width, int bitsPerPixel) { return (size_t(width) * bitsPerPixel + 31) / 32 * 4; }

}  // namespace lumio
