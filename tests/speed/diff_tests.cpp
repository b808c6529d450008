// Differential tests: the fast inflater and decoder must give the reference's outcome, status
// and bytes on every input. Inputs: the PngSuite (including its corrupt files) and the larger
// pictures the build makes (tests/data/make-pictures.sh), their IDAT streams
// re-cut over chunks and truncated, and hand-made dynamic blocks whose code lengths are
// incomplete, over-subscribed or longer than the lookup tables. Hand-made headers and code
// length runs that must be refused are checked on each inflater against the fixed outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <random>
#include <string>
#include <vector>

#include "pictures/decoder_memory.h"
#include "pictures/deflate_format.h"
#include "pictures/fast_inflate.h"
#include "pictures/fast_png.h"
#include "pictures/inflate.h"
#include "pictures/png_decoder.h"
#include "pictures/png_format.h"
#include "tests/speed/deflate_writer.h"
#include "tests/speed/idat_chunks.h"
#include "tests/pictures/png_fixture.h"
#include "tests/speed/pixel_loop_check.h"
#include "tests/speed/png_diff.h"
#include "tests/speed/through_window.h"

namespace lumio::speed {
namespace {

// Both folders are named by ctest: the PngSuite in the repository, the pictures in the build.
std::string folderFrom(const char* variable, const char* below) {
  const char* dir = std::getenv(variable);
  return std::string(dir ? dir : "(unset)") + below;
}
std::string pngSuiteDir() { return folderFrom("LUMIO_TEST_DATA_DIR", "/pngsuite"); }
std::string picturesDir() { return folderFrom("LUMIO_TEST_PICTURES_DIR", ""); }

std::vector<uint8_t> readFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
  }
  return bytes;
}

std::vector<std::string> pngFiles(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) names.push_back(dir + "/" + name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct InflateOutcome {
  bool ok;
  uint32_t written;
  std::vector<uint8_t> bytes;
};

// The output buffer starts filled with a pattern of no zero bytes, so that a byte written
// where the reference leaves the buffer alone shows, zeros included.
std::vector<uint8_t> patternedOutput(uint32_t outputSize) {
  std::vector<uint8_t> bytes(outputSize);
  for (uint32_t i = 0; i < outputSize; ++i) bytes[i] = uint8_t(0xA5 ^ (i * 7));
  for (uint8_t& b : bytes) b = b == 0 ? 0x5A : b;
  return bytes;
}

InflateOutcome runWith(RawInflater inflate, const IdatLayout& layout, uint32_t outputSize) {
  InflateOutcome r{false, 0, patternedOutput(outputSize)};
  r.ok = inflate(layout.bytes.data(), uint32_t(layout.bytes.size()), layout.firstIdat, r.bytes.data(), outputSize,
                 &r.written);
  return r;
}

InflateOutcome runInflater(bool fast, const IdatLayout& layout, uint32_t outputSize) {
  return runWith(fast ? fastInflateIdat : inflateIdat, layout, outputSize);
}

// The fast inflater with each bit-buffer width: the machine's word, and the 32-bit build's
// 32 bits (the same function there).
struct FastInflater {
  const char* name;
  RawInflater inflate;
};
const FastInflater kFastInflaters[] = {{"fast", fastInflateIdat}, {"fast, 32-bit bit buffer", fastInflateIdatNarrow}};

// Compares the fast inflaters with the reference on one layout; returns true when they agree:
// the same outcome, the same count of bytes produced and the same whole buffer (what was
// produced and what was left alone), on failure too. Through a window: the same outcome and
// count, and the bytes handed on are the reference's (all of them on success).
::testing::AssertionResult sameInflate(const IdatLayout& layout, uint32_t outputSize) {
  InflateOutcome ref = runInflater(false, layout, outputSize);
  for (const ThroughInflaterEntry& f : kThroughInflaters) {
    for (size_t unit : {size_t{1}, size_t{3001}}) {
      const ThroughOutcome through = inflateThrough(f.inflate, layout, outputSize, unit);
      if (!sameThrough(through, ref.ok, ref.written, ref.bytes.data()))
        return ::testing::AssertionFailure() << f.name << " (unit " << unit << "): "
                                             << (through.ok ? "succeeds" : "fails") << " with " << through.written
                                             << " written and " << through.bytes.size() << " handed on, the reference "
                                             << (ref.ok ? "succeeds" : "fails") << " with " << ref.written;
    }
  }
  for (const FastInflater& f : kFastInflaters) {
    InflateOutcome fast = runWith(f.inflate, layout, outputSize);
    if (ref.ok != fast.ok)
      return ::testing::AssertionFailure() << "reference " << (ref.ok ? "succeeds" : "fails") << ", " << f.name
                                           << " " << (fast.ok ? "succeeds" : "fails");
    if (ref.written != fast.written)
      return ::testing::AssertionFailure() << f.name << ": written " << ref.written << " vs " << fast.written
                                           << (ref.ok ? "" : " (both failing)");
    if (ref.bytes != fast.bytes) {
      size_t at =
          size_t(std::mismatch(ref.bytes.begin(), ref.bytes.end(), fast.bytes.begin()).first - ref.bytes.begin());
      return ::testing::AssertionFailure() << f.name << ": bytes differ from offset " << at;
    }
  }
  return ::testing::AssertionSuccess();
}

// ---- Whole files ------------------------------------------------------------------------------

TEST(SpeedDiff, EveryTestPictureDecodesTheSameBothWays) {
  struct Folder {
    std::string dir;
    size_t atLeast;
  };
  for (const Folder& folder : {Folder{pngSuiteDir(), 175}, Folder{picturesDir(), 13}}) {
    std::vector<std::string> names = pngFiles(folder.dir);
    EXPECT_GE(names.size(), folder.atLeast) << "PNG files missing under " << folder.dir;
    for (const std::string& name : names) {
      std::vector<uint8_t> png = readFile(name);
      ASSERT_FALSE(png.empty()) << name;
      const char* difference = compareDecoders(png.data(), png.size(), 1u << 30);
      EXPECT_EQ(difference, nullptr) << name << ": " << difference;
    }
  }
}

// The corrupt PngSuite files and every file cut short: the same failure at the same step, or
// the same pixels.
TEST(SpeedDiff, TruncatedFilesGiveTheSameOutcome) {
  std::vector<std::string> names = pngFiles(pngSuiteDir());
  for (const std::string& name : names) {
    std::vector<uint8_t> png = readFile(name);
    for (size_t cut : {png.size() / 3, png.size() / 2, png.size() - 20, png.size() - 13, png.size() - 1}) {
      if (cut >= png.size()) continue;
      const char* difference = compareDecoders(png.data(), cut, 1u << 26);
      EXPECT_EQ(difference, nullptr) << name << " cut at " << cut << ": " << difference;
    }
  }
}

// Small images whose rows use every filter type in turn, or Paeth on consecutive rows, so
// each row loop (and each way a row is converted: in the pixel loop or after it) meets every
// width's tail, rows with and without a row above, rows made two at a time and alone, Adam7
// passes, and a row with a bad filter type part-way down.
TEST(SpeedDiff, EveryFilterOnEveryRowShape) {
  struct Case {
    const char* name;
    uint8_t colourType, bitDepth, interlace;
  };
  const Case cases[] = {
      {"RGB 8", 2, 8, 0},      {"RGBA 8", 6, 8, 0},       {"grey+alpha 16", 4, 16, 0},
      {"RGB 16", 2, 16, 0},    {"grey 8", 0, 8, 0},       {"RGB 8 Adam7", 2, 8, 1},
      {"RGBA 8 Adam7", 6, 8, 1}, {"grey+alpha 8", 4, 8, 0},
  };
  std::mt19937 random(77);
  for (const Case& c : cases) {
    for (uint32_t width : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 17u, 33u}) {
      for (int badRow = -1; badRow < 4; badRow += 2) for (int pattern = 0; pattern < 3; ++pattern) {
        const uint32_t height = 7;
        const uint32_t bits = bitsPerPixel(c.colourType, c.bitDepth);
        // Each pass (or the whole image) in turn: filter byte, then random row bytes.
        lumio::testing::Bytes scanlines;
        int row = 0;
        for (int pass = 0; pass < (c.interlace ? 7 : 1); ++pass) {
          const Adam7Pass& p = kAdam7Passes[pass];
          if (c.interlace && !passPresent(p, width, height)) continue;
          const uint32_t pw = c.interlace ? passWidth(p, width) : width;
          const uint32_t ph = c.interlace ? passHeight(p, height) : height;
          for (uint32_t y = 0; y < ph; ++y, ++row) {
            // Every type in turn; Paeth rows in pairs; Paeth on every row.
            const int type = pattern == 0 ? (row + pass) % 5 : pattern == 1 ? (row % 3 == 2 ? 1 : 4) : 4;
            scanlines.push_back(uint8_t(row == badRow ? 5 + random() % 251 : type));
            for (uint32_t i = 0; i < (pw * bits + 7) / 8; ++i) scanlines.push_back(uint8_t(random()));
          }
        }
        const lumio::testing::Bytes png =
            lumio::testing::simplePng(width, height, c.bitDepth, c.colourType, scanlines, c.interlace);
        const char* difference = compareDecoders(png.data(), png.size(), 1u << 20);
        EXPECT_EQ(difference, nullptr) << c.name << " width " << width << " bad row " << badRow << " pattern "
                                       << pattern << ": " << difference;
      }
    }
  }
}

