// Clips checked by their structure: the test media pass, and each damage made to a copy of
// them, or a text that only begins like a clip, is named.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tools/maker/clip_structure.h"

namespace lumio::maker {
namespace {

// The folder comes from LUMIO_SOURCE_DIR, or is the working folder when that is not set. A file
// that cannot be opened gives an empty vector and no failure here, so the tests check the size
// before they rely on the bytes.
std::vector<uint8_t> clip(const std::string& name) {
  const char* source = std::getenv("LUMIO_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ".") + "/tests/media/clips/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Where the first frame of an MP3 starts, after its ID3 tag.
size_t firstFrame(const std::vector<uint8_t>& b) {
  // A frame begins with eleven set bits: 0xFF, then a byte whose top three bits are set, so FF FB
  // matches (FB & E0 = E0). With no match the result is the last index, or 0 for an empty input.
  size_t i = 0;
  while (i + 1 < b.size() && !(b[i] == 0xFF && (b[i + 1] & 0xE0) == 0xE0)) ++i;
  return i;
}

TEST(ClipStructure, TheTestClipsHold) {
  for (const char* name : {"tone440.mp3", "tone660.mp3"}) {
    const auto b = clip(name);
    ASSERT_GT(b.size(), 1000u) << name;
    EXPECT_EQ(mp3StructureProblem(b), "") << name;
  }
  for (const char* name : {"bars.avi", "blue.avi"}) {
    const auto b = clip(name);
    ASSERT_GT(b.size(), 1000u) << name;
    EXPECT_EQ(aviStructureProblem(b), "") << name;
  }
}

TEST(ClipStructure, Mp3FaultsAreNamed) {
  const auto good = clip("tone440.mp3");
  ASSERT_FALSE(good.empty());
  const size_t frame = firstFrame(good);
  // Texts with zero bytes inside are given their length, since a literal alone would end at the
  // first zero: ten bytes of tag and seven of text make 17. A tag's size has seven bits to a byte,
  // so 01 00 at its end promises 128 bytes where two follow.
  const struct {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    const char* problem;
  } cases[] = {
      {"a text after an empty tag", [] { return bytes(std::string("ID3\x03\0\0\0\0\0\0 a text", 17)); },
       "it holds no MPEG audio frame"},
      {"a text with no tag", [] { return bytes("\xFF\xFB not frames at all"); }, "it holds no MPEG audio frame"},
      {"a tag size with its high bit", [] { return bytes(std::string("ID3\x03\0\0\x80\0\0\0", 10) + "xxxx"); },
       "its ID3 tag is damaged"},
      {"a tag and no sound", [] { return bytes(std::string("ID3\x03\0\0\0\0\x01\0", 10) + "xx"); },
       "it holds an ID3 tag and no sound"},
      {"frames that break off", [&] {
         auto b = good;
         b.resize(frame + 1200);  // some frames in, then text
         const std::string text(400, 'x');
         b.insert(b.begin() + static_cast<std::ptrdiff_t>(frame) + 200, text.begin(), text.end());
         return b;
       },
       "its MPEG audio frames break off"},
  };
  for (const auto& c : cases) EXPECT_EQ(mp3StructureProblem(c.make()), c.problem) << c.name;
}

TEST(ClipStructure, AviFaultsAreNamed) {
  const auto good = clip("bars.avi");
  ASSERT_FALSE(good.empty());
  // Gives a copy with the first match of a four-letter name replaced. The search starts at 12,
  // after RIFF, the size and the form type. No length changes, so the name is the one thing wrong;
  // were it absent, the clip would come back whole and its case would fail.
  auto renamed = [&](const char* from, const char* to) {
    auto b = good;
    const std::string f(from);
    for (size_t i = 12; i + 4 <= b.size(); ++i)
      if (std::string(b.begin() + static_cast<std::ptrdiff_t>(i), b.begin() + static_cast<std::ptrdiff_t>(i) + 4) == f) {
        std::copy(to, to + 4, b.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    return b;
  };
  // A RIFF size leaves out its own eight header bytes: 0x10 stands for 24 bytes in all, and the
  // first case has 16. The WAVE form is whole (8 + 4 = 12 bytes), so its type is what gets it
  // refused.
  const struct {
    const char* name;
    std::vector<uint8_t> b;
    const char* problem;
  } cases[] = {
      {"a text begun as an AVI", bytes(std::string("RIFF\x10\0\0\0AVI LIST", 16)), "its RIFF form runs past the end of the file"},
      {"not RIFF", bytes("RIFX....AVI "), "it is no RIFF AVI form"},
      {"a WAVE form", bytes(std::string("RIFF\x04\0\0\0WAVE", 12)), "it is no RIFF AVI form"},
      {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)),
       "its RIFF form runs past the end of the file"},
      {"no header list", renamed("hdrl", "hdrx"), "it does not begin with its header list (LIST hdrl with avih)"},
      {"no movie list", renamed("movi", "movx"), "it has no movie list (LIST movi)"},
  };
  for (const auto& c : cases) EXPECT_EQ(aviStructureProblem(c.b), c.problem) << c.name;
}

}  // namespace
}  // namespace lumio::maker
