// The decoder's steps on small hand-made files: output forms, colour tables, filters,
// Adam7 pass sets, the structure check's statuses, stages, sizes and allocation.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "pictures/decoder_memory.h"
#include "pictures/png_decoder.h"
#include "tests/pictures/decode_helpers.h"
#include "tests/pictures/png_fixture.h"

namespace lumio::testing {
namespace {

// Row 0 sits at the start of the buffer, in step with the negative biHeight. Widening y to size_t
// keeps the product from wrapping at 32 bits.
const uint8_t* pixelRow(const DibResult& dib, uint32_t y) {
  return dib.pixels.data() + size_t{y} * dib.stride;
}

// In the scanline data {0, 200} the first byte is the row's filter type and the second is the
// single grey sample.
TEST(PngOutput, OnePixelGrey8IsIndexWithRampEntry) {
  const DibResult dib = decodeToDib(simplePng(1, 1, 8, 0, {0, 200}));
  ASSERT_EQ(dib.failed, FailedStep::None);
  const BitmapHeader& h = dib.info.header;
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 1);
  // A negative height marks a top-down DIB, whose first stored row is the top one. A positive
  // value would show the image upside down.
  EXPECT_EQ(h.biHeight, -1);
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, 8);
  // Compression 0 is BI_RGB, the uncompressed form, for which a DIB header may leave biSizeImage
  // at 0.
  EXPECT_EQ(h.biCompression, 0u);
  EXPECT_EQ(h.biSizeImage, 0u);
  EXPECT_EQ(h.biClrUsed, 256u);
  EXPECT_EQ(h.biClrImportant, 0u);
  // DIB rows are padded to a multiple of 4 bytes, so the single index byte takes a stride of 4.
  EXPECT_EQ(dib.stride, 4u);
  EXPECT_EQ(pixelRow(dib, 0)[0], 200);
  // Colour entries are stored as blue, green, red and a reserved byte that stays 0. Grey has three
  // equal parts, so this test cannot notice swapped channels; the palette test does.
  const uint8_t entry[4] = {200, 200, 200, 0};
  EXPECT_EQ(std::memcmp(dib.info.colours[200], entry, 4), 0);
}

// The DIB has no common 2-bit form, so each sample is widened to a 4-bit index. 0x1B is 00 01 10
// 11 in binary, giving indices 0, 1, 2, 3 packed as 0x01 0x23. The ramp spreads four greys over 0
// to 255 in steps of 255 / 3 = 85.
TEST(PngOutput, TwoBitGreyBecomesFourBitIndicesAndRampOfFour) {
  // Samples 0, 1, 2, 3 packed in one byte.
  const DibResult dib = decodeToDib(simplePng(4, 1, 2, 0, {0, 0x1B}));
  ASSERT_EQ(dib.failed, FailedStep::None);
  EXPECT_EQ(dib.info.header.biBitCount, 4);
  EXPECT_EQ(dib.info.header.biClrUsed, 4u);
  EXPECT_EQ(pixelRow(dib, 0)[0], 0x01);
  EXPECT_EQ(pixelRow(dib, 0)[1], 0x23);
  const uint8_t ramp[4] = {0, 85, 170, 255};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(dib.info.colours[i][0], ramp[i]);
    EXPECT_EQ(dib.info.colours[i][1], ramp[i]);
    EXPECT_EQ(dib.info.colours[i][2], ramp[i]);
    EXPECT_EQ(dib.info.colours[i][3], 0);
  }
}

// The step is 255 / (entries - 1): 255 / 1 for 1 bit, 255 / 15 = 17 for 4 bits, and 1 for 256
// entries, so the last entry is full white each time. Depth 16 shares the 256-entry ramp because
// its samples are cut to 8 bits.
TEST(PngOutput, GreyRampsOfEveryDepth) {
  struct Case {
    uint8_t depth;
    uint32_t entries;
    uint8_t step;
  };
  for (const Case& c : {Case{1, 2, 255}, Case{4, 16, 17}, Case{8, 256, 1}, Case{16, 256, 1}}) {
    SCOPED_TRACE(int{c.depth});
    // A 16-bit pixel needs the filter byte and two sample bytes. At the smaller depths one pixel
    // fits in a single byte, padding included.
    const DibResult dib = decodeToDib(simplePng(1, 1, c.depth, 0, Bytes(c.depth == 16 ? 3 : 2, 0)));
    ASSERT_EQ(dib.failed, FailedStep::None);
    EXPECT_EQ(dib.info.header.biClrUsed, c.entries);
    for (uint32_t i = 0; i < c.entries; ++i) EXPECT_EQ(dib.info.colours[i][1], i * c.step);
  }
}

