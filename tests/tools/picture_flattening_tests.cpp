// Transparent PNGs laid on a backdrop: every colour type and depth that carries transparency,
// interlaced or not, against the blend worked out here in floating point from the samples
// the test wrote (the products C*A are odd, so no exact half ever needs the rounding rule).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/tools/png_files.h"
#include "tools/maker/picture_flattening.h"
#include "tools/maker/quiz_source.h"

using namespace lumio;
using namespace lumio::maker;
using lumio::testing::PngPicture;
using lumio::testing::pngFile;

namespace {

// round(255 * (c/C * a/A + b/255 * (1 - a/A))), straight alpha.
int blendOf(uint32_t c, uint32_t cMax, uint32_t a, uint32_t aMax, uint8_t b) {
  const double alpha = double(a) / aMax;
  return static_cast<int>(std::floor(255.0 * (double(c) / cMax * alpha + b / 255.0 * (1 - alpha)) + 0.5));
}

const Backdrop kBackdrop{51, 102, 153};

struct Expected {
  uint32_t red, green, blue, alpha, sampleMax, alphaMax;
};

// What each pixel of the file means: its colour and alpha, by the rules of the file format.
std::vector<Expected> meaning(const PngPicture& s) {
  std::vector<Expected> out;
  const uint32_t channels = channelsOf(s.colourType);
  const uint32_t max = (1u << s.bitDepth) - 1;
  auto key = [&](size_t i) { return uint32_t(uint8_t(s.transparency[2 * i])) << 8 | uint8_t(s.transparency[2 * i + 1]); };
  for (size_t p = 0; p < size_t{s.width} * s.height; ++p) {
    const uint32_t* v = &s.samples[p * channels];
    switch (s.colourType) {
      case 0:
        out.push_back({v[0], v[0], v[0], !s.transparency.empty() && v[0] == key(0) ? 0u : 1u, max, 1});
        break;
      case 2:
        out.push_back({v[0], v[1], v[2],
                       !s.transparency.empty() && v[0] == key(0) && v[1] == key(1) && v[2] == key(2) ? 0u : 1u, max,
                       1});
        break;
      case 3: {
        const uint32_t alpha = v[0] < s.transparency.size() ? uint8_t(s.transparency[v[0]]) : 255u;
        if (3 * v[0] >= s.palette.size()) {
          out.push_back({0, 0, 0, alpha, 255, 255});
        } else {
          const std::string e = s.palette.substr(3 * v[0], 3);
          out.push_back({uint8_t(e[0]), uint8_t(e[1]), uint8_t(e[2]), alpha, 255, 255});
        }
        break;
      }
      case 4: out.push_back({v[0], v[0], v[0], v[1], max, max}); break;
      default: out.push_back({v[0], v[1], v[2], v[3], max, max}); break;
    }
  }
  return out;
}

// Samples that visit the corners of the range: transparent, opaque, about half, one step in.
std::vector<uint32_t> samplesFor(uint32_t pixels, uint32_t channels, uint32_t max, uint32_t seed) {
  const uint32_t alphas[] = {0, max, max / 2 + 1, 1, max - 1, max / 3};
  std::vector<uint32_t> v;
  for (uint32_t p = 0; p < pixels; ++p)
    for (uint32_t k = 0; k < channels; ++k) {
      seed = seed * 1103515245u + 12345u;
      const bool alpha = (channels == 2 && k == 1) || (channels == 4 && k == 3);
      v.push_back(alpha ? alphas[p % 6] : (seed >> 8) % (max + 1));
    }
  return v;
}

PngPicture pictureOf(uint32_t w, uint32_t h, uint8_t type, uint8_t depth, bool interlaced = false) {
  PngPicture s;
  s.width = w;
  s.height = h;
  s.colourType = type;
  s.bitDepth = depth;
  s.interlaced = interlaced;
  s.samples = samplesFor(w * h, channelsOf(type), type == 3 ? 5 : (1u << depth) - 1, w * 31 + depth);
  return s;
}

std::string bytes16(std::initializer_list<uint32_t> values) {
  std::string out;
  for (uint32_t v : values) out += {char(v >> 8), char(v & 0xFF)};
  return out;
}

TEST(PictureFlattening, EveryKindOfTransparencyIsLaidOnTheBackdrop) {
  struct Case {
    const char* name;
    PngPicture png;
  };
  std::vector<Case> cases = {
      {"RGBA, 8 bits", pictureOf(6, 2, 6, 8)},
      {"RGBA, 16 bits", pictureOf(6, 2, 6, 16)},
      {"grey and alpha, 8 bits", pictureOf(6, 2, 4, 8)},
      {"grey and alpha, 16 bits", pictureOf(6, 2, 4, 16)},
      {"RGBA, 8 bits, interlaced", pictureOf(11, 9, 6, 8, true)},
      {"grey and alpha, 16 bits, interlaced", pictureOf(9, 10, 4, 16, true)},
  };
  // A palette of five entries, two of them given an alpha; index 5 is past the palette.
  PngPicture palette = pictureOf(6, 2, 3, 8);
  palette.palette = std::string("\xFF\x00\x00\x10\x20\x30\x00\xFF\x00\x80\x80\x80\xFE\x01\x7F", 15);
  palette.transparency = std::string("\x00\x80", 2);
  cases.push_back({"palette with tRNS, 8 bits", palette});
  PngPicture small = palette;
  small.bitDepth = 2;
  small.samples = {0, 1, 2, 3, 1, 0, 3, 3, 0, 1, 1, 2};
  cases.push_back({"palette with tRNS, 2 bits", small});
  small.interlaced = true;
  small.width = 4;
  small.height = 3;
  cases.push_back({"palette with tRNS, 2 bits, interlaced", small});
  // Colour keys: one colour, with all its bits, is transparent.
  PngPicture grey = pictureOf(4, 2, 0, 8);
  grey.samples = {7, 8, 7, 255, 0, 7, 6, 7};
  grey.transparency = bytes16({7});
  cases.push_back({"grey with a key, 8 bits", grey});
  PngPicture grey4 = pictureOf(5, 1, 0, 4);
  grey4.samples = {15, 3, 0, 3, 9};
  grey4.transparency = bytes16({3});
  cases.push_back({"grey with a key, 4 bits", grey4});
  PngPicture grey1 = pictureOf(9, 3, 0, 1, true);
  grey1.samples = std::vector<uint32_t>(27, 1);
  for (size_t i = 0; i < 27; i += 4) grey1.samples[i] = 0;
  grey1.transparency = bytes16({1});
  cases.push_back({"grey with a key, 1 bit, interlaced", grey1});
  PngPicture rgb = pictureOf(3, 1, 2, 8);
  rgb.samples = {10, 20, 30, 10, 20, 31, 200, 100, 0};
  rgb.transparency = bytes16({10, 20, 30});
  cases.push_back({"RGB with a key, 8 bits", rgb});
  PngPicture rgb16 = pictureOf(3, 1, 2, 16);
  rgb16.samples = {0x1234, 0x5678, 0x9ABC, 0x1234, 0x5679, 0x9ABC, 0xFFFF, 0x0080, 0x017F};
  rgb16.transparency = bytes16({0x1234, 0x5678, 0x9ABC});
  cases.push_back({"RGB with a key, 16 bits: the low byte counts", rgb16});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlatPicture flat;
    ASSERT_TRUE(flattenPng(pngFile(c.png), kBackdrop, &flat));
    ASSERT_EQ(flat.width, c.png.width);
    ASSERT_EQ(flat.height, c.png.height);
    ASSERT_EQ(flat.stride % 4, 0u);
    ASSERT_EQ(flat.bgr.size(), size_t{flat.stride} * flat.height);
    const std::vector<Expected> pixels = meaning(c.png);
    for (uint32_t y = 0; y < flat.height; ++y)
      for (uint32_t x = 0; x < flat.width; ++x) {
        const Expected& e = pixels[size_t{y} * flat.width + x];
        const uint8_t* p = &flat.bgr[size_t{y} * flat.stride + size_t{x} * 3];
        EXPECT_EQ(p[2], blendOf(e.red, e.sampleMax, e.alpha, e.alphaMax, kBackdrop.red)) << x << "," << y;
        EXPECT_EQ(p[1], blendOf(e.green, e.sampleMax, e.alpha, e.alphaMax, kBackdrop.green)) << x << "," << y;
        EXPECT_EQ(p[0], blendOf(e.blue, e.sampleMax, e.alpha, e.alphaMax, kBackdrop.blue)) << x << "," << y;
      }
  }
}

