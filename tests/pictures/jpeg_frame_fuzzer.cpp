// Fuzz target: the JPEG frame-size reader on any bytes. It must read nothing outside them,
// and a size it gives is never zero.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pictures/jpeg_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lumio::JpegFrameSize frame{};
  if (lumio::readJpegFrameSize(data, size, &frame) && (frame.width == 0 || frame.height == 0)) std::abort();
  return 0;
}