// PNG stores 16-bit samples with the high byte first, so keeping the first byte of each pair
// divides by 256 without rounding: 0x12AB becomes 0x12, not 0x13.
TEST(PngOutput, SixteenBitSamplesKeepTheirHighByte) {
  const DibResult grey = decodeToDib(simplePng(1, 1, 16, 0, {0, 0x12, 0xAB}));
  ASSERT_EQ(grey.failed, FailedStep::None);
  EXPECT_EQ(pixelRow(grey, 0)[0], 0x12);

  // Grey with alpha has no DIB form of its own here: the alpha sample 0x789A is dropped and the
  // result is an 8-bit index like plain grey.
  const DibResult greyAlpha = decodeToDib(simplePng(1, 1, 16, 4, {0, 0x34, 0x56, 0x78, 0x9A}));
  ASSERT_EQ(greyAlpha.failed, FailedStep::None);
  EXPECT_EQ(greyAlpha.info.header.biBitCount, 8);
  EXPECT_EQ(pixelRow(greyAlpha, 0)[0], 0x34);

  // With two pixels the step from one grey sample to the next shows: 7 and 8 must come out side by
  // side, with the alpha bytes 99 and 98 skipped.
  const DibResult greyAlpha8 = decodeToDib(simplePng(2, 1, 8, 4, {0, 7, 99, 8, 98}));
  ASSERT_EQ(greyAlpha8.failed, FailedStep::None);
  EXPECT_EQ(pixelRow(greyAlpha8, 0)[0], 7);
  EXPECT_EQ(pixelRow(greyAlpha8, 0)[1], 8);
}

TEST(PngOutput, TruecolourIsStoredBlueGreenRed) {
  const DibResult rgb8 = decodeToDib(simplePng(1, 1, 8, 2, {0, 10, 20, 30}));
  ASSERT_EQ(rgb8.failed, FailedStep::None);
  EXPECT_EQ(rgb8.info.header.biBitCount, 24);
  EXPECT_EQ(rgb8.info.header.biClrUsed, 0u);
  EXPECT_EQ(Bytes(pixelRow(rgb8, 0), pixelRow(rgb8, 0) + 3), (Bytes{30, 20, 10}));

  // The low bytes 1, 2 and 3 must vanish, so the output equals that of the 8-bit file above.
  const DibResult rgb16 = decodeToDib(simplePng(1, 1, 16, 2, {0, 10, 1, 20, 2, 30, 3}));
  ASSERT_EQ(rgb16.failed, FailedStep::None);
  EXPECT_EQ(rgb16.info.header.biBitCount, 24);
  EXPECT_EQ(Bytes(pixelRow(rgb16, 0), pixelRow(rgb16, 0) + 3), (Bytes{30, 20, 10}));

  // Only the colour channels change places; alpha stays the fourth byte, and the pixel grows to 32
  // bits.
  const DibResult rgba8 = decodeToDib(simplePng(1, 1, 8, 6, {0, 10, 20, 30, 40}));
  ASSERT_EQ(rgba8.failed, FailedStep::None);
  EXPECT_EQ(rgba8.info.header.biBitCount, 32);
  EXPECT_EQ(Bytes(pixelRow(rgba8, 0), pixelRow(rgba8, 0) + 4), (Bytes{30, 20, 10, 40}));
}

// An odd width leaves a last pixel without a partner, which a conversion working on two pixels at
// a time has to finish separately. Several rows show that the leftover pixel does not shift the
// start of the next row.
TEST(PngOutput, OddWidthRgba16ConvertsEveryPixelOfEveryRow) {
  for (uint32_t width : {3u, 5u, 7u}) {
    SCOPED_TRACE(width);
    const uint32_t height = 3;
    Bytes scanlines;
    for (uint32_t y = 0; y < height; ++y) {
      scanlines.push_back(0);
      for (uint32_t x = 0; x < width; ++x)
        for (uint32_t c = 0; c < 4; ++c) {
          // The largest value is 2 * 64 + 6 * 8 + 3 = 179, so nothing wraps, and every sample of
          // the image has its own value. A misplaced byte therefore reveals where it came from.
          scanlines.push_back(static_cast<uint8_t>(y * 64 + x * 8 + c));  // high byte
          // 0xEE is 238, above every high byte used here, so a low byte that reaches the output
          // cannot pass for a correct one.
          scanlines.push_back(0xEE);                                      // low byte
        }
    }
    const DibResult dib = decodeToDib(simplePng(width, height, 16, 6, scanlines));
    ASSERT_EQ(dib.failed, FailedStep::None);
    // 32-bit pixels already fill whole groups of 4 bytes, so no padding is added at any width.
    EXPECT_EQ(dib.stride, width * 4);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* p = pixelRow(dib, y) + x * 4;
        const uint8_t base = static_cast<uint8_t>(y * 64 + x * 8);
        // Channel 2 of the file is blue and comes first in the output; channel 0, red, comes
        // third.
        EXPECT_EQ(p[0], base + 2);
        EXPECT_EQ(p[1], base + 1);
        EXPECT_EQ(p[2], base + 0);
        EXPECT_EQ(p[3], base + 3);
      }
  }
}

TEST(PngOutput, PaletteTableSwapsRedAndBlueAndLeavesTheRestBlack) {
  const Bytes plte = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const DibResult dib = decodeToDib(simplePng(3, 1, 8, 3, {0, 2, 1, 0}, 0, &plte));
  ASSERT_EQ(dib.failed, FailedStep::None);
  EXPECT_EQ(dib.state.paletteCount, 3u);
  EXPECT_EQ(dib.info.header.biBitCount, 8);
  // In a DIB header 0 colours used means the full table for the depth, here 256 entries, although
  // the file supplies three.
  EXPECT_EQ(dib.info.header.biClrUsed, 0u);
  EXPECT_EQ(Bytes(pixelRow(dib, 0), pixelRow(dib, 0) + 3), (Bytes{2, 1, 0}));
  const uint8_t expected[3][4] = {{3, 2, 1, 0}, {6, 5, 4, 0}, {9, 8, 7, 0}};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(dib.info.colours[i], expected[i], 4), 0);
  // An index past the file's palette still has a defined colour, black, because the remaining 253
  // entries are zero.
  const uint8_t black[4] = {0, 0, 0, 0};
  for (int i = 3; i < 256; ++i) EXPECT_EQ(std::memcmp(dib.info.colours[i], black, 4), 0) << i;
}