// The blend alone, over the whole range of 8-bit alphas and a sweep of 16-bit ones.
TEST(PictureFlattening, TheBlendIsExact) {
  for (uint32_t a = 0; a <= 255; ++a)
    for (uint32_t c = 0; c <= 255; c += 5)
      for (uint32_t b : {0u, 1u, 128u, 254u, 255u})
        ASSERT_EQ(blendSample(c, 255, a, 255, uint8_t(b)), blendOf(c, 255, a, 255, uint8_t(b))) << c << " " << a << " " << b;
  for (uint32_t a = 0; a <= 65535; a += 257 * 3 + 1)
    for (uint32_t c = 0; c <= 65535; c += 4099)
      for (uint32_t b : {0u, 77u, 255u})
        ASSERT_EQ(blendSample(c, 65535, a, 65535, uint8_t(b)), blendOf(c, 65535, a, 65535, uint8_t(b)));
  EXPECT_EQ(blendSample(65535, 65535, 65535, 65535, 0), 255);
  EXPECT_EQ(blendSample(0, 65535, 0, 65535, 200), 200);
}

TEST(PictureFlattening, WhatTheDecoderRefusesGivesNothing) {
  std::vector<uint8_t> png = pngFile(pictureOf(4, 4, 6, 8));
  FlatPicture flat;
  EXPECT_FALSE(flattenPng(std::vector<uint8_t>(png.begin(), png.begin() + 20), kBackdrop, &flat));
  EXPECT_TRUE(flat.bgr.empty());
  EXPECT_FALSE(flattenPng({}, kBackdrop, &flat));
  // A picture the builder refuses for its size is refused here too, by its header, before
  // it is decoded (a header can claim gigabytes that a few bytes of image data never fill).
  PngPicture large;
  large.width = 5478;
  large.height = 5477;  // just over kMaxPicturePixels
  large.colourType = 0;
  large.bitDepth = 1;
  large.samples.assign(size_t{large.width} * large.height, 0);
  large.transparency = std::string("\x00\x00", 2);
  ASSERT_GT(int64_t{large.width} * large.height, kMaxPicturePixels);
  EXPECT_FALSE(flattenPng(pngFile(large), kBackdrop, &flat));
  EXPECT_TRUE(flat.bgr.empty());
}

}  // namespace
