// The size a JPEG declares, from its markers: the segments before the frame header are
// skipped by their lengths, and a file that is cut, or reaches its scan first, gives none.
// (Under Wine, picture_loader_test checks that the picture service decodes to that size.)

#include "pictures/jpeg_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumio::testing {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes segment(uint8_t marker, const Bytes& body) {
  const size_t length = body.size() + 2;
  Bytes out = {0xFF, marker, uint8_t(length >> 8), uint8_t(length)};
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A frame header: precision 8, height, width, one component.
Bytes frame(uint8_t marker, uint32_t width, uint32_t height) {
  return segment(marker, {8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width), 1, 1, 0x11, 0});
}

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out = {0xFF, 0xD8};
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(JpegFrame, SizeFromTheFirstFrameHeader) {
  const Bytes app0 = segment(0xE0, Bytes(14, 'J'));
  const Bytes table = segment(0xC4, Bytes(30, 0));  // DHT: C4 is no frame header
  const Bytes scan = segment(0xDA, Bytes(10, 0));
  struct Case {
    const char* name;
    Bytes file;
    bool ok;
    uint32_t width, height;
  };
  const Case cases[] = {
      {"baseline after APP0 and DHT", join({app0, table, frame(0xC0, 1600, 1200)}), true, 1600, 1200},
      {"progressive", join({frame(0xC2, 260, 195)}), true, 260, 195},
      {"fill bytes and a restart marker before it", join({{0xFF, 0xFF, 0xFF, 0xD0}, frame(0xC1, 3, 65535)}), true, 3, 65535},
      {"the scan first", join({app0, scan, frame(0xC0, 10, 10)}), false, 0, 0},
      {"the end first", join({{0xFF, 0xD9}, frame(0xC0, 10, 10)}), false, 0, 0},
      {"height left to DNL", join({frame(0xC0, 640, 0)}), false, 0, 0},
      {"no SOI", Bytes{0xFF, 0xE0, 0, 2, 0xFF, 0xC0}, false, 0, 0},
      {"a segment longer than the file", join({{0xFF, 0xE1, 0xFF, 0xFF}, frame(0xC0, 5, 5)}), false, 0, 0},
      {"no marker where one must be", join({{0x00, 0x11}, frame(0xC0, 5, 5)}), false, 0, 0},
      {"a frame header too short", join({segment(0xC0, {8, 0, 5})}), false, 0, 0},
      {"a length below its own two bytes", join({{0xFF, 0xE0, 0, 1}, frame(0xC0, 5, 5)}), false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JpegFrameSize size{};
    EXPECT_EQ(readJpegFrameSize(c.file.data(), c.file.size(), &size), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
  }
  // Cut anywhere before the end of its frame header, a file gives no size.
  const Bytes whole = join({app0, frame(0xC0, 640, 480)});
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    JpegFrameSize size{};
    EXPECT_FALSE(readJpegFrameSize(whole.data(), cut, &size)) << "cut at " << cut;
  }
}

}  // namespace
}  // namespace lumio::testing