TEST(PngOutput, PaletteLongerThanTheTableGivesItsFirstEntries) {
  // 300 entries for an 8-bit table of 256; and 5 entries (plus 2 stray bytes) for 1 bit.
  Bytes big;
  // The second byte is 0 up to entry 255 and 1 from entry 256 on. The third is a constant 0x55,
  // which must turn up in the blue position.
  for (int i = 0; i < 300; ++i) big.insert(big.end(), {uint8_t(i), uint8_t(i >> 8), 0x55});
  const DibResult eight = decodeToDib(simplePng(1, 1, 8, 3, {0, 255}, 0, &big));
  ASSERT_EQ(eight.failed, FailedStep::None);
  // paletteCount keeps the number of entries in the file, even above 256; the limit applies when
  // the colour table is filled.
  EXPECT_EQ(eight.state.paletteCount, 300u);
  EXPECT_EQ(eight.info.colours[255][2], 255);
  EXPECT_EQ(eight.info.colours[255][0], 0x55);

  // Seventeen bytes make 17 / 3 = 5 whole entries, and the remaining two bytes are ignored instead
  // of failing the load.
  const Bytes five = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 9, 9};
  const DibResult one = decodeToDib(simplePng(8, 1, 1, 3, {0, 0xA5}, 0, &five));
  ASSERT_EQ(one.failed, FailedStep::None);
  EXPECT_EQ(one.state.paletteCount, 5u);
  EXPECT_EQ(one.info.header.biBitCount, 1);
  EXPECT_EQ(one.info.colours[1][0], 2);
  EXPECT_EQ(one.info.colours[2][0], 0);  // beyond the 2-entry table
  // PNG and DIB both put the leftmost pixel in the highest bit, so 1-bit indices keep their bytes
  // unchanged.
  EXPECT_EQ(pixelRow(one, 0)[0], 0xA5);
}

