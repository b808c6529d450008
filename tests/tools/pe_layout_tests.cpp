// The executable layout the builder checks a player and a written quiz against, on small
// hand-made PE32 images: one good image, and each fault made in a copy of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/maker/pe_layout.h"

namespace lumio::maker {
namespace {

void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr size_t kPe = 0x80;                      // e_lfanew
constexpr size_t kOptional = kPe + 4 + 20;        // the optional header
constexpr size_t kTable = kOptional + 0xE0;       // the section table
constexpr uint32_t kHeaders = 0x400;

// Headers of 0x400 bytes, ".text" at 0x400 (0x200 bytes, loaded at 0x1000, the entry point
// at 0x1010) and ".data" at 0x600 (0x200 bytes, at 0x2000). Code bytes count up from 0.
std::vector<uint8_t> image() {
  std::vector<uint8_t> b(0x800, 0);
  b[0] = 'M';
  b[1] = 'Z';
  put32(b, 0x3C, kPe);
  put32(b, kPe, 0x00004550);
  put16(b, kPe + 4, 0x14C);  // i386
  put16(b, kPe + 4 + 2, 2);  // sections
  put16(b, kPe + 4 + 16, 0xE0);
  put16(b, kOptional, 0x10B);
  put32(b, kOptional + 16, 0x1010);
  put32(b, kOptional + 60, kHeaders);
  const uint32_t sections[2][4] = {{0x200, 0x1000, 0x200, 0x400}, {0x200, 0x2000, 0x200, 0x600}};
  for (int i = 0; i < 2; ++i)
    for (int f = 0; f < 4; ++f) put32(b, kTable + 40 * i + 8 + 4 * f, sections[i][f]);
  for (size_t i = 0x400; i < 0x600; ++i) b[i] = static_cast<uint8_t>(i);
  return b;
}

TEST(PeLayout, AGoodImage) {
  const std::vector<uint8_t> b = image();
  PeLayout layout;
  std::string problem;
  ASSERT_TRUE(readPeLayout(b, &layout, &problem)) << problem;
  EXPECT_EQ(layout.sections.size(), 2u);
  EXPECT_EQ(sectionHeaderRoom(layout), kHeaders - (kTable + 80));
  const std::vector<uint8_t> code = entryCode(b, layout, 4);
  EXPECT_EQ(code, (std::vector<uint8_t>{0x10, 0x11, 0x12, 0x13}));
  EXPECT_EQ(entryCode(b, layout, 1000).size(), 0x200u - 0x10) << "never past its section";
}

TEST(PeLayout, EachFaultIsNamed) {
  const struct {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
    const char* problem;
  } cases[] = {
      {"no MZ", [](std::vector<uint8_t>& b) { b[0] = 'X'; }, "it is not a Windows program"},
      {"e_lfanew past the end", [](std::vector<uint8_t>& b) { put32(b, 0x3C, 0xFFFFFFF0); }, "it is not a Windows program"},
      {"a 64-bit image", [](std::vector<uint8_t>& b) { put16(b, kOptional, 0x20B); }, "it is not a 32-bit Windows program"},
      {"section table past the headers", [](std::vector<uint8_t>& b) { put16(b, kPe + 6, 40); },
       "its section table runs past the room of its headers"},
      {"headers past the file", [](std::vector<uint8_t>& b) { put32(b, kOptional + 60, 0x10000); },
       "its section table runs past the room of its headers"},
      {"a section over the headers", [](std::vector<uint8_t>& b) { put32(b, kTable + 20, 0x300); },
       "section 1 lies over the headers"},
      {"a section past the file", [](std::vector<uint8_t>& b) { put32(b, kTable + 40 + 16, 0x1000); },
       "section 2 runs past the end of the file"},
      {"two sections overlap", [](std::vector<uint8_t>& b) { put32(b, kTable + 40 + 20, 0x500); },
       "two of its sections overlap in the file"},
      {"the entry point outside", [](std::vector<uint8_t>& b) { put32(b, kOptional + 16, 0x5000); },
       "its entry point lies outside its code"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> b = image();
    c.spoil(b);
    PeLayout layout;
    std::string problem;
    EXPECT_FALSE(readPeLayout(b, &layout, &problem)) << c.name;
    EXPECT_EQ(problem, c.problem) << c.name;
  }
}

// Headers whose room ends right after the section table: no header can be added.
TEST(PeLayout, NoRoomForOneMoreSectionHeader) {
  std::vector<uint8_t> b = image();
  put32(b, kOptional + 60, static_cast<uint32_t>(kTable + 80 + 39));
  PeLayout layout;
  std::string problem;
  ASSERT_TRUE(readPeLayout(b, &layout, &problem)) << problem;
  EXPECT_EQ(sectionHeaderRoom(layout), 39u);
  EXPECT_LT(sectionHeaderRoom(layout), kSectionHeaderSize);
}

}  // namespace
}  // namespace lumio::maker
