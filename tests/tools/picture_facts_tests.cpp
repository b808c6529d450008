// The builder's reading of picture headers: sizes from each format's header, PNG
// transparency, and damaged or cut headers that must give no size rather than a wrong one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/maker/picture_facts.h"

using namespace lumio::maker;

namespace {

// Most significant byte first, as PNG stores lengths and sizes: be32(300) gives 00 00 01 2C. The
// braces build the string from a list of chars, so zero bytes stay in it.
std::string be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
// BMP order, least significant byte first. A negative number cast to uint32_t keeps its two's
// complement bits: -480 is written as 20 FE FF FF.
std::string le32(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}
std::string le16(uint32_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string be16(uint32_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }

// Chunks with a zero CRC: the header reader does not check CRCs (the player's decoder does).
std::string chunk(const std::string& type, const std::string& data) {
  // The length counts the data only, not the type or the CRC, so a chunk is 12 bytes longer than
  // its data.
  return be32(static_cast<uint32_t>(data.size())) + type + data + be32(0);
}
// The signature (8 bytes) and IHDR (4 + 4 + 13 + 4) take 33 bytes, so substr(0, 33) ends right
// after IHDR, while substr(0, 30) keeps just one byte of its CRC. Chunks passed in between land
// before IDAT, where PNG requires PLTE and tRNS to be.
std::string png(uint32_t w, uint32_t h, uint8_t colourType, const std::string& between = "") {
  return "\x89PNG\r\n\x1A\n" + chunk("IHDR", be32(w) + be32(h) + std::string{8, static_cast<char>(colourType), 0, 0, 0}) +
         between + chunk("IDAT", "xx") + chunk("IEND", "");
}

// Unlike a PNG length, a JPEG segment's length includes its own two bytes but not the marker: 65
// bytes of data give 67.
std::string segment(uint8_t marker, const std::string& data) {
  return std::string{static_cast<char>(0xFF), static_cast<char>(marker)} + be16(static_cast<uint32_t>(data.size() + 2)) + data;
}
// Sample precision, then height before width, then one component. In the case cut to 7 bytes, the
// marker, length, precision and height survive but the width is gone.
std::string frame(uint32_t w, uint32_t h) { return std::string(1, 8) + be16(h) + be16(w) + std::string{1, 1, 0x11, 0}; }
// The start marker stands alone, with no length after it, so segment() can't build it.
const std::string kSoi = "\xFF\xD8";

// Headers only, 14 + 40 bytes, with no pixels behind them. A negative height marks a top-down
// picture, and its size is expected as a positive number.
std::string bmp(int32_t w, int32_t h) {
  return "BM" + le32(70) + le32(0) + le32(54) + le32(40) + le32(static_cast<uint32_t>(w)) + le32(static_cast<uint32_t>(h)) +
         std::string(28, '\0');
}

std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// When sized is false, width and height are placeholders that the loop doesn't compare.
struct Case {
  const char* name;
  MediaType type;
  std::string file;
  bool sized;
  int64_t width, height;
  bool transparency;
};

TEST(PictureFacts, EachFormatsHeader) {
  // The explicit 14 is needed because the data holds zero bytes; without it the string would stop
  // after "JFIF".
  const std::string jfif = segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
  // The last case passes a valid PNG with alpha as Mp3: the given type decides, not the bytes.
  const Case cases[] = {
      {"PNG truecolour", MediaType::Png, png(300, 200, 2), true, 300, 200, false},
      {"PNG with alpha", MediaType::Png, png(1, 1, 6), true, 1, 1, true},
      {"PNG grey with alpha", MediaType::Png, png(1, 1, 4), true, 1, 1, true},
      {"PNG indexed with tRNS", MediaType::Png, png(8, 8, 3, chunk("PLTE", "abc") + chunk("tRNS", "\0")), true, 8, 8, true},
      {"PNG indexed without", MediaType::Png, png(8, 8, 3, chunk("PLTE", "abc")), true, 8, 8, false},
      {"PNG chunk length past the end", MediaType::Png,
       png(8, 8, 2).substr(0, 33) + be32(0x7FFFFFF0) + "tEXt", true, 8, 8, false},
      {"PNG cut in IHDR", MediaType::Png, png(8, 8, 2).substr(0, 30), false, 0, 0, false},
      {"PNG without IHDR first", MediaType::Png, "\x89PNG\r\n\x1A\n" + chunk("tEXt", std::string(20, 'a')), false, 0, 0, false},
      {"JPEG baseline", MediaType::Jpeg, kSoi + jfif + segment(0xDB, std::string(65, 'q')) + segment(0xC0, frame(6000, 4000)),
       true, 6000, 4000, false},
      {"JPEG progressive after a Huffman table", MediaType::Jpeg,
       kSoi + segment(0xC4, std::string(20, 'h')) + segment(0xC2, frame(640, 480)), true, 640, 480, false},
      {"JPEG fill bytes before a marker", MediaType::Jpeg, kSoi + "\xFF\xFF" + segment(0xC1, frame(10, 20)), true, 10, 20, false},
      {"JPEG frame cut short", MediaType::Jpeg, kSoi + segment(0xC0, frame(640, 480)).substr(0, 7), false, 0, 0, false},
      {"JPEG scan before any frame", MediaType::Jpeg, kSoi + segment(0xDA, "s") + segment(0xC0, frame(1, 1)), false, 0, 0, false},
      {"JPEG segment length 0", MediaType::Jpeg, kSoi + "\xFF\xE1" + be16(0) + segment(0xC0, frame(1, 1)), false, 0, 0, false},
      {"JPEG garbage after the start", MediaType::Jpeg, kSoi + "garbage" + segment(0xC0, frame(1, 1)), false, 0, 0, false},
      {"GIF", MediaType::Gif, "GIF89a" + le16(320) + le16(240) + std::string(3, '\0'), true, 320, 240, false},
      {"GIF cut", MediaType::Gif, "GIF89a" + le16(320), false, 0, 0, false},
      {"BMP bottom-up", MediaType::Bmp, bmp(640, 480), true, 640, 480, false},
      {"BMP top-down", MediaType::Bmp, bmp(640, -480), true, 640, 480, false},
      {"BMP core header", MediaType::Bmp, "BM" + le32(0) + le32(0) + le32(26) + le32(12) + le16(33) + le16(44) + "xxxx",
       true, 33, 44, false},
      {"BMP with a negative width", MediaType::Bmp, bmp(-1, 480), false, 0, 0, false},
      {"BMP cut", MediaType::Bmp, bmp(640, 480).substr(0, 20), false, 0, 0, false},
      {"a clip", MediaType::Mp3, png(300, 200, 6), false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureFacts f = readPictureFacts(c.type, bytes(c.file));
    EXPECT_EQ(c.sized, f.sized);
    if (c.sized) {
      EXPECT_EQ(c.width, f.width);
      EXPECT_EQ(c.height, f.height);
    }
    // Checked for unsized pictures too, which must report no transparency.
    EXPECT_EQ(c.transparency, f.transparency);
  }
}

}  // namespace
