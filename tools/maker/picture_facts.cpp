// Picture headers: PNG's IHDR (and its chunk list, for transparency), JPEG's start-of-frame
// segment, GIF's logical screen, BMP's info header.
#include "tools/maker/picture_facts.h"

#include "pictures/png_format.h"

namespace lumio::maker {

namespace {

uint32_t be32(const std::vector<uint8_t>& b, size_t at) { return readBigEndian32(b.data() + at); }
uint32_t be16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at]) << 8 | b[at + 1]; }
uint32_t le16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at + 1]) << 8 | b[at]; }
int32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int32_t>(uint32_t(b[at + 3]) << 24 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 1]) << 8 | b[at]);
}

// Signature, then chunks of length, type, data, CRC; IHDR first. Colour types 4 and 6 carry
// alpha; a tRNS chunk makes a colour or palette entries transparent.
PictureFacts png(const std::vector<uint8_t>& b) {
  PictureFacts f;
  if (b.size() < 33 || be32(b, 12) != 0x49484452) return f;  // "IHDR"
  f.sized = true;
  f.width = be32(b, 16);
  f.height = be32(b, 20);
  const uint8_t colourType = b[25];
  f.transparency = colourType == 4 || colourType == 6;
  for (size_t at = 8; at + 8 <= b.size();) {
    const uint32_t length = be32(b, at), type = be32(b, at + 4);
    if (type == 0x74524E53) f.transparency = true;  // "tRNS"
    if (type == 0x49444154 || type == 0x49454E44) break;  // "IDAT", "IEND": no tRNS after
    if (length > b.size() - at - 8 || b.size() - at - 8 - length < 4) break;
    at += 12 + static_cast<size_t>(length);
  }
  return f;
}

// Markers FF xx; every segment but the standalone ones carries a 16-bit length. The frame
// header (SOF0..SOF15 but DHT C4, JPG C8, DAC CC) holds precision, height, width.
PictureFacts jpeg(const std::vector<uint8_t>& b) {
  PictureFacts f;
  size_t at = 2;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) return f;
    const uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return f;  // end of image, start of scan
    const size_t length = be16(b, at + 2);
    if (length < 2) return f;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size() || length < 7) return f;
      f.sized = true;
      f.height = be16(b, at + 5);
      f.width = be16(b, at + 7);
      return f;
    }
    at += 2 + length;
  }
  return f;
}

PictureFacts gif(const std::vector<uint8_t>& b) {
  PictureFacts f;
  if (b.size() < 10) return f;
  f.sized = true;
  f.width = le16(b, 6);
  f.height = le16(b, 8);
  return f;
}

// BITMAPINFOHEADER and its successors: width and height as signed 32-bit numbers (a
// negative height is a top-down bitmap, a negative width is damage); the old
// BITMAPCOREHEADER has 16-bit sizes.
PictureFacts bmp(const std::vector<uint8_t>& b) {
  PictureFacts f;
  if (b.size() < 26) return f;
  const int32_t header = le32(b, 14);
  if (header == 12) {
    f.width = le16(b, 18);
    f.height = le16(b, 20);
  } else {
    f.width = le32(b, 18);
    const int64_t h = le32(b, 22);
    f.height = h < 0 ? -h : h;
  }
  f.sized = f.width >= 0;  // a negative width is no bitmap at all
  if (!f.sized) f.width = f.height = 0;
  return f;
}

}  // namespace

PictureFacts readPictureFacts(MediaType type, const std::vector<uint8_t>& bytes) {
  switch (type) {
    case MediaType::Png: return png(bytes);
    case MediaType::Jpeg: return jpeg(bytes);
    case MediaType::Gif: return gif(bytes);
    case MediaType::Bmp: return bmp(bytes);
    default: return PictureFacts();
  }
}

}  // namespace lumio::maker
