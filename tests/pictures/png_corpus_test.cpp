// Every test picture (the PngSuite and the larger pictures the build makes) decoded through the
// computing path into memory and compared, pixel by pixel and table entry by table entry, with
// libpng's decoding of the same file (a test-only oracle). The corrupt PngSuite files must each
// fail at their step.

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/pictures/decode_helpers.h"

namespace lumio::testing {
namespace {

namespace fs = std::filesystem;

// Both folders are named by ctest: the PngSuite in the repository, the pictures in the build.
fs::path folderFrom(const char* variable) {
  const char* dir = std::getenv(variable);
  return fs::path(dir ? dir : "(unset)");
}
fs::path pngSuiteDir() { return folderFrom("LUMIO_TEST_DATA_DIR") / "pngsuite"; }
fs::path picturesDir() { return folderFrom("LUMIO_TEST_PICTURES_DIR"); }

std::vector<uint8_t> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> pngsIn(const fs::path& dir) {
  std::vector<fs::path> files;
  if (fs::is_directory(dir))
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".png") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// libpng's decoding without transformations: rows as the file packs them (sub-byte samples
// packed, 16-bit samples big-endian), de-interlaced by libpng.
struct Reference {
  bool ok = false;
  uint32_t width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  size_t rowBytes = 0;
  std::vector<uint8_t> rows;
  std::vector<png_color> palette;
};

struct MemoryReader {
  const std::vector<uint8_t>* bytes;
  size_t at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t n) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->at + n > reader->bytes->size()) png_error(png, "read past end");
  std::memcpy(out, reader->bytes->data() + reader->at, n);
  reader->at += n;
}

void quietWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; nothing with a destructor is created between setjmp and
// the end of the protected region (the vectors live in `ref`, outside it).
bool readWithLibpng(const std::vector<uint8_t>& file, Reference& ref) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  MemoryReader reader{&file, 0};
  std::vector<png_bytep> rowPointers;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // Our decoder checks neither CRCs nor the zlib checksum: nor does the oracle here.
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  png_set_read_fn(png, &reader, readFromMemory);
  png_read_info(png, info);
  ref.width = png_get_image_width(png, info);
  ref.height = png_get_image_height(png, info);
  ref.bitDepth = png_get_bit_depth(png, info);
  ref.colourType = png_get_color_type(png, info);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  ref.rowBytes = png_get_rowbytes(png, info);
  ref.rows.resize(ref.rowBytes * ref.height);
  rowPointers.resize(ref.height);
  for (uint32_t y = 0; y < ref.height; ++y) rowPointers[y] = ref.rows.data() + y * ref.rowBytes;
  png_read_image(png, rowPointers.data());
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count)) ref.palette.assign(colours, colours + count);
  png_destroy_read_struct(&png, &info, nullptr);
  ref.ok = true;
  return true;
}

// One DIB pixel: its bytes (B, G, R[, A]) or one index / grey value.
struct Pixel {
  uint32_t count = 0;
  uint32_t value[4] = {};
  bool operator!=(const Pixel& other) const {
    return count != other.count || std::memcmp(value, other.value, sizeof value) != 0;
  }
};

// The DIB pixel that the output form must hold for pixel x of a libpng row.
Pixel expectedPixel(const Reference& ref, const uint8_t* row, uint32_t x) {
  const int depth = ref.bitDepth;
  const uint32_t sampleBytes = depth == 16 ? 2 : 1;
  switch (ref.colourType) {
    case 0:
    case 3:
      if (depth < 8) return {1, {packedSample(row, x, static_cast<uint32_t>(depth))}};
      return {1, {row[x * sampleBytes]}};
    case 4:
      return {1, {row[x * 2 * sampleBytes]}};
    case 2: {
      const uint8_t* p = row + x * 3 * sampleBytes;
      return {3, {p[2 * sampleBytes], p[sampleBytes], p[0]}};
    }
    case 6: {
      const uint8_t* p = row + x * 4 * sampleBytes;
      return {4, {p[2 * sampleBytes], p[sampleBytes], p[0], p[3 * sampleBytes]}};
    }
  }
  return {};
}

Pixel dibPixel(const DibResult& dib, uint32_t x, uint32_t y) {
  const uint8_t* row = dib.pixels.data() + size_t{y} * dib.stride;
  const uint32_t bits = dib.info.header.biBitCount;
  if (bits < 8) return {1, {packedSample(row, x, bits)}};
  Pixel out;
  out.count = bits / 8;
  for (uint32_t i = 0; i < out.count; ++i) out.value[i] = row[x * out.count + i];
  return out;
}

