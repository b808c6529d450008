// The size a JPEG file declares in its frame header, read from the markers before any image
// data: so that the question pane can lay out a photo's label before the picture service
// decodes it. Not a decoder: no table and no scan is read.
//
// Computing code (no windows.h), tested and fuzzed natively.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lumio {

struct JpegFrameSize {
  uint32_t width;
  uint32_t height;
};

// The width and height of the first frame header (SOF0 to SOF15, not DHT, JPG or DAC) of a
// file that starts with SOI, walking the marker segments by their lengths. False for
// anything else: no SOI, a segment running past the end, the scan (SOS) or the end (EOI)
// reached first, a zero width or height (a height the file gives only later, in DNL).
bool readJpegFrameSize(const uint8_t* bytes, size_t size, JpegFrameSize* frame);

}  // namespace lumio
