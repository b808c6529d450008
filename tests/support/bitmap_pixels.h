// A bitmap's pixels read back as 32-bit top-down rows (blue, green, red, 0), to compare two
// bitmaps or look at one; empty when they can't be read.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace lumio::testing {

inline std::vector<uint32_t> bitmapPixels(HBITMAP bitmap) {
  BITMAP bm = {};
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return {};
  std::vector<uint32_t> pixels(size_t(bm.bmWidth) * size_t(bm.bmHeight));
  BITMAPINFO bi = {};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, bitmap, 0, UINT(bm.bmHeight), pixels.data(), &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != bm.bmHeight) return {};
  return pixels;
}

}  // namespace lumio::testing