// Decodes one file both ways and compares the header, the colour table and every pixel.
void expectSameAsLibpng(const fs::path& path) {
  SCOPED_TRACE(path.filename().string());
  const std::vector<uint8_t> file = readFile(path);
  Reference ref;
  ASSERT_TRUE(readWithLibpng(file, ref)) << "the oracle refuses it";
  const DibResult dib = decodeToDib(file, 0xCD);
  ASSERT_EQ(dib.failed, FailedStep::None) << "failed at " << stepName(dib.failed) << ", status 0x"
                                          << std::hex << dib.status;
  ASSERT_EQ(dib.state.width, ref.width);
  ASSERT_EQ(dib.state.height, ref.height);
  const BitmapHeader& h = dib.info.header;
  EXPECT_EQ(h.biWidth, static_cast<int32_t>(ref.width));
  EXPECT_EQ(h.biHeight, -static_cast<int32_t>(ref.height));
  EXPECT_EQ(dib.stride % 4, 0u);

  // The colour table: a grey ramp for grey types, PLTE (blue, green, red, 0) for indexed.
  if (ref.colourType == 0 || ref.colourType == 4) {
    const uint32_t n = ref.bitDepth >= 8 ? 256 : 1u << ref.bitDepth;
    EXPECT_EQ(h.biClrUsed, n);
    for (uint32_t i = 0; i < n; ++i) {
      const uint32_t v = i * 255 / (n - 1);
      EXPECT_EQ(dib.info.colours[i][0], v);
      EXPECT_EQ(dib.info.colours[i][2], v);
    }
  } else if (ref.colourType == 3) {
    EXPECT_EQ(h.biClrUsed, 0u);
    const size_t n = std::min<size_t>(ref.palette.size(), size_t{1} << h.biBitCount);
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(dib.info.colours[i][0], ref.palette[i].blue) << "entry " << i;
      EXPECT_EQ(dib.info.colours[i][1], ref.palette[i].green) << "entry " << i;
      EXPECT_EQ(dib.info.colours[i][2], ref.palette[i].red) << "entry " << i;
      EXPECT_EQ(dib.info.colours[i][3], 0) << "entry " << i;
    }
  }

  uint64_t differing = 0;
  for (uint32_t y = 0; y < ref.height; ++y) {
    const uint8_t* row = ref.rows.data() + size_t{y} * ref.rowBytes;
    for (uint32_t x = 0; x < ref.width; ++x) {
      if (expectedPixel(ref, row, x) != dibPixel(dib, x, y)) {
        if (differing < 5) ADD_FAILURE() << "pixel " << x << "," << y << " differs";
        ++differing;
      }
    }
  }
  EXPECT_EQ(differing, 0u);
}

TEST(PngCorpus, EveryPngSuiteImageMatchesLibpng) {
  const auto files = pngsIn(pngSuiteDir());
  ASSERT_GE(files.size(), 175u) << "PngSuite missing under " << pngSuiteDir();
  for (const fs::path& path : files) {
    const std::string name = path.filename().string();
    if (name[0] == 'x') continue;  // the corrupt ones, below
    expectSameAsLibpng(path);
  }
}

TEST(PngCorpus, LargerPicturesMatchLibpng) {
  const auto files = pngsIn(picturesDir());
  ASSERT_GE(files.size(), 13u) << "test pictures missing under " << picturesDir();
  for (const fs::path& path : files) expectSameAsLibpng(path);
}

// The corrupt files, each at the step that must refuse it. Two of them only have a wrong CRC,
// which this decoder does not check by design: those decode, and must match libpng read with
// CRC errors ignored.
TEST(PngCorpus, CorruptPngSuiteFilesFailAtTheirStep) {
  struct Expected {
    FailedStep step;
    uint32_t status;
  };
  const std::map<std::string, Expected> table = {
      {"xc1n0g08.png", {FailedStep::StructureCheck, kDecoderUnsupported}},  // colour type 1
      {"xc9n2c08.png", {FailedStep::StructureCheck, kDecoderUnsupported}},  // colour type 9
      {"xcrn0g04.png", {FailedStep::StructureCheck, kDecoderBadData}},      // CR bytes added
      {"xcsn0g01.png", {FailedStep::None, kDecoderOk}},                     // IDAT CRC wrong
      {"xd0n2c08.png", {FailedStep::StructureCheck, kDecoderUnsupported}},  // bit depth 0
      {"xd3n2c08.png", {FailedStep::StructureCheck, kDecoderUnsupported}},  // bit depth 3
      {"xd9n2c08.png", {FailedStep::StructureCheck, kDecoderUnsupported}},  // bit depth 99
      {"xdtn0g01.png", {FailedStep::Decode, kDecoderBadData}},              // no IDAT
      {"xhdn0g08.png", {FailedStep::None, kDecoderOk}},                     // IHDR CRC wrong
      {"xlfn0g04.png", {FailedStep::StructureCheck, kDecoderBadData}},      // LF bytes added
      {"xs1n0g01.png", {FailedStep::StructureCheck, kDecoderBadData}},      // signature byte 1
      {"xs2n0g01.png", {FailedStep::StructureCheck, kDecoderBadData}},      // signature byte 2
      {"xs4n0g01.png", {FailedStep::StructureCheck, kDecoderBadData}},      // signature byte 4
      {"xs7n0g01.png", {FailedStep::StructureCheck, kDecoderBadData}},      // signature byte 7
  };
  size_t seen = 0;
  for (const fs::path& path : pngsIn(pngSuiteDir())) {
    const std::string name = path.filename().string();
    if (name[0] != 'x') continue;
    ++seen;
    SCOPED_TRACE(name);
    const auto expected = table.find(name);
    ASSERT_NE(expected, table.end()) << "a corrupt file without an expected step";
    const DibResult dib = decodeToDib(readFile(path));
    std::printf("  %-14s fails at: %-16s status 0x%04x\n", name.c_str(), stepName(dib.failed),
                dib.status);
    EXPECT_EQ(dib.failed, expected->second.step);
    EXPECT_EQ(dib.status, expected->second.status);
    if (expected->second.step == FailedStep::None) expectSameAsLibpng(path);
  }
  EXPECT_EQ(seen, table.size());
}

}  // namespace
}  // namespace lumio::testing