// Runs of Sub, Average and Paeth rows, which the fast path reconstructs two at a time: every
// pair of those types (and None or Up rows breaking the runs), runs starting on odd and even
// rows, odd heights leaving a last row alone, and a bad filter type on any row, the second of
// a would-be pair included. Pixel layouts with the pair loops (3 and 4 bytes, converted on
// the way or after) and one without.
TEST(SpeedDiff, PixelFilterRowsInPairs) {
  struct Case {
    const char* name;
    uint8_t colourType, bitDepth;
  };
  const Case cases[] = {{"RGB 8", 2, 8}, {"RGBA 8", 6, 8}, {"grey+alpha 16", 4, 16}, {"RGB 16", 2, 16}};
  std::mt19937 random(314);
  int compared = 0;
  for (const Case& c : cases) {
    for (uint32_t width : {1u, 2u, 3u, 5u, 8u, 21u, 64u}) {
      for (uint32_t height : {2u, 3u, 4u, 5u, 9u}) {
        for (int badRow = -1; badRow < int(height); ++badRow) {
          for (int pattern = 0; pattern < 4; ++pattern) {
            lumio::testing::Bytes scanlines;
            const uint32_t n = uint32_t(rowBytes(width, bitsPerPixel(c.colourType, c.bitDepth)));
            for (uint32_t y = 0; y < height; ++y) {
              // 0: the nine pairs in turn; 1: random pixel types; 2: with None and Up between;
              // 3: Paeth and Average on random bytes near 0 and 255 (ties and wrap-around).
              static const uint8_t kPixelTypes[3] = {1, 3, 4};
              uint8_t type = kPixelTypes[random() % 3];
              const uint32_t pair = (y + 1) / 2 + uint32_t(compared);  // rows 1-2, 3-4, ... go together
              if (pattern == 0) type = kPixelTypes[(y & 1) ? pair % 3 : (pair / 3) % 3];
              if (pattern == 2 && random() % 3 == 0) type = uint8_t(random() % 2 == 0 ? 0 : 2);
              if (pattern == 3) type = y % 2 ? 4 : 3;
              if (int(y) == badRow) type = uint8_t(5 + random() % 251);
              scanlines.push_back(type);
              for (uint32_t i = 0; i < n; ++i)
                scanlines.push_back(uint8_t(pattern == 3 ? (random() % 2 ? random() % 4 : 252 + random() % 4)
                                                         : random()));
            }
            const lumio::testing::Bytes png =
                lumio::testing::simplePng(width, height, c.bitDepth, c.colourType, scanlines, 0);
            const char* difference = compareDecoders(png.data(), png.size(), 1u << 20);
            ASSERT_EQ(difference, nullptr) << c.name << " " << width << "x" << height << " bad row " << badRow
                                           << " pattern " << pattern << ": " << difference;
            ++compared;
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 500);
}

// ---- The pixel loops one call at a time ---------------------------------------------------

// Every loop of every set this processor runs, for 3- and 4-byte pixels, on every width from
// 1 to 40 pixels (so every way a row ends against the 16-byte blocks), with and without the
// DIB rows and, for pairs, with the second row written over the row above or elsewhere:
// random bytes, or bytes near 0 and 255 (ties and wrap-around).
TEST(SpeedDiff, PixelLoopsAgainstTheFiltersOnEveryWidth) {
  const std::vector<lumio::speed::RunnableLoops> sets = lumio::speed::runnablePixelLoopSets();
  ASSERT_FALSE(sets.empty());
  std::mt19937 random(2718);
  for (const lumio::speed::RunnableLoops& set : sets) {
    for (unsigned unit : {3u, 4u}) {
      lumio::PixelLoops loops;
      ASSERT_TRUE(set.loops(unit, &loops));
      for (uint32_t width = 1; width <= 40; ++width) {
        const uint32_t n = width * unit;
        for (int bytes = 0; bytes < 2; ++bytes) {
          std::vector<uint8_t> in0(n), in1(n), above(n);
          for (std::vector<uint8_t>* row : {&in0, &in1, &above})
            for (uint8_t& v : *row) v = uint8_t(bytes == 0 ? random() : random() % 2 ? random() % 4 : 252 + random() % 4);
          for (int call = 0; call < lumio::speed::kPixelLoopCalls; ++call) {
            for (int form = 0; form < 4; ++form) {
              const bool withDib = form & 1, overAbove = form & 2;
              if (overAbove && !lumio::speed::isPairCall(call)) continue;
              const char* difference = lumio::speed::checkPixelLoopCall(loops, unit, call, in0.data(), in1.data(),
                                                                         above.data(), n, withDib, overAbove);
              ASSERT_EQ(difference, nullptr) << set.name << " unit " << unit << " width " << width << " call " << call
                                             << (withDib ? " with DIB" : "") << (overAbove ? " over the row above" : "")
                                             << ": " << difference;
            }
          }
        }
      }
    }
  }
}

// Paeth on every (left, above, above-left) byte triple, through the single-row loop and as the
// second row of a Paeth pair: rows built so that each odd pixel meets one triple in each of its
// bytes (the pixel before it made to come out as the left byte, the row above, or the first
// row's result, holding the above-left and above bytes). 4-byte pixels, whose bytes go through
// the same arithmetic in other lanes, take every fourth row of triples (a quarter of them).
TEST(SpeedDiff, PaethLoopsChooseAsTheStandardForEveryByteTriple) {
  const std::vector<lumio::speed::RunnableLoops> sets = lumio::speed::runnablePixelLoopSets();
  ASSERT_FALSE(sets.empty());
  std::mt19937 random(1618);
  for (unsigned unit : {3u, 4u}) {
    const uint32_t width = 4096, n = width * unit, perRow = width / 2 * unit;
    const uint32_t rows = (256u * 256 * 256 + perRow - 1) / perRow;
    // Rows of the triples: the first row's filtered bytes (with its own row above), the
    // result it must give (the second row's bytes above), the second row's filtered bytes.
    std::vector<uint8_t> top(n), in0(n), wantAbove(n), in1(n), made(n);
    for (uint32_t r = 0; r < rows; r += unit == 3 ? 1 : 4) {
      for (uint8_t& v : top) v = uint8_t(random());
      for (uint32_t i = 0; i < n; ++i) {
        const uint32_t triple = r * perRow + (i / (2 * unit)) * unit + i % unit;
        // Even pixels carry c above and are made to come out as a; odd ones carry b above.
        const bool odd = (i / unit) % 2 == 1;
        wantAbove[i] = uint8_t(odd ? triple >> 8 : triple);
        in1[i] = uint8_t(random());
      }
      // Filtered bytes that make the first row come out as wantAbove...
      for (uint32_t i = 0; i < n; ++i) {
        const int a = i >= unit ? wantAbove[i - unit] : 0, b = top[i], c = i >= unit ? top[i - unit] : 0;
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        in0[i] = uint8_t(wantAbove[i] - (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
      }
      // ... and the second row's even pixels come out as the left byte of their triple.
      for (uint32_t i = 0; i < n; ++i) {
        const uint32_t triple = r * perRow + (i / (2 * unit)) * unit + i % unit;
        const int a = i >= unit ? made[i - unit] : 0, b = wantAbove[i], c = i >= unit ? wantAbove[i - unit] : 0;
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        const int predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        if ((i / unit) % 2 == 0) in1[i] = uint8_t((triple >> 16) - predictor);
        made[i] = uint8_t(in1[i] + predictor);
      }
      for (const lumio::speed::RunnableLoops& set : sets) {
        lumio::PixelLoops loops;
        ASSERT_TRUE(set.loops(unit, &loops));
        const char* single = lumio::speed::checkPixelLoopCall(loops, unit, lumio::speed::kPaeth, in1.data(), nullptr,
                                                               wantAbove.data(), n, r % 2 == 0, false);
        ASSERT_EQ(single, nullptr) << set.name << " unit " << unit << " row " << r << ": " << single;
        const char* pair = lumio::speed::checkPixelLoopCall(loops, unit, lumio::speed::kPairs + 8, in0.data(),
                                                             in1.data(), top.data(), n, r % 2 == 1, r % 4 < 2);
        ASSERT_EQ(pair, nullptr) << set.name << " unit " << unit << " row " << r << ": " << pair;
      }
    }
  }
}

// A large seeded set of damaged inputs, from what the repository holds: the fuzzer's raw
// zlib seeds (mutated, re-cut over chunks, cut short) and small hand-made pictures of every
// pixel layout with compressed and stored image data (mutated anywhere). Run in both trees,
// so the 32-bit build is compared on the same set.
TEST(SpeedDiff, SeededMutationsGiveTheSameOutcome) {
  const char* source = std::getenv("LUMIO_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "LUMIO_SOURCE_DIR not set";
  std::vector<std::vector<uint8_t>> streams;
  const std::string seeds = std::string(source) + "/tests/speed/raw_seeds";
  if (DIR* d = opendir(seeds.c_str())) {
    while (dirent* e = readdir(d)) {
      std::vector<uint8_t> seed = readFile(seeds + "/" + e->d_name);
      // The fuzzer's raw-mode header: 4 bytes, then two bytes per cut.
      const size_t header = seed.size() >= 4 ? 4 + 2 * size_t(seed[3] & 7) : seed.size();
      if (seed.size() > header + 2) streams.emplace_back(seed.begin() + long(header), seed.end());
    }
    closedir(d);
  }
  ASSERT_GE(streams.size(), 20u) << "raw seeds under " << seeds;
  std::sort(streams.begin(), streams.end());
  std::mt19937 random(13);
  auto mutate = [&](std::vector<uint8_t> bytes, size_t from) {
    const unsigned changes = 1 + random() % 4;
    for (unsigned i = 0; i < changes && bytes.size() > from; ++i) {
      const size_t at = from + random() % (bytes.size() - from);
      switch (random() % 3) {
        case 0: bytes[at] = uint8_t(random()); break;
        case 1: bytes[at] = uint8_t(bytes[at] ^ (1u << (random() % 8))); break;
        default: bytes.resize(at); break;
      }
    }
    return bytes;
  };
  int successes = 0, compared = 0;
  for (const std::vector<uint8_t>& stream : streams) {
    for (int m = 0; m < 150; ++m) {
      const std::vector<uint8_t> damaged = mutate(stream, 0);
      IdatLayout layout =
          layOutIdat(damaged.data(), damaged.size(), {random() % 4096, random() % 4096}, int(random() % 4));
      const uint32_t outputSize = 1 + random() % 70000;
      ASSERT_TRUE(sameInflate(layout, outputSize)) << "stream " << compared << " mutation " << m;
      if (runInflater(false, layout, outputSize).ok) ++successes;
    }
    ++compared;
  }
  EXPECT_GT(successes, 100);

  // Pictures: each pixel layout over a raw seed's stream (whatever size it inflates to) and
  // over stored random rows of valid filter types.
  struct Layout {
    uint8_t colourType, bitDepth, interlace;
    uint32_t width, height;
  };
  const Layout layouts[] = {{2, 8, 0, 32, 32}, {6, 8, 0, 32, 32}, {2, 8, 1, 32, 32}, {6, 8, 1, 13, 9},
                            {4, 16, 0, 32, 32}, {0, 8, 0, 32, 32}, {3, 4, 0, 32, 32}, {2, 16, 0, 17, 31}};
  int pictures = 0;
  for (const Layout& l : layouts) {
    for (size_t k = 0; k < streams.size(); k += 3) {
      lumio::testing::PngBuilder png;
      png.ihdr(l.width, l.height, l.bitDepth, l.colourType, l.interlace);
      if (l.colourType == 3) png.chunk("PLTE", lumio::testing::Bytes(48, 0x7F));
      png.chunk("IDAT", streams[k]);
      png.iend();
      for (int m = 0; m < 20; ++m) {
        const std::vector<uint8_t> damaged = mutate(png.bytes, 33);
        const char* difference = compareDecoders(damaged.data(), damaged.size(), 1u << 22);
        ASSERT_EQ(difference, nullptr) << "layout " << int(l.colourType) << "/" << int(l.bitDepth)
                                       << " stream " << k << " mutation " << m << ": " << difference;
        ++pictures;
      }
    }
    uint32_t size = 0;
    ASSERT_TRUE(inflatedSize(l.width, l.height, l.colourType, l.bitDepth, l.interlace, &size));
    for (int m = 0; m < 40; ++m) {
      lumio::testing::Bytes scanlines(size);
      for (uint8_t& b : scanlines) b = uint8_t(random() % 8 == 0 ? random() % 5 : random());
      const lumio::testing::Bytes palette(48, 0x7F);
      const lumio::testing::Bytes png = lumio::testing::simplePng(l.width, l.height, l.bitDepth, l.colourType,
                                                                  scanlines, l.interlace, &palette);
      const std::vector<uint8_t> damaged = m % 2 ? mutate(png, 33) : png;
      const char* difference = compareDecoders(damaged.data(), damaged.size(), 1u << 22);
      ASSERT_EQ(difference, nullptr) << "layout " << int(l.colourType) << "/" << int(l.bitDepth) << " rows "
                                     << m << ": " << difference;
      ++pictures;
    }
  }
  EXPECT_GT(pictures, 1000);
}

// An allocator that fails from its n-th call on (0: every call).
int allocationsBeforeFailure = 0;
void* failingAllocator(size_t size) {
  if (allocationsBeforeFailure-- <= 0) return nullptr;
  return platformDecoderAllocate(size);
}

// When the image data, the row buffers or the interlace work row can't be had, both paths
// fail at the same step with the same status (the fast path allocates exactly what the
// reference does, in the same order).
TEST(SpeedDiff, AllocationFailuresGiveTheSameOutcome) {
  const std::string dir = pngSuiteDir() + "/";
  for (const char* name : {"basn2c08.png", "basi2c08.png", "basi0g01.png", "basn3p04.png", "basi6a16.png"}) {
    std::vector<uint8_t> png = readFile(dir + name);
    ASSERT_FALSE(png.empty()) << name;
    for (int succeeding = 0; succeeding <= 3; ++succeeding) {
      allocationsBeforeFailure = succeeding;
      const char* refOnly = nullptr;
      {
        allocationsBeforeFailure = succeeding;
        PngDecoder ref;
        reset(ref);
        ref.tuning.allocate = failingAllocator;
        ASSERT_TRUE(loadFromBytes(ref, png.data(), uint32_t(png.size())));
        bool refOk = decode(ref);
        uint32_t refStatus = ref.lastStatus;
        BitmapInfo info;
        uint32_t stride = 0;
        std::vector<uint8_t> refPixels, fastPixels;
        bool refWrite = false;
        uint32_t refWriteStatus = 0;
        if (refOk && bitmapInfoFor(ref, &info, &stride)) {
          refPixels.assign(size_t{stride} * ref.height, 0x5A);
          refWrite = writePixels(ref, refPixels.data(), stride);
          refWriteStatus = ref.lastStatus;
        }
        release(ref);

        allocationsBeforeFailure = succeeding;
        PngDecoder fast;
        reset(fast);
        fast.tuning.allocate = failingAllocator;
        ASSERT_TRUE(loadFromBytes(fast, png.data(), uint32_t(png.size())));
        bool fastOk = fastDecode(fast);
        EXPECT_EQ(refOk, fastOk) << name << " after " << succeeding;
        EXPECT_EQ(refStatus, fast.lastStatus) << name << " after " << succeeding;
        if (refOk && fastOk && bitmapInfoFor(fast, &info, &stride)) {
          fastPixels.assign(size_t{stride} * fast.height, 0x5A);
          bool fastWrite = fastWritePixels(fast, fastPixels.data(), stride);
          EXPECT_EQ(refWrite, fastWrite) << name << " after " << succeeding;
          EXPECT_EQ(refWriteStatus, fast.lastStatus) << name << " after " << succeeding;
          EXPECT_TRUE(refPixels == fastPixels) << name << " after " << succeeding;
        }
        release(fast);
        if (!refOk) refOnly = "decode";
      }
      if (succeeding == 0) {
        EXPECT_NE(refOnly, nullptr) << name << ": no allocation at all cannot decode";
      }
    }
  }
}

// ---- IDAT streams over chunk boundaries and past the end of the data -----------------------

TEST(SpeedDiff, StreamsRecutOverChunksInflateTheSame) {
  std::mt19937 random(7);
  std::vector<std::string> names = pngFiles(pngSuiteDir());
  for (const std::string& extra : pngFiles(picturesDir())) names.push_back(extra);
  for (const std::string& name : names) {
    std::vector<uint8_t> png = readFile(name);
    std::vector<uint8_t> stream = joinedIdat(png);
    uint32_t outputSize = expectedInflatedSize(png);
    if (stream.empty() || outputSize == 0) continue;
    std::vector<std::vector<size_t>> cutSets = {
        {},
        {1},
        {2, 2, 2},                        // zero-length chunks in a row
        {stream.size() - 1},
        {stream.size() - 4, stream.size()},  // an empty last chunk
    };
    std::vector<size_t> many;  // chunks of 1 to 9 bytes: the fast refill never has 8 bytes
    for (size_t at = 0; at < stream.size() && many.size() < 4000; at += 1 + random() % 9) many.push_back(at);
    cutSets.push_back(many);
    std::vector<size_t> randomCuts;
    for (int i = 0; i < 6; ++i) randomCuts.push_back(random() % (stream.size() + 1));
    cutSets.push_back(randomCuts);
    for (const std::vector<size_t>& cuts : cutSets) {
      for (int ending = 0; ending < 4; ++ending) {
        IdatLayout layout = layOutIdat(stream.data(), stream.size(), cuts, ending);
        EXPECT_TRUE(sameInflate(layout, outputSize)) << name << " cuts " << cuts.size() << " ending " << ending;
      }
    }
    // Output buffers one byte short and far too long.
    IdatLayout whole = layOutIdat(stream.data(), stream.size(), {}, 0);
    EXPECT_TRUE(sameInflate(whole, outputSize - 1)) << name << " short output";
    EXPECT_TRUE(sameInflate(whole, outputSize + 4096)) << name << " long output";
  }
}

TEST(SpeedDiff, StreamsEndingEarlyReadZeroBitsTheSameWay) {
  std::vector<std::string> names = pngFiles(pngSuiteDir());
  for (const std::string& name : names) {
    std::vector<uint8_t> png = readFile(name);
    std::vector<uint8_t> stream = joinedIdat(png);
    uint32_t outputSize = expectedInflatedSize(png);
    if (stream.empty() || outputSize == 0) continue;
    for (size_t keep = 0; keep < stream.size(); keep += 1 + stream.size() / 23) {
      IdatLayout layout = layOutIdat(stream.data(), keep, {keep / 2}, int(keep % 2));
      EXPECT_TRUE(sameInflate(layout, outputSize)) << name << " kept " << keep;
    }
  }
}

// Stored blocks whose bytes run up to, or past, the end of the IDAT data, after fixed blocks
// that leave the bit position anywhere within a byte: the alignment must count only the
// bits of the last real byte, however the zero bits after the end are supplied.
TEST(SpeedDiff, StoredBlocksAtTheEndOfTheData) {
  int successes = 0;
  for (unsigned literals = 0; literals < 9; ++literals) {
    for (unsigned len = 0; len < 12; ++len) {
      BitWriter w;
      zlibHeader(w);
      if (literals > 0) {
        w.bits(0, 1);  // a fixed block: 8-bit literals 'a' + i (codes 0x30 + byte), 7-bit end
        w.bits(1, 2);
        for (unsigned i = 0; i < literals; ++i) w.code(0x30 + 'a' + i, 8);
        w.code(0, 7);
      }
      storedBlock(w, true, len, 'A');  // the final block
      const std::vector<uint8_t>& stream = w.bytes();
      for (size_t keep = stream.size() > 12 ? stream.size() - 12 : 0; keep <= stream.size(); ++keep) {
        for (int ending = 0; ending < 4; ++ending) {
          IdatLayout layout = layOutIdat(stream.data(), keep, {keep / 2}, ending);
          ASSERT_TRUE(sameInflate(layout, literals + len))
              << literals << " literals, stored length " << len << ", " << keep << " of " << stream.size()
              << " bytes, ending " << ending;
          if (runInflater(false, layout, literals + len).ok) ++successes;
        }
      }
    }
  }
  EXPECT_GT(successes, 100);
}

// Every chunk boundary of a stream of stored blocks and Huffman blocks whose symbols take 7
// to 17 bits (9- and 15-bit literal codes, 7-bit length codes, 9-bit distance codes with and
// without an extra bit), drawn at random: wherever a refill meets the end of a chunk, with
// any count of bits left (between a distance code and its extra bits too, where a short
// length code left no need to refill before it; from an empty bit buffer after a stored
// block too), it goes on byte by byte into the next chunk and must leave a count of bits
// that the fast loop there can shift by.
TEST(SpeedDiff, EveryChunkBoundaryOfMixedBlocks) {
  // Literals 'a' to 'z' have 15-bit codes, lengths 3 to 6 7-bit ones, every other symbol a
  // 9-bit one (an incomplete set); canonical codes, shortest first.
  std::vector<uint8_t> lit(286, 9), dist(30, 9);
  for (unsigned c = 'a'; c <= 'z'; ++c) lit[c] = 15;
  for (unsigned s = 257; s <= 260; ++s) lit[s] = 7;
  std::vector<uint32_t> codes(286);
  for (unsigned length = 1, code = 0; length <= 15; ++length, code <<= 1)
    for (unsigned s = 0; s < 286; ++s)
      if (lit[s] == length) codes[s] = code++;
  std::mt19937 random(99);
  for (unsigned storedLength : {0u, 1u, 5u, 13u}) {
    BitWriter w;
    zlibHeader(w);
    for (int round = 0; round < 2; ++round) {
      storedBlock(w, false, storedLength, 'a');
      dynamicHeader(w, round == 1, lit, dist);  // final the second time
      for (unsigned i = 0; i < 400; ++i) {
        const unsigned pick = i < 8 ? 1 : random() % 3;  // literals first: every distance reaches back
        if (pick == 0) {
          const unsigned length = 257 + random() % 4;  // 3 to 6
          w.code(codes[length], lit[length]);
          const unsigned d = random() % 6;  // distances 1 to 4, then 5-6 and 7-8 with an extra bit
          w.code(d, 9);
          if (d >= 4) w.bits(random() & 1, 1);
        } else {
          const unsigned c = (pick == 1 ? 'A' : 'a') + random() % 26;
          w.code(codes[c], lit[c]);
        }
      }
      w.code(codes[256], 9);  // end of block
    }
    const std::vector<uint8_t>& stream = w.bytes();
    // Room for the fast loop throughout: the stream ends well before the output does.
    const uint32_t outputSize = 4096;
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
      for (int ending = 0; ending < 2; ++ending) {
        IdatLayout layout = layOutIdat(stream.data(), stream.size(), {cut}, ending);
        ASSERT_TRUE(sameInflate(layout, outputSize)) << "stored length " << storedLength << ", cut at " << cut;
        ASSERT_TRUE(runInflater(false, layout, outputSize).ok) << "stored length " << storedLength;
      }
    }
  }
}

// Literal codes of 2 to 4 bits, so that most first-level entries hold two literals, and an
// end-of-block code as short as they are, in two blocks of a large output (literal pairs are
// built for it): pairs next to the end of block, whose second code may be the end, and the
// data ending or its chunk ending at every byte of the last 24, so that the fast loop stops
// exactly at its refill margin and the rest is read as zero bits (zero bits are 'a' here).
TEST(SpeedDiff, PairedLiteralsBesideTheEndOfBlock) {
  std::vector<uint8_t> lit(257, 0), dist = {1};
  const char kLetters[] = "abcde";
  const uint8_t kLengths[] = {2, 2, 3, 3, 4};  // and 3 for the end of block
  for (int i = 0; i < 5; ++i) lit[uint8_t(kLetters[i])] = kLengths[i];
  lit[256] = 3;
  std::vector<uint32_t> codes(257);
  for (unsigned length = 1, code = 0; length <= 15; ++length, code <<= 1)
    for (unsigned s = 0; s < 257; ++s)
      if (lit[s] == length) codes[s] = code++;
  std::mt19937 random(8);
  for (int trial = 0; trial < 12; ++trial) {
    BitWriter w;
    zlibHeader(w);
    for (int block = 0; block < 2; ++block) {
      dynamicHeader(w, block == 1, lit, dist);
      for (unsigned i = 0, n = 200 + random() % 64; i < n; ++i) {
        const uint8_t c = uint8_t(kLetters[random() % 5]);
        w.code(codes[c], lit[c]);
      }
      w.code(codes[256], 3);
    }
    const std::vector<uint8_t>& stream = w.bytes();
    for (size_t back = 0; back <= 24 && back < stream.size(); ++back) {
      const size_t at = stream.size() - back;
      for (uint32_t outputSize : {20000u, 600u}) {
        ASSERT_TRUE(sameInflate(layOutIdat(stream.data(), at, {}, int(back % 4)), outputSize))
            << "trial " << trial << ", data ending " << back << " bytes early, output " << outputSize;
        ASSERT_TRUE(sameInflate(layOutIdat(stream.data(), stream.size(), {at}, int(back % 4)), outputSize))
            << "trial " << trial << ", chunk ending " << back << " bytes early, output " << outputSize;
      }
    }
    ASSERT_TRUE(runInflater(false, layOutIdat(stream.data(), stream.size(), {}, 0), 20000).ok) << "trial " << trial;
  }
}

// ---- Refusals, each inflater against the outcome it must give ------------------------------

// A stored block of the one byte 5 after the given zlib header bytes.
std::vector<uint8_t> storedAfterHeader(uint8_t cmf, uint8_t flg) {
  return {cmf, flg, 0x01, 0x01, 0x00, 0xFE, 0xFF, 5, 0, 0, 0, 0};
}

// A dynamic block whose literal/length code gives 'A' and 256 one bit each, sent with a
// code-length code of 2-bit codes for 0 (00), 1 (01), 16 (10) and 18 (11); `tail` writes the
// last code lengths (from entry 257 on, the distance lengths), then "AAA" follows. A tail
// that repeats past HLIT + HDIST entries must fail although the codes after it are usable.
std::vector<uint8_t> dynamicAAA(unsigned hdistField, void (*tail)(BitWriter&)) {
  BitWriter w;
  zlibHeader(w);
  w.bits(1, 1);
  w.bits(2, 2);
  w.bits(0, 5);  // HLIT 257
  w.bits(hdistField, 5);
  w.bits(14, 4);  // HCLEN 18: order 16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1
  for (unsigned l : {2, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}) w.bits(l, 3);
  w.code(3, 2);  // 18: 65 zeros (0 .. 64)
  w.bits(65 - 11, 7);
  w.code(1, 2);  // 'A': 1
  w.code(3, 2);  // 18: 138 zeros (66 .. 203)
  w.bits(138 - 11, 7);
  w.code(3, 2);  // 18: 52 zeros (204 .. 255)
  w.bits(52 - 11, 7);
  w.code(1, 2);  // 256: 1
  tail(w);
  for (uint32_t bit : {0, 0, 0, 1}) w.code(bit, 1);  // A A A, end of block
  return w.bytes();
}

TEST(SpeedDiff, HeaderAndCodeLengthRefusalsOnBothPaths) {
  struct Case {
    const char* name;
    std::vector<uint8_t> stream;
    bool ok;
    uint32_t written;             // when ok
    std::vector<uint8_t> output;  // when ok: the bytes produced; the rest stays as it was
  };
  const Case cases[] = {
      {"plain header", storedAfterHeader(0x78, 0x01), true, 1, {5}},
      {"window information 7, check bits wrong", storedAfterHeader(0x78, 0x00), true, 1, {5}},
      {"window information 8, check bits right", storedAfterHeader(0x88, 0x1C), false, 0, {}},
      {"window information 15", storedAfterHeader(0xF8, 0x01), false, 0, {}},
      {"preset dictionary", storedAfterHeader(0x78, 0x20), false, 0, {}},
      {"preset dictionary, check bits right", storedAfterHeader(0x78, 0xBB), false, 0, {}},
      {"method 7", storedAfterHeader(0x77, 0x01), false, 0, {}},
      {"one distance length 0", dynamicAAA(0, [](BitWriter& w) { w.code(0, 2); }), true, 3, {'A', 'A', 'A'}},
      {"16 filling the last three entries exactly", dynamicAAA(2, [](BitWriter& w) {
         w.code(2, 2);
         w.bits(0, 2);
       }), true, 3, {'A', 'A', 'A'}},
      {"16 repeating three past the last entry", dynamicAAA(1, [](BitWriter& w) {
         w.code(2, 2);
         w.bits(0, 2);
       }), false, 0, {}},
      {"18 repeating eleven zeros over one entry", dynamicAAA(0, [](BitWriter& w) {
         w.code(3, 2);
         w.bits(0, 7);
       }), false, 0, {}},
      {"18 repeating 138 zeros over 32 entries", dynamicAAA(31, [](BitWriter& w) {
         w.code(3, 2);
         w.bits(127, 7);
       }), false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IdatLayout layout = layOutIdat(c.stream.data(), c.stream.size(), {}, 0);
    for (const FastInflater& f : {FastInflater{"reference", inflateIdat}, kFastInflaters[0], kFastInflaters[1]}) {
      SCOPED_TRACE(f.name);
      const InflateOutcome r = runWith(f.inflate, layout, 3);
      EXPECT_EQ(r.ok, c.ok);
      if (c.ok) {
        EXPECT_EQ(r.written, c.written);
        std::vector<uint8_t> expected = c.output;
        const std::vector<uint8_t> untouched = patternedOutput(3);
        expected.insert(expected.end(), untouched.begin() + long(expected.size()), untouched.end());
        EXPECT_EQ(r.bytes, expected);
      }
    }
  }
}

// ---- Code sets of every shape ---------------------------------------------------------------

// Random code lengths (complete, incomplete, over-subscribed, with codes up to 15 bits, with
// or without an end-of-block code) and random payload bits: the lookup tables must decode
// every bit pattern exactly as the one-bit-at-a-time rule does, including where it fails.
TEST(SpeedDiff, AnyCodeLengthsDecodeAsTheOneBitRule) {
  std::mt19937 random(2026);
  int agreedSuccesses = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    const unsigned shape = trial % 5;
    const unsigned hlit = 257 + random() % 32;
    const unsigned hdist = 1 + random() % 32;
    std::vector<uint8_t> lit(hlit), dist(hdist);
    auto draw = [&](unsigned maxLength) -> uint8_t {
      switch (shape) {
        case 0: return uint8_t(random() % (maxLength + 1));               // anything
        case 1: return uint8_t(random() % 4 == 0 ? 0 : 9 + random() % 7);  // long codes
        case 2: return uint8_t(random() % 3 == 0 ? 0 : 1 + random() % 3);  // over-subscribed
        case 3: return uint8_t(random() % 8 == 0 ? 15 : random() % 12);    // mixed, sparse
        default: return uint8_t(random() % 16 == 0 ? 1 + random() % 15 : 0);  // incomplete
      }
    };
    for (uint8_t& l : lit) l = draw(15);
    for (uint8_t& l : dist) l = draw(15);
    if (trial % 7 == 0) std::fill(dist.begin(), dist.end(), 0);  // no distance code at all
    if (trial % 3 == 0) lit[256] = uint8_t(1 + random() % 15);   // an end-of-block code
    BitWriter w;
    zlibHeader(w);
    dynamicHeader(w, true, lit, dist);
    const unsigned payload = random() % 600;
    for (unsigned i = 0; i < payload; ++i) w.bit(random() % 4 == 0);  // mostly zero bits
    for (int ending = 0; ending < 2; ++ending) {
      IdatLayout layout = layOutIdat(w.bytes().data(), w.bytes().size(), {random() % 64}, ending);
      uint32_t outputSize = 1 + random() % 3000;
      ASSERT_TRUE(sameInflate(layout, outputSize)) << "trial " << trial << " ending " << ending;
      if (runInflater(false, layout, outputSize).ok) ++agreedSuccesses;
    }
  }
  // The set must reach the success path too, or it would only compare failures.
  EXPECT_GT(agreedSuccesses, 50);
}

// Complete codes with lengths up to 15 (every leaf split from one root at random), long
// payloads (random bits, or chosen symbols with every long code among them) and then the
// end-of-block code: the hot loop runs for thousands of symbols
// through the first-level tables and their sub-tables, ending on success as often as not.
TEST(SpeedDiff, LongStreamsThroughLongCodes) {
  std::mt19937 random(41);
  // Leaf depths of a random full binary tree with `leaves` leaves and depth at most 15.
  auto completeLengths = [&](unsigned leaves) {
    std::vector<uint8_t> depths{0};
    while (depths.size() < leaves) {
      size_t at = random() % depths.size();
      if (depths[at] == 15) continue;
      ++depths[at];
      depths.push_back(depths[at]);
    }
    std::sort(depths.begin(), depths.end());
    return depths;
  };
  // Canonical code of each symbol for its length (the usual rule).
  auto canonical = [](const std::vector<uint8_t>& lengths) {
    std::vector<uint32_t> codes(lengths.size()), next(17, 0), count(17, 0);
    for (uint8_t l : lengths) ++count[l];
    count[0] = 0;
    for (unsigned l = 1, code = 0; l <= 16; ++l) {
      code = (code + count[l - 1]) << 1;
      next[l] = code;
    }
    for (size_t s = 0; s < lengths.size(); ++s)
      if (lengths[s]) codes[s] = next[lengths[s]]++;
    return codes;
  };
  int successes = 0;
  for (int trial = 0; trial < 300; ++trial) {
    // Literals take the shallow leaves, so matches stay rare enough for long runs; the
    // deepest leaves go to the end-of-block code and the length symbols.
    const unsigned literals = 200 + random() % 57;
    std::vector<uint8_t> depths = completeLengths(literals + 30);
    std::vector<uint8_t> lit(286, 0);
    std::vector<unsigned> order(256);
    for (unsigned i = 0; i < 256; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    for (unsigned i = 0; i < literals; ++i) lit[order[i]] = depths[i];
    for (unsigned i = 0; i < 30; ++i) lit[256 + i] = depths[literals + i];
    // Distances 1 to 256 only (symbols 0-15), with codes up to 15 bits too.
    std::vector<uint8_t> dist = completeLengths(16);
    std::shuffle(dist.begin(), dist.end(), random);
    BitWriter w;
    zlibHeader(w);
    dynamicHeader(w, true, lit, dist);
    const std::vector<uint32_t> codes = canonical(lit);
    for (unsigned i = 0; i < 300; ++i) {  // literals first: later distances all reach back
      unsigned s = order[random() % literals];
      w.code(codes[s], lit[s]);
    }
    if (trial % 2 == 0) {
      // Random bits: whatever they decode to, failures included.
      const unsigned payload = 8 * (500 + random() % 4000);
      for (unsigned i = 0; i < payload; ++i) w.bit(random() & 1);
    } else {
      // Chosen symbols: every length and distance symbol equally often, however long its
      // code, with random extra bits.
      const std::vector<uint32_t> distCodes = canonical(dist);
      for (unsigned i = 0, n = 2000 + random() % 6000; i < n; ++i) {
        if (random() % 5 != 0) {
          const unsigned l = order[random() % literals];
          w.code(codes[l], lit[l]);
          continue;
        }
        const unsigned k = random() % 29;
        w.code(codes[257 + k], lit[257 + k]);
        w.bits(random(), deflate::kLengthExtra[k]);
        const unsigned d = random() % 16;
        w.code(distCodes[d], dist[d]);
        w.bits(random(), deflate::kDistanceExtra[d]);
      }
    }
    w.code(codes[256], lit[256]);
    IdatLayout layout = layOutIdat(w.bytes().data(), w.bytes().size(), {random() % 9000, random() % 9000}, 0);
    const uint32_t outputSize = 1u << 18;
    ASSERT_TRUE(sameInflate(layout, outputSize)) << "trial " << trial;
    if (runInflater(false, layout, outputSize).ok) ++successes;
  }
  EXPECT_GT(successes, 50);
}

// Distances of every symbol, the farthest ones (12 and 13 extra bits) under codes of up to 15
// bits: a distance code and its extra bits of more than a refill of the 32-bit buffer gives,
// after 33000 literals so that every distance reaches back. Each trial ends on success, or,
// with one byte of output too few, on failure.
TEST(SpeedDiff, FarDistancesUnderLongCodes) {
  std::mt19937 random(77);
  std::vector<uint8_t> lit(286, 9);  // 286 codes of 9 bits: incomplete, fine; code s is s
  for (int trial = 0; trial < 24; ++trial) {
    // A random full binary tree of 30 leaves that grows mostly at its deepest leaf, so that
    // codes reach 15 bits; every other trial gives the longest codes to the farthest symbols.
    std::vector<uint8_t> dist{0};
    while (dist.size() < 30) {
      size_t at = random() % 2 ? size_t(std::max_element(dist.begin(), dist.end()) - dist.begin())
                               : random() % dist.size();
      if (dist[at] == 15) at = size_t(std::min_element(dist.begin(), dist.end()) - dist.begin());
      ++dist[at];
      dist.push_back(dist[at]);
    }
    std::sort(dist.begin(), dist.end());
    if (trial % 2) std::shuffle(dist.begin(), dist.end(), random);
    std::vector<uint32_t> distCodes(30), next(17, 0), count(17, 0);
    for (uint8_t l : dist) ++count[l];
    for (unsigned l = 1, code = 0; l <= 16; ++l) {
      code = (code + count[l - 1]) << 1;
      next[l] = code;
    }
    for (unsigned d = 0; d < 30; ++d) distCodes[d] = next[dist[d]]++;
    BitWriter w;
    zlibHeader(w);
    dynamicHeader(w, true, lit, dist);
    uint32_t produced = 33000;
    for (uint32_t i = 0; i < produced; ++i) w.code(random() % 256, 9);
    for (unsigned i = 0; i < 3000; ++i) {
      if (random() % 3 == 0) {
        w.code(random() % 256, 9);
        ++produced;
        continue;
      }
      const unsigned k = random() % 29;
      const uint32_t length = deflate::kLengthBase[k] + (random() & ((1u << deflate::kLengthExtra[k]) - 1));
      w.code(257 + k, 9);
      w.bits(length - deflate::kLengthBase[k], deflate::kLengthExtra[k]);
      const unsigned d = i % 4 == 0 ? random() % 30 : 26 + random() % 4;
      w.code(distCodes[d], dist[d]);
      w.bits(random(), deflate::kDistanceExtra[d]);
      produced += length;
    }
    w.code(256, 9);
    IdatLayout layout = layOutIdat(w.bytes().data(), w.bytes().size(), {random() % 40000}, 0);
    for (uint32_t outputSize : {produced, produced - 1})
      ASSERT_TRUE(sameInflate(layout, outputSize)) << "trial " << trial << " output " << outputSize;
    ASSERT_TRUE(runInflater(false, layout, produced).ok) << "trial " << trial;
  }
}

// Each length set of a small hand-picked table against all payloads of up to 12 bits.
TEST(SpeedDiff, OverSubscribedAndIncompleteCodesOnEveryShortPayload) {
  struct Case {
    const char* name;
    std::vector<uint8_t> lit;  // lengths of the first symbols; the rest of 257 are 0
  };
  std::vector<Case> cases = {
      {"two one-bit codes and a third", {1, 1, 1}},
      {"one code only", {0, 0, 0, 0, 3}},
      {"length 1 then many of length 2", {1, 2, 2, 2, 2, 2}},
      {"long codes only", {12, 12, 13, 15, 15, 11, 11, 11}},
      {"past the table width", {10, 10, 11, 11, 11, 11, 12, 12, 12, 12, 12, 12, 12, 12}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> lit(257, 0);
    std::copy(c.lit.begin(), c.lit.end(), lit.begin());
    lit[256] = 4;
    std::vector<uint8_t> dist = {1, 1, 1};
    for (uint32_t payload = 0; payload < (1u << 12); ++payload) {
      BitWriter w;
      zlibHeader(w);
      dynamicHeader(w, true, lit, dist);
      w.bits(payload, 12);
      IdatLayout layout = layOutIdat(w.bytes().data(), w.bytes().size(), {}, 1);
      ASSERT_TRUE(sameInflate(layout, 64)) << c.name << " payload " << payload;
    }
  }
}

// Back-references of every distance 1..40 and length 3..258, close to the end of the output
// and straddling it: overlapping copies and the output bound.
TEST(SpeedDiff, OverlappingCopiesAndOutputBound) {
  std::vector<uint8_t> lit(286, 0), dist(30, 0);
  for (unsigned s = 0; s < 256; ++s) lit[s] = 9;
  for (unsigned s = 256; s < 286; ++s) lit[s] = 9;  // 286 codes of 9 bits: incomplete, fine
  for (unsigned d = 0; d < 30; ++d) dist[d] = 5;
  // Canonical codes: literals 0..255 are codes 0..255, 256 is 256, length symbol s is s.
  std::mt19937 random(5);
  for (unsigned distance = 1; distance <= 40; ++distance) {
    for (unsigned length : {3u, 4u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 64u, 100u, 257u, 258u}) {
      BitWriter w;
      zlibHeader(w);
      dynamicHeader(w, true, lit, dist);
      for (unsigned i = 0; i < 40; ++i) w.code(random() % 256, 9);
      // Length symbol and extra bits for `length`.
      unsigned s = 28;
      while (deflate::kLengthBase[s] > length) --s;
      w.code(257 + s, 9);
      w.bits(length - deflate::kLengthBase[s], deflate::kLengthExtra[s]);
      unsigned d = 29;
      while (deflate::kDistanceBase[d] > distance) --d;
      w.code(d, 5);
      w.bits(distance - deflate::kDistanceBase[d], deflate::kDistanceExtra[d]);
      w.code(random() % 256, 9);
      w.code(256, 9);
      IdatLayout layout = layOutIdat(w.bytes().data(), w.bytes().size(), {}, 0);
      const uint32_t exact = 40 + length + 1;
      for (uint32_t outputSize : {exact, exact - 1, exact + 1, exact + 7, exact + 20, 40 + length, 41u})
        ASSERT_TRUE(sameInflate(layout, outputSize)) << "distance " << distance << " length " << length
                                                     << " output " << outputSize;
      ASSERT_TRUE(runInflater(true, layout, exact).ok);
    }
  }
}

// Short literal codes followed by short length codes (with and without extra bits), so that
// one first-level entry can hold a literal and the length after it. Streams long enough for
// the tables that combine them, each with a distance reaching too far right after a literal
// in one trial of three (the literal is made, then the stream fails), under output sizes
// around the stream's end, cuts of the data near it, and chunks too short for the fast loop.
struct LiteralThenLengthShape {
  uint8_t literalBits;
  uint8_t lengthBits[8];  // of the eight length symbols below
};

TEST(SpeedDiff, LiteralsFollowedByLengthsInOneLookUp) {
  const unsigned kLiterals[] = {'a', 'b', 'c'};
  const unsigned kLengthSymbols[] = {257, 260, 265, 269, 273, 277, 281, 285};
  // Codes far shorter than the tables' widths; and codes that together take 10, 11 or 12 bits:
  // one more than a first-level table of 10 or 11 bits holds.
  const LiteralThenLengthShape kShapes[] = {{3, {4, 4, 4, 4, 4, 4, 4, 4}}, {6, {4, 5, 6, 5, 6, 4, 5, 6}}};
  for (int trial = 0; trial < 12; ++trial) {
    const LiteralThenLengthShape& shape = kShapes[trial % 2];
    std::vector<uint8_t> lit(286, 0), dist(30, 0);
    for (unsigned c : kLiterals) lit[c] = shape.literalBits;
    lit[256] = 4;
    for (unsigned i = 0; i < 8; ++i) lit[kLengthSymbols[i]] = shape.lengthBits[i];  // incomplete, fine
    const unsigned kDistanceCodes[] = {0, 3, 5, 9, 13, 29};
    for (unsigned d : kDistanceCodes) dist[d] = 3;
    std::vector<uint32_t> litCode(286), distCode(30);
    for (unsigned length = 1, code = 0; length <= 15; ++length, code <<= 1)
      for (unsigned s = 0; s < 286; ++s)
        if (lit[s] == length) litCode[s] = code++;
    for (unsigned length = 1, code = 0; length <= 15; ++length, code <<= 1)
      for (unsigned d = 0; d < 30; ++d)
        if (dist[d] == length) distCode[d] = code++;
    std::mt19937 random(21 + unsigned(trial));
    BitWriter w;
    zlibHeader(w);
    dynamicHeader(w, true, lit, dist);
    uint32_t made = 0;
    const bool tooFar = trial % 3 == 2;  // with either shape
    bool farWritten = false;
    for (unsigned i = 0; i < 2600; ++i) {
      const unsigned before = random() % 3;  // literals before the match
      for (unsigned k = 0; k < before || made == 0; ++k, ++made) {
        const unsigned c = kLiterals[random() % 3];
        w.code(litCode[c], lit[c]);
      }
      const unsigned s = kLengthSymbols[random() % 8] - 257;
      const unsigned length = deflate::kLengthBase[s] + random() % (1u << deflate::kLengthExtra[s]);
      w.code(litCode[257 + s], lit[257 + s]);
      w.bits(length - deflate::kLengthBase[s], deflate::kLengthExtra[s]);
      unsigned d = kDistanceCodes[random() % 6];
      while (deflate::kDistanceBase[d] > made) d = d == 29 ? 13 : d == 13 ? 9 : d == 9 ? 5 : d == 5 ? 3 : 0;
      unsigned distance = deflate::kDistanceBase[d] + random() % (1u << deflate::kDistanceExtra[d]);
      if (distance > made) distance = deflate::kDistanceBase[d];
      // Right after a literal, one byte farther than what has been made then.
      if (tooFar && !farWritten && before != 0 && made >= 25000) {
        d = 29;
        distance = made + 1;
        farWritten = true;
      }
      w.code(distCode[d], 3);
      w.bits(distance - deflate::kDistanceBase[d], deflate::kDistanceExtra[d]);
      made += length;
    }
    w.code(litCode[256], 4);
    const std::vector<uint8_t>& stream = w.bytes();
    ASSERT_GT(made, 16384u * 2);
    // Chunks of 11 bytes: too short for the fast loop, every symbol goes one at a time.
    std::vector<size_t> everyEleven;
    for (size_t at = 11; at < stream.size(); at += 11) everyEleven.push_back(at);
    for (uint32_t outputSize : {made, made + 1, made + 40, made - 1, made - 300, 20000u}) {
      ASSERT_TRUE(sameInflate(layOutIdat(stream.data(), stream.size(), everyEleven, 2), outputSize))
          << "trial " << trial << ", output " << outputSize << ", chunks of 11 bytes";
      for (size_t back : {size_t{0}, size_t{1}, size_t{5}, size_t{17}, size_t{300}}) {
        ASSERT_TRUE(sameInflate(layOutIdat(stream.data(), stream.size() - back, {}, int(back % 4)), outputSize))
            << "trial " << trial << ", output " << outputSize << ", data ending " << back << " bytes early";
        ASSERT_TRUE(sameInflate(layOutIdat(stream.data(), stream.size(), {stream.size() - back - 3}, 1), outputSize))
            << "trial " << trial << ", output " << outputSize << ", chunk ending " << back + 3 << " bytes early";
      }
    }
    EXPECT_EQ(runInflater(false, layOutIdat(stream.data(), stream.size(), {}, 0), made).ok, !tooFar)
        << "trial " << trial;
  }
}

}  // namespace
}  // namespace lumio::speed
