#include "pictures/jpeg_frame.h"

namespace lumio {

namespace {

uint32_t bigEndian16(const uint8_t* p) { return uint32_t{p[0]} << 8 | p[1]; }

bool isFrameHeader(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, without a length: TEM and RST0 to RST7.
bool standsAlone(uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7); }

}  // namespace

bool readJpegFrameSize(const uint8_t* bytes, size_t size, JpegFrameSize* frame) {
  if (!bytes || size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
  size_t at = 2;
  while (at + 2 <= size) {
    if (bytes[at] != 0xFF) return false;
    const uint8_t marker = bytes[at + 1];
    if (marker == 0xFF) {  // fill bytes before a marker
      ++at;
      continue;
    }
    at += 2;
    if (standsAlone(marker)) continue;
    if (marker == 0xDA || marker == 0xD9 || marker == 0xD8 || marker == 0x00) return false;
    if (at + 2 > size) return false;
    const size_t length = bigEndian16(bytes + at);  // counts its own two bytes
    if (length < 2 || length > size - at) return false;
    if (isFrameHeader(marker)) {
      // Precision (1 byte), height, width (2 bytes each), then the components.
      if (length < 7) return false;
      frame->height = bigEndian16(bytes + at + 3);
      frame->width = bigEndian16(bytes + at + 5);
      return frame->width != 0 && frame->height != 0;
    }
    at += length;
  }
  return false;
}

}  // namespace lumio