// A missing PLTE is not an error: every step succeeds, and the indices 3 and 12 pass through
// unchanged.
TEST(PngOutput, IndexedWithoutPlteHasAnAllBlackTable) {
  const DibResult dib = decodeToDib(simplePng(2, 1, 4, 3, {0, 0x3C}));
  ASSERT_EQ(dib.failed, FailedStep::None);
  EXPECT_EQ(dib.state.paletteCount, 0u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(dib.info.colours[i][0] | dib.info.colours[i][2], 0);
  EXPECT_EQ(pixelRow(dib, 0)[0], 0x3C);
}

// ---- Filters ------------------------------------------------------------------------------

TEST(PngFilters, EachFilterReconstructsTheSameImage) {
  // A 3 x 2 RGB image; filter unit 3. Raw bytes chosen so that every filter wraps mod 256.
  const Bytes image[2] = {{200, 10, 250, 100, 20, 5, 255, 255, 255}, {1, 2, 3, 240, 130, 17, 9, 200, 77}};
  // The filter unit is the number of bytes in one pixel, so a byte is predicted from the same
  // channel of the pixel to its left.
  const uint32_t unit = 3;
  // Encoder side of the five filters: it subtracts a prediction made from unfiltered neighbours,
  // which the decoder adds back. a is left, b above, c upper left, and each counts as 0 outside
  // the image. A null above marks the first row.
  auto filterRow = [&](uint8_t type, const Bytes& row, const Bytes* above) {
    Bytes out{type};
    for (size_t i = 0; i < row.size(); ++i) {
      const int a = i >= unit ? row[i - unit] : 0;
      const int b = above ? (*above)[i] : 0;
      const int c = (above && i >= unit) ? (*above)[i - unit] : 0;
      int predictor = 0;
      if (type == 1) predictor = a;
      if (type == 2) predictor = b;
      // The sum is taken in int and must not wrap at 8 bits before the halving; 200 + 100 gives
      // 150, where a wrapped sum of 44 would give 22.
      if (type == 3) predictor = (a + b) / 2;
      if (type == 4) {
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        // The order of the comparisons is part of the filter: on equal distances left wins over
        // above, and above over upper left. Another order would predict different bytes from the
        // decoder's.
        predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
      }
      // The cast keeps the difference modulo 256. With Average, the second row starts with 1 under
      // 200: the prediction is 100, 1 - 100 is stored as 157, and the decoder gets 157 + 100 =
      // 257, which is 1 again.
      out.push_back(static_cast<uint8_t>(row[i] - predictor));
    }
    return out;
  };
  // Both rows use the same type, so each filter also runs on a first row, where everything above
  // counts as 0. There Up changes nothing and Paeth acts like Sub.
  for (uint8_t type = 0; type <= 4; ++type) {
    SCOPED_TRACE(int{type});
    Bytes scanlines = filterRow(type, image[0], nullptr);
    const Bytes second = filterRow(type, image[1], &image[0]);
    scanlines.insert(scanlines.end(), second.begin(), second.end());
    const DibResult dib = decodeToDib(simplePng(3, 2, 8, 2, scanlines));
    ASSERT_EQ(dib.failed, FailedStep::None);
    // The file holds red, green, blue and the buffer blue, green, red, so output byte k is
    // compared with channel 2 - k.
    for (uint32_t y = 0; y < 2; ++y)
      for (uint32_t x = 0; x < 3; ++x)
        for (uint32_t k = 0; k < 3; ++k)
          EXPECT_EQ(pixelRow(dib, y)[x * 3 + k], image[y][x * 3 + 2 - k]) << x << "," << y;
  }
}

TEST(PngFilters, PaethTiesGoLeftThenAbove) {
  // Second row, second pixel: left a, above b, upper left c; raw byte 7 on top of the
  // predictor. (0, 51, 34): |p-a| = |p-c| = 17 → a. (0, 51, 17): |p-b| = |p-c| = 17 → b.
  struct Case {
    uint8_t above0, above1, expected;
  };
  // The left pixel is 0, so the correct results are 0 + 7 = 7 and 51 + 7 = 58. A decoder that let
  // the upper left byte win the ties would give 34 + 7 = 41 and 17 + 7 = 24.
  for (const Case& c : {Case{34, 51, 0 + 7}, Case{17, 51, 51 + 7}}) {
    // First pixel of row 2 is 0: Paeth there predicts the byte above, so raw = -above.
    const Bytes scanlines = {0, c.above0, c.above1, 4, static_cast<uint8_t>(-c.above0), 7};
    const DibResult dib = decodeToDib(simplePng(2, 2, 8, 0, scanlines));
    ASSERT_EQ(dib.failed, FailedStep::None);
    EXPECT_EQ(pixelRow(dib, 1)[0], 0);
    EXPECT_EQ(pixelRow(dib, 1)[1], c.expected);
  }
}

TEST(PngFilters, SubByteImagesFilterWholeBytes) {
  // 1-bit, 16 pixels: filter unit 1 byte. Sub on the second byte adds the first.
  const DibResult dib = decodeToDib(simplePng(16, 1, 1, 0, {1, 0x0F, 0x01}));
  ASSERT_EQ(dib.failed, FailedStep::None);
  EXPECT_EQ(pixelRow(dib, 0)[0], 0x0F);
  // The addition is on the whole byte, so 0x01 + 0x0F carries across pixel borders to 0x10. Adding
  // bit by bit would give another pattern.
  EXPECT_EQ(pixelRow(dib, 0)[1], 0x10);
}

// decode only inflates and does not look at filter types, so the bad type on the second row comes
// to light later. A caller has to go by the failed step, since the status still reads OK.
TEST(PngFilters, FilterTypeFiveFailsTheUnfilterStep) {
  const DibResult dib = decodeToDib(simplePng(2, 2, 8, 0, {0, 1, 2, 5, 3, 4}));
  EXPECT_EQ(dib.failed, FailedStep::Unfilter);
  EXPECT_EQ(dib.status, kDecoderOk);  // the status is left as decode left it
}

// ---- Adam7 ---------------------------------------------------------------------------------

struct PassSize {
  int pass;  // 1 to 7
  // Size of the pass's own reduced image. Passes without pixels are left out of the lists, because
  // they add no bytes at all, not even filter bytes.
  uint32_t width, height;
};

// Each pass's pixels in order, grey 8-bit, value = 16 * y + x of the full image, filter 0.
Bytes interlacedScanlines(uint32_t width, uint32_t height, const std::vector<PassSize>& passes) {
  // Indexed by pass number from 1, so row 0 is only a filler. The columns are first x, step in x,
  // first y, step in y: in pass 5 the second pixel of the second row lies at x = 2, y = 6.
  static const uint32_t start[8][4] = {{0, 0, 0, 0}, {0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8},
                                       {2, 4, 0, 4}, {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
  Bytes out;
  for (const PassSize& p : passes) {
    const uint32_t* s = start[p.pass];
    for (uint32_t r = 0; r < p.height; ++r) {
      out.push_back(0);
      for (uint32_t i = 0; i < p.width; ++i) {
        const uint32_t x = s[0] + i * s[1], y = s[2] + r * s[3];
        // These two checks guard the hand-written pass lists: a size that is too large would place
        // a pixel outside the image.
        EXPECT_LT(x, width);
        EXPECT_LT(y, height);
        // The value names the pixel's place in the full image. It is unique for widths up to 16
        // and fits a byte up to 16 rows; the largest used here is 16 * 9 + 2 = 146.
        out.push_back(static_cast<uint8_t>(16 * y + x));
      }
    }
  }
  return out;
}

TEST(PngAdam7, PassSetsDecideTheSizeAndThePlacement) {
  struct Case {
    uint32_t width, height;
    std::vector<PassSize> passes;
  };
  // 1 x 1 has pixels in pass 1 only. 6 x 2 has none in passes 3 and 5, which start at rows 4 and
  // 2, and 3 x 10 has none in pass 2, which starts at column 4. Decoding must step over such
  // passes without consuming input.
  const Case cases[] = {
      {1, 1, {{1, 1, 1}}},
      {6, 2, {{1, 1, 1}, {2, 1, 1}, {4, 1, 1}, {6, 3, 1}, {7, 6, 1}}},
      {3, 10, {{1, 1, 2}, {3, 1, 1}, {4, 1, 3}, {5, 2, 2}, {6, 1, 5}, {7, 3, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    uint32_t expectedSize = 0;
    // Each row of each pass carries its own filter byte. For 3 x 10 that is 30 pixels in 18 rows,
    // 48 bytes, against 40 without interlacing.
    for (const PassSize& p : c.passes) expectedSize += (p.width + 1) * p.height;
    uint32_t size = 0;
    ASSERT_TRUE(inflatedSize(c.width, c.height, 0, 8, 1, &size));
    EXPECT_EQ(size, expectedSize);

    const Bytes scanlines = interlacedScanlines(c.width, c.height, c.passes);
    ASSERT_EQ(scanlines.size(), expectedSize);
    const DibResult dib = decodeToDib(simplePng(c.width, c.height, 8, 0, scanlines, 1), 0xCD);
    ASSERT_EQ(dib.failed, FailedStep::None);
    for (uint32_t y = 0; y < c.height; ++y)
      for (uint32_t x = 0; x < c.width; ++x)
        EXPECT_EQ(pixelRow(dib, y)[x], 16 * y + x) << x << "," << y;
  }
}

TEST(PngAdam7, SubBytePixelsAreCombinedBitByBit) {
  // 4-bit grey 3 x 3 interlaced: passes 1 (1x1), 4 (1x1: column 2), 5 (2x1: row 2),
  // 6 (1x2: column 1, rows 0 and 2), 7 (3x1: row 1).
  const Bytes scanlines = {0, 0x10,  0, 0x30,  0, 0x78,  0, 0x20, 0, 0x90,  0, 0x45, 0x60};
  const DibResult dib = decodeToDib(simplePng(3, 3, 4, 0, scanlines, 1), 0xFF);
  ASSERT_EQ(dib.failed, FailedStep::None);
  // The two halves of this byte come from different passes, 1 from pass 1 and 2 from pass 6.
  // Writing a pixel must therefore leave the other half of its byte alone.
  EXPECT_EQ(pixelRow(dib, 0)[0], 0x12);
  EXPECT_EQ(pixelRow(dib, 0)[1], 0x30);
  EXPECT_EQ(pixelRow(dib, 1)[0], 0x45);
  // Three 4-bit pixels fill a byte and a half; the mask leaves out the low half, which belongs to
  // no pixel.
  EXPECT_EQ(pixelRow(dib, 1)[1] & 0xF0, 0x60);
  // Row 2 mixes passes 5 and 6: 7 and 8 are columns 0 and 2, and 9 goes between them, giving 7, 9,
  // 8.
  EXPECT_EQ(pixelRow(dib, 2)[0], 0x79);
  EXPECT_EQ(pixelRow(dib, 2)[1], 0x80);
}

// ---- Structure check -------------------------------------------------------------------------

TEST(PngStructure, StatusesOfTheCheck) {
  const Bytes good = simplePng(1, 1, 8, 0, {0, 1});
  // The argument order differs from that of the file, where compression and filter come before
  // interlace. The image data stays at two bytes whatever the header says, as loading does not
  // measure it against the dimensions.
  auto withHeader = [](uint32_t w, uint32_t h, uint8_t depth, uint8_t type, uint8_t interlace,
                       uint8_t compression, uint8_t filter) {
    PngBuilder png;
    png.ihdr(w, h, depth, type, interlace, compression, filter);
    png.chunk("IDAT", zlibStored({0, 1}));
    return png.bytes;
  };
  // The signature takes 8 bytes and the chunk length 4, so this file ends inside the first chunk's
  // type.
  Bytes fifteen(good.begin(), good.begin() + 15);
  Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  Bytes noIhdr;
  {
    PngBuilder png;
    // A valid IHDR does follow, but it has to be the first chunk.
    png.chunk("tEXt", {'a', 0, 'b'}).ihdr(1, 1, 8, 0).chunk("IDAT", zlibStored({0, 1}));
    noIhdr = png.bytes;
  }
  // IHDR's 13 data bytes start at offset 16, so 28 bytes hold 12 of them and the interlace method
  // is missing.
  Bytes shortIhdr(good.begin(), good.begin() + 28);  // IHDR data cut
  Bytes unknownCritical, ancillary, wrongCrc, lowerCaseOnly, ihdrAgain;
  {
    PngBuilder png;
    // A capital first letter marks a chunk as critical: a decoder that does not know it may not
    // skip it.
    png.ihdr(1, 1, 8, 0).chunk("ABCD", {1, 2}).chunk("IDAT", zlibStored({0, 1})).iend();
    unknownCritical = png.bytes;
  }
  {
    PngBuilder png;
    // zzZZ is as unknown as ABCD, but its small first letter makes it ancillary, so it is skipped.
    png.ihdr(1, 1, 8, 0).chunk("tEXt", {'k', 0, 'v'}).chunk("zzZZ", {9}).chunk("IDAT", zlibStored({0, 1})).iend();
    ancillary = png.bytes;
  }
  {
    PngBuilder png;
    // The second IHDR is all zeros. Were it read, its width of 0 would fail the load, so success
    // shows that the first header stands.
    png.ihdr(1, 1, 8, 0).chunk("IHDR", Bytes(13, 0)).chunk("IEND", {}).chunk("IDAT", zlibStored({0, 1}));
    ihdrAgain = png.bytes;  // IHDR again and IEND are passed over, the walk goes on
  }
  {
    PngBuilder png;
    png.ihdr(1, 1, 8, 0).chunk("IDAT", zlibStored({0, 1}), false).chunk("IEND", {}, false);
    wrongCrc = png.bytes;
    // Offset 29 is 8 signature bytes, 8 of chunk length and type, and 13 of data: the first CRC
    // byte of IHDR.
    wrongCrc[29] ^= 0xFF;  // IHDR's CRC too
  }
  struct Case {
    const char* name;
    Bytes file;
    bool loads;
    uint32_t status;
  };
  // Damaged or non-PNG input gives bad data, while a readable file with a feature outside the
  // supported set gives unsupported. The three odd depths matter if type and depth are folded into
  // one number: 0 * 100 + 208 equals 2 * 100 + 8, so the depth needs its own range check.
  const Case cases[] = {
      {"good", good, true, kDecoderOk},
      {"15 bytes", fifteen, false, kDecoderBadData},
      {"JPEG marker", jpeg, false, kDecoderBadData},
      {"first chunk not IHDR", noIhdr, false, kDecoderBadData},
      {"IHDR cut short", shortIhdr, false, kDecoderBadData},
      {"width 0", withHeader(0, 1, 8, 0, 0, 0, 0), false, kDecoderBadData},
      {"height 0", withHeader(1, 0, 8, 0, 0, 0, 0), false, kDecoderBadData},
      {"unknown critical chunk", unknownCritical, false, kDecoderUnsupported},
      {"ancillary chunks skipped", ancillary, true, kDecoderOk},
      {"IHDR again, IEND in the middle", ihdrAgain, true, kDecoderOk},
      {"wrong CRCs", wrongCrc, true, kDecoderOk},
      {"colour type 2 depth 4", withHeader(1, 1, 4, 2, 0, 0, 0), false, kDecoderUnsupported},
      {"colour type 3 depth 16", withHeader(1, 1, 16, 3, 0, 0, 0), false, kDecoderUnsupported},
      {"colour type 5", withHeader(1, 1, 8, 5, 0, 0, 0), false, kDecoderUnsupported},
      {"grey depth 208 (type x 100 + depth = truecolour 8)", withHeader(1, 1, 208, 0, 0, 0, 0),
       false, kDecoderUnsupported},
      {"truecolour depth 101 (= indexed 1)", withHeader(1, 1, 101, 2, 0, 0, 0), false,
       kDecoderUnsupported},
      {"colour type 5 depth 108 (= truecolour with alpha 8)", withHeader(1, 1, 108, 5, 0, 0, 0),
       false, kDecoderUnsupported},
      {"compression method 1", withHeader(1, 1, 8, 0, 0, 1, 0), false, kDecoderUnsupported},
      {"filter method 1", withHeader(1, 1, 8, 0, 0, 0, 1), false, kDecoderUnsupported},
      {"interlace method 2", withHeader(1, 1, 8, 0, 2, 0, 0), false, kDecoderUnsupported},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PngDecoder decoder;
    reset(decoder);
    EXPECT_EQ(loadFromBytes(decoder, c.file.data(), static_cast<uint32_t>(c.file.size())), c.loads);
    EXPECT_EQ(decoder.lastStatus, c.status);
    // A failed load leaves no trace but the status: the stage is still Empty and no source is
    // attached.
    EXPECT_EQ(decoder.stage, c.loads ? DecoderStage::Loaded : DecoderStage::Empty);
    EXPECT_EQ(decoder.sourceKind, c.loads ? uint32_t{kSourceResource} : uint32_t{kSourceNone});
    release(decoder);
  }
}

TEST(PngStructure, DamagedCrcsDecodeToTheSamePixels) {
  PngBuilder png;
  png.ihdr(2, 1, 8, 0).chunk("IDAT", zlibStored({0, 5, 6}), false).iend();
  const DibResult dib = decodeToDib(png.bytes);
  ASSERT_EQ(dib.failed, FailedStep::None);
  EXPECT_EQ(pixelRow(dib, 0)[0], 5);
  EXPECT_EQ(pixelRow(dib, 0)[1], 6);
}

TEST(PngStructure, WalkRemembersFirstPlteAndIdatAndStopsAtATruncatedChunk) {
  PngBuilder png;
  png.ihdr(1, 1, 8, 3).chunk("PLTE", {1, 2, 3, 4, 5, 6}).chunk("PLTE", {9, 9, 9});
  // Kept as an offset, not a pointer, because later appends may move the vector's storage.
  const size_t idatAt = png.bytes.size();
  png.chunk("IDAT", zlibStored({0, 1})).chunk("IDAT", {});
  // A chunk whose data runs past the end ends the walk without error, even a critical one.
  putBigEndian32(png.bytes, 1000);
  // Only 4 of the 1000 announced data bytes exist. QQQQ is also an unknown critical type, so the
  // load succeeds only if the length is checked before the type.
  png.bytes.insert(png.bytes.end(), {'Q', 'Q', 'Q', 'Q', 1, 2, 3, 4});
  PngDecoder decoder;
  reset(decoder);
  ASSERT_TRUE(loadFromBytes(decoder, png.bytes.data(), static_cast<uint32_t>(png.bytes.size())));
  // The first PLTE has 6 / 3 = 2 entries and the second has one, so 2 shows that the later chunk
  // did not replace it.
  EXPECT_EQ(decoder.paletteCount, 2u);
  // 41 is the signature (8), the whole IHDR chunk (25) and the length and type of PLTE (8). The
  // decoder points into the caller's bytes, which must stay in place and unchanged while it is in
  // use.
  EXPECT_EQ(decoder.palette, png.bytes.data() + 41);
  // Unlike palette, which points at chunk data, firstIdat points at the start of the chunk, its
  // length field.
  EXPECT_EQ(decoder.firstIdat, png.bytes.data() + idatAt);
  EXPECT_EQ(decoder.header, png.bytes.data() + 16);
  EXPECT_EQ(decoder.colourType, 3);
  EXPECT_EQ(decoder.bitDepth, 8);
  release(decoder);
}

// ---- Stages, sizes, memory --------------------------------------------------------------

TEST(PngStages, OperationsInTheWrongStageFailAndChangeNothing) {
  const Bytes file = simplePng(1, 1, 8, 0, {0, 1});
  PngDecoder decoder;
  reset(decoder);
  BitmapInfo info;
  uint32_t stride = 0;
  uint8_t pixel[4] = {};
  EXPECT_FALSE(decode(decoder));
  EXPECT_EQ(decoder.lastStatus, kDecoderWrongStage);
  EXPECT_FALSE(bitmapInfoFor(decoder, &info, &stride));
  EXPECT_EQ(decoder.lastStatus, kDecoderWrongStage);
  EXPECT_FALSE(writePixels(decoder, pixel, 4));
  EXPECT_EQ(decoder.stage, DecoderStage::Empty);

  ASSERT_TRUE(loadFromBytes(decoder, file.data(), static_cast<uint32_t>(file.size())));
  // A second load does not replace the first source; it is refused with a status of its own, and
  // the decoder has to be released first.
  EXPECT_FALSE(loadFromBytes(decoder, file.data(), static_cast<uint32_t>(file.size())));
  EXPECT_EQ(decoder.lastStatus, kDecoderSourceAttached);
  EXPECT_EQ(decoder.stage, DecoderStage::Loaded);
  EXPECT_FALSE(writePixels(decoder, pixel, 4));
  EXPECT_EQ(decoder.lastStatus, kDecoderWrongStage);

  ASSERT_TRUE(decode(decoder));
  EXPECT_FALSE(decode(decoder));
  EXPECT_EQ(decoder.lastStatus, kDecoderWrongStage);
  EXPECT_EQ(decoder.stage, DecoderStage::Decoded);
  ASSERT_TRUE(bitmapInfoFor(decoder, &info, &stride));
  // The stride is checked before anything is written, and the refusal does not use up the decoded
  // data: the next call succeeds.
  EXPECT_FALSE(writePixels(decoder, pixel, 0)) << "a stride too small for a row";
  EXPECT_TRUE(writePixels(decoder, pixel, stride));
  EXPECT_EQ(pixel[0], 1);
  EXPECT_EQ(decoder.stage, DecoderStage::Decoded);
  release(decoder);
  EXPECT_EQ(decoder.stage, DecoderStage::Empty);
  EXPECT_EQ(decoder.source, nullptr);
  EXPECT_EQ(decoder.imageData, nullptr);
}

TEST(PngSizes, HugeDimensionsFailDecodeWithOutOfMemoryBeforeAllocating) {
  struct Case {
    uint32_t width, height;
    uint8_t depth, type, interlace;
  };
  // 40000 x 40000 truecolour needs 4,800,040,000 bytes, which wraps in 32 bits to a
  // harmless-looking 505,072,704. The first case overflows even 64 bits. Widths 0xFFFFFFFF and
  // 0x80000000 at 1 bit need only about 512 and 256 MB, yet they are refused too; neither fits the
  // signed biWidth.
  const Case cases[] = {
      {0x7FFFFFFF, 0x7FFFFFFF, 16, 6, 0}, {0xFFFFFFFF, 1, 1, 0, 0},  {1, 0xFFFFFFFF, 8, 0, 1},
      {0x7FFFFFFF, 0x7FFFFFFF, 16, 6, 1}, {40000, 40000, 8, 2, 0},   {1u << 28, 1, 16, 6, 0},
      {0x80000000, 1, 1, 0, 0},
  };
  // Static, because a lambda used as a plain function pointer cannot capture a local variable.
  static int allocations = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    PngBuilder png;
    png.ihdr(c.width, c.height, c.depth, c.type, c.interlace).chunk("IDAT", zlibStored({0}));
    PngDecoder decoder;
    reset(decoder);
    decoder.tuning.allocate = [](size_t size) -> void* {
      ++allocations;
      return platformDecoderAllocate(size);
    };
    ASSERT_TRUE(loadFromBytes(decoder, png.bytes.data(), static_cast<uint32_t>(png.bytes.size())));
    // Cleared after the load, so that only allocations made by decode are counted.
    allocations = 0;
    EXPECT_FALSE(decode(decoder));
    EXPECT_EQ(decoder.lastStatus, kDecoderOutOfMemory);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(decoder.stage, DecoderStage::Loaded);
    release(decoder);
  }
}

TEST(PngSizes, InflatedSizeIsRowBytesPlusFilterBytes) {
  uint32_t size = 0;
  // Three 1-bit pixels round up to one byte, and the filter byte makes two per row.
  ASSERT_TRUE(inflatedSize(3, 2, 0, 1, 0, &size));
  EXPECT_EQ(size, 2u * 2);
  ASSERT_TRUE(inflatedSize(5, 3, 6, 16, 0, &size));
  EXPECT_EQ(size, (5u * 8 + 1) * 3);
  // Seven 2-bit indices are 14 bits, rounded up to 2 bytes.
  ASSERT_TRUE(inflatedSize(7, 1, 3, 2, 0, &size));
  EXPECT_EQ(size, 2u + 1);
  // Just under and just over the bound: 1 GB of grey 8-bit rows of 32767 + 1 bytes.
  ASSERT_TRUE(inflatedSize(32767, 32768, 0, 8, 0, &size));
  EXPECT_EQ(size, 32768u * 32768u);
  // One more pixel per row makes 32769 * 32768 bytes, over the bound only because the filter bytes
  // count too.
  EXPECT_FALSE(inflatedSize(32768, 32768, 0, 8, 0, &size));
}

TEST(PngMemory, FailedAllocationsReportOutOfMemoryAndLeakNothing) {
  const Bytes file = simplePng(2, 2, 8, 0, {0, 1, 2, 0, 3, 4}, 0);
  const DecoderAllocator failing = [](size_t) -> void* { return nullptr; };
  PngDecoder decoder;
  reset(decoder);
  decoder.tuning.allocate = failing;
  // Loading succeeds with an allocator that always fails, so it needs no memory from it.
  ASSERT_TRUE(loadFromBytes(decoder, file.data(), static_cast<uint32_t>(file.size())));
  EXPECT_FALSE(decode(decoder));
  EXPECT_EQ(decoder.lastStatus, kDecoderOutOfMemory);
  EXPECT_EQ(decoder.imageData, nullptr);

  // The row buffers of the unfilter step.
  decoder.tuning.allocate = nullptr;
  // The same decoder decodes now without a new load, so the failed attempt left it in the Loaded
  // stage. A null allocator selects the default one.
  ASSERT_TRUE(decode(decoder));
  BitmapInfo info;
  uint32_t stride = 0;
  ASSERT_TRUE(bitmapInfoFor(decoder, &info, &stride));
  std::vector<uint8_t> pixels(stride * 2);
  // Swapped in only after decode, so that the failure falls in writePixels, which needs memory of
  // its own.
  decoder.tuning.allocate = failing;
  EXPECT_FALSE(writePixels(decoder, pixels.data(), stride));
  EXPECT_EQ(decoder.lastStatus, kDecoderOutOfMemory);
  decoder.tuning.allocate = nullptr;
  release(decoder);  // LeakSanitizer checks that imageData went back
}

// A scoped decoder gives its image data back when it goes, Decoded or not: LeakSanitizer
// checks, natively, that nothing of these decoders is left.
TEST(PngMemory, AScopedDecoderReleasesWhatItHolds) {
  const Bytes file = simplePng(2, 2, 8, 0, {0, 1, 2, 0, 3, 4});
  for (bool decoded : {false, true}) {
    // Declared inside the loop so that it is destroyed once in the Loaded stage, through continue,
    // and once in the Decoded stage. It is ready to load without a call to reset.
    ScopedPngDecoder decoder;
    ASSERT_TRUE(loadFromBytes(*decoder, file.data(), static_cast<uint32_t>(file.size())));
    if (!decoded) continue;
    ASSERT_TRUE(decode(*decoder));
    EXPECT_NE(decoder->imageData, nullptr);
  }
}

TEST(PngMemory, ReleaseFreesAnOwnedSource) {
  const Bytes file = simplePng(1, 1, 8, 0, {0, 9});
  PngDecoder decoder;
  reset(decoder);
  // An owned source has to come from the decoder's own allocator, because release gives it back
  // the same way.
  auto* owned = static_cast<uint8_t*>(decoderAllocate(decoder, file.size()));
  std::memcpy(owned, file.data(), file.size());
  // These steps stand in for loadFromBytes, which would mark the bytes as a resource that release
  // does not free. Source and size must be set before the structure check reads them, and decode
  // accepts only the Loaded stage.
  decoder.source = owned;
  decoder.sourceSize = static_cast<uint32_t>(file.size());
  decoder.sourceKind = kSourceOwned;
  ASSERT_TRUE(checkStructure(decoder));
  decoder.stage = DecoderStage::Loaded;
  ASSERT_TRUE(decode(decoder));
  release(decoder);  // LeakSanitizer: the source is freed with imageData
  EXPECT_EQ(decoder.source, nullptr);
}

}  // namespace
}  // namespace lumio::testing
