#include "pictures/fit.h"

namespace lumio {

PictureExtent fitExtent(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight) {
  if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return {0, 0};
  // All operands are below 2^31, so every product fits in 64 bits and the division is exact
  // integer truncation, the same as a wide floating-point computation would give.
  const int64_t w = width, h = height;
  if (boxWidth * h <= boxHeight * w)
    return {boxWidth, static_cast<int32_t>(h * boxWidth / w)};
  return {static_cast<int32_t>(w * boxHeight / h), boxHeight};
}

}  // namespace lumio
