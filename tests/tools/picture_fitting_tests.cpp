// Pictures fitted by the builder ahead of time: the quiz built by default and the same quiz
// built with --keep-originals must show the same pixels through the player's own loader,
// whatever the picture's type and size; the fitted pictures are PNG of the fitted size, and
// pictures that already fit (or that the player cannot show) are kept byte for byte.
#include <windows.h>

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pictures/dib_info.h"
#include "pictures/decode_picture.h"
#include "pictures/fit.h"
#include "pictures/picture_loader.h"
#include "pictures/png_decoder.h"
#include "platform/message.h"
#include "tests/support/message_recorder.h"
#include "tests/tools/maker_test_folder.h"
#include "tests/tools/png_files.h"
#include "tools/maker/jpeg_writer.h"
#include "tools/maker/maker.h"
#include "tools/maker/picture_facts.h"
#include "tools/maker/picture_fitting.h"
#include "tools/maker/png_writer.h"
#include "tools/maker/quiz_module.h"
#include "tools/maker/quiz_source.h"

namespace fs = std::filesystem;
using namespace lumio;
using namespace lumio::maker;
using namespace lumio::maker::testing;

namespace {

// A picture file of the source, named and typed as the source reader gives it.
MediaFile pictureFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  MediaFile file;
  file.name = name;
  file.bytes = bytes;
  file.type = detectMediaType(bytes);
  return file;
}

// Smooth colours with some noise, like a photograph: a halftone stretch of it is not trivial.
uint8_t sample(int x, int y, int channel) {
  const uint32_t noise = (uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(channel) * 83492791u) % 23;
  return static_cast<uint8_t>((x * (channel + 1) * 3 + y * (3 - channel) * 2 + int(noise)) & 0xFF);
}

void putLe(std::vector<uint8_t>& v, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) v.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A bottom-up BMP file: 24-bit, or 8-bit with a 256-entry palette of grey-blue ramps.
std::vector<uint8_t> makeBmp(int width, int height, int bits) {
  const uint32_t stride = (uint32_t(width) * uint32_t(bits / 8) + 3) & ~3u;
  const uint32_t table = bits == 8 ? 1024 : 0;
  const uint32_t offset = 14 + 40 + table;
  std::vector<uint8_t> v = {'B', 'M'};
  putLe(v, offset + stride * uint32_t(height), 4);
  putLe(v, 0, 4);
  putLe(v, offset, 4);
  putLe(v, 40, 4);
  putLe(v, uint32_t(width), 4);
  putLe(v, uint32_t(height), 4);
  putLe(v, 1, 2);
  putLe(v, uint32_t(bits), 2);
  for (int i = 0; i < 6; ++i) putLe(v, 0, 4);
  for (uint32_t i = 0; i < table / 4; ++i) v.insert(v.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0});
  for (int y = height - 1; y >= 0; --y) {
    std::vector<uint8_t> row(stride);
    for (int x = 0; x < width; ++x) {
      if (bits == 8) row[size_t(x)] = sample(x, y, 1);
      else
        for (int c = 0; c < 3; ++c) row[size_t(x) * 3 + size_t(c)] = sample(x, y, c);
    }
    v.insert(v.end(), row.begin(), row.end());
  }
  return v;
}

std::vector<uint8_t> makePng(int width, int height) {
  const uint32_t stride = (uint32_t(width) * 3 + 3) & ~3u;
  std::vector<uint8_t> bgr(size_t{stride} * uint32_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) bgr[size_t(y) * stride + size_t(x) * 3 + size_t(c)] = sample(x, y, c);
  return encodeRgbPng(width, height, bgr.data(), stride);
}

// A photograph's kind of content: soft shapes of several sizes, a light sensor noise.
std::vector<uint8_t> photoRows(int width, int height, uint32_t* stride) {
  *stride = (uint32_t(width) * 3 + 3) & ~3u;
  std::vector<uint8_t> bgr(size_t{*stride} * uint32_t(height));
  uint32_t seed = 7;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) {
        seed = seed * 1103515245u + 12345u;
        const double v = 128 + 60 * std::sin(x * 0.021 + c) * std::cos(y * 0.017 - c) +
                         30 * std::sin((x + y) * 0.083 + 2 * c) + 12 * std::sin(x * 0.31) * std::sin(y * 0.27) +
                         double(seed >> 29) - 3.5;
        bgr[size_t(y) * *stride + size_t(x) * 3 + size_t(c)] = uint8_t(std::clamp(v, 0.0, 255.0));
      }
  return bgr;
}

// A diagram's: a few flat colours, boxes and lines.
std::vector<uint8_t> diagramRows(int width, int height, uint32_t* stride) {
  *stride = (uint32_t(width) * 3 + 3) & ~3u;
  std::vector<uint8_t> bgr(size_t{*stride} * uint32_t(height), 0xFF);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &bgr[size_t(y) * *stride + size_t(x) * 3];
      const bool box = (x / 80 + y / 60) % 2 == 0 && x % 80 > 10 && y % 60 > 10;
      const bool line = x % 80 == 5 || y % 60 == 5 || x == y;
      if (line) p[0] = p[1] = p[2] = 0x20;
      else if (box) p[0] = 0xC0, p[1] = 0x60, p[2] = 0x20;
    }
  return bgr;
}

std::vector<uint8_t> pngOf(const std::vector<uint8_t>& bgr, int width, int height, uint32_t stride) {
  return encodeRgbPng(width, height, bgr.data(), stride);
}

// The PNG with a tRNS chunk after IHDR: the colour (0, 0, 0) is transparent.
std::vector<uint8_t> withTransparentColour(std::vector<uint8_t> png) {
  std::vector<uint8_t> chunk = {0, 0, 0, 6, 't', 'R', 'N', 'S', 0, 0, 0, 0, 0, 0};
  const uint32_t crc = uint32_t(crc32(0, chunk.data() + 4, 10));
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(uint8_t(crc >> shift));
  png.insert(png.begin() + 33, chunk.begin(), chunk.end());  // after the signature and IHDR
  return png;
}

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A bitmap's size and its pixels read back as 24-bit top-down rows.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;
};

Pixels pixelsOf(HBITMAP bitmap) {
  Pixels p;
  BITMAP info = {};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return p;
  p.width = info.bmWidth;
  p.height = info.bmHeight;
  BITMAPINFO bi = topDownDibInfo(p.width, p.height, 24);
  p.bytes.resize(dibRowBytes(p.width, 24) * size_t(p.height));
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDIBits(screen, bitmap, 0, UINT(p.height), p.bytes.data(), &bi, DIB_RGB_COLORS), p.height);
  ReleaseDC(nullptr, screen);
  return p;
}


// Peak signal-to-noise ratio of two pictures of one size, in dB, 99 when they are the same:
// of their brightness (BT.601 luma), or of every sample.
double psnr(const Pixels& a, const Pixels& b, bool brightness) {
  if (a.width != b.width || a.height != b.height || a.bytes.size() != b.bytes.size() || a.bytes.empty()) return 0;
  const size_t stride = dibRowBytes(a.width, 24);
  double squares = 0, count = 0;
  for (size_t y = 0; y < size_t(a.height); ++y)
    for (size_t i = y * stride; i < y * stride + size_t(a.width) * 3; i += 3) {
      const double db = double(a.bytes[i]) - b.bytes[i], dg = double(a.bytes[i + 1]) - b.bytes[i + 1],
                   dr = double(a.bytes[i + 2]) - b.bytes[i + 2];
      const double luma = 0.114 * db + 0.587 * dg + 0.299 * dr;
      squares += brightness ? luma * luma : db * db + dg * dg + dr * dr;
      count += brightness ? 1 : 3;
    }
  return squares == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * count / squares);
}

// What the pupil may see of a JPEG against the lossless fitted picture: no more loss than
// the builder allows, measured on this platform's decoding.
void expectSmallLoss(const Pixels& lossless, const Pixels& seen) {
  EXPECT_GE(psnr(lossless, seen, true), kJpegMinBrightnessDb) << "the pupil would see the loss";
  EXPECT_GE(psnr(lossless, seen, false), kJpegMinColourDb) << "the pupil would see the colours bleed";
}

int runQuiet(const std::vector<std::string>& args, std::string* err) {
  std::ostringstream out, errors;
  int status = runMaker(args, out, errors);
  *err = errors.str();
  return status;
}

struct PictureCase {
  const char* name;
  std::vector<uint8_t> bytes;
  bool fitted;  // false: the quiz keeps the picture as given
};

std::vector<PictureCase> pictureCases() {
  std::vector<PictureCase> cases = {
      {"photo.bmp", makeBmp(320, 240, 24), true},       // shrunk, the start-up benchmark's case
      {"small.bmp", makeBmp(100, 61, 24), true},        // enlarged, odd height
      {"tall.bmp", makeBmp(151, 400, 8), true},         // palette, the height limits
      {"wide.png", makePng(643, 480), true},            // PNG route, odd row length
      {"exact.bmp", makeBmp(260, 195, 24), false},      // already the fitted size
      {"line.bmp", makeBmp(2000, 3, 24), false},        // fits to 260 x 0: nothing shown
      {"damaged.png", std::vector<uint8_t>(64, 0), false},  // neither route reads it
  };
  uint32_t stride = 0;
  cases.push_back({"photo.png", pngOf(photoRows(640, 480, &stride), 640, 480, stride), true});  // stored as JPEG
  std::vector<uint8_t> jpeg = readFile(kSampleDir + "/formes/cercle.jpg");  // made by the sample's script
  cases.push_back({"cercle.jpg", jpeg, true});
  // Sound structure, damaged image data: the player says it cannot decode it, both ways.
  std::vector<uint8_t> broken = makePng(300, 200);
  broken[43] |= 0x06;  // the first block's type becomes 11, which no stream may use
  cases.push_back({"broken.png", broken, false});
  cases[6].bytes[0] = 0x89;  // PNG signature start, so it is typed PNG, then nothing valid
  std::memcpy(cases[6].bytes.data() + 1, "PNG\r\n\x1a\n", 7);
  return cases;
}

// ---- the writer -----------------------------------------------------------------------------

// Photograph-like rows go into stored blocks, unfiltered; flat ones are compressed. Either
// way our decoder gives back the pixels exactly (padding bytes never leak in).
TEST(PngWriter, DecodesToTheSamePixelsThroughOurDecoder) {
  struct Case {
    int width, height;
    bool flat;
  };
  const Case cases[] = {{1, 7, false}, {2, 7, false}, {3, 5, false}, {17, 9, false}, {260, 195, false},
                        {5, 40, true},  {260, 195, true}, {643, 480, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.flat ? " flat" : " noisy"));
    const uint32_t stride = (uint32_t(c.width) * 3 + 3) & ~3u;
    std::vector<uint8_t> bgr(size_t{stride} * uint32_t(c.height), 0xEE);
    uint32_t seed = 12345;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        for (int ch = 0; ch < 3; ++ch) {
          seed = seed * 1103515245u + 12345u;
          bgr[size_t(y) * stride + size_t(x) * 3 + size_t(ch)] =
              c.flat ? uint8_t(((x / 50 + y / 40) % 3) * 90 + ch) : uint8_t(sample(x, y, ch) + (seed >> 28));
        }
    std::vector<uint8_t> png = encodeRgbPng(c.width, c.height, bgr.data(), stride);
    ASSERT_GT(png.size(), 45u);
    // IDAT's data starts after the signature, IHDR and the chunk's own head; then 2 bytes of
    // zlib header, then the first block's header: BTYPE 00 is a stored block.
    EXPECT_EQ((png[43] >> 1 & 3) == 0, !c.flat);
    PngDecoder d;
    reset(d);
    ASSERT_TRUE(loadFromBytes(d, png.data(), uint32_t(png.size())));
    ASSERT_TRUE(decode(d));
    BitmapInfo info;
    uint32_t outStride = 0;
    ASSERT_TRUE(bitmapInfoFor(d, &info, &outStride));
    EXPECT_EQ(info.header.biBitCount, 24);
    std::vector<uint8_t> out(size_t{outStride} * uint32_t(c.height));
    ASSERT_TRUE(writePixels(d, out.data(), outStride));
    release(d);
    for (int y = 0; y < c.height; ++y)
      EXPECT_EQ(0, std::memcmp(out.data() + size_t(y) * outStride, bgr.data() + size_t(y) * stride,
                               size_t(c.width) * 3))
          << "row " << y;
  }
  EXPECT_TRUE(encodeRgbPng(0, 5, nullptr, 0).empty());
}

// ---- one picture ------------------------------------------------------------------------------

TEST(PictureFitting, OutcomeAndSizePerPicture) {
  for (const PictureCase& c : pictureCases()) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    const MediaFile in = pictureFile(c.name, c.bytes);
    MediaFile out;
    const FitOutcome outcome = fitPicture(in, &out);
    EXPECT_EQ(outcome == FitOutcome::Fitted, c.fitted);
    if (!c.fitted) {
      EXPECT_TRUE(out.bytes.empty());
      continue;
    }
    ASSERT_TRUE(out.type == MediaType::Png || out.type == MediaType::Jpeg);
    EXPECT_EQ(fs::path(out.name).extension().string(), out.type == MediaType::Png ? ".png" : ".jpg");
    EXPECT_EQ(detectMediaType(out.bytes), out.type);
    // The fitted picture is stored at the size the player's own fitting gives.
    const PictureFacts stored = readPictureFacts(out.type, out.bytes);
    ASSERT_TRUE(stored.sized);
    MediaFile kept;
    ASSERT_EQ(fitPicture(out, &kept), FitOutcome::AlreadyFits);  // fitting twice changes nothing
    const int64_t w = stored.width, h = stored.height;
    HBITMAP original =
        decodePicture(in.bytes.data(), in.bytes.size(), playerRouteOf(in.type), FailureMessages::Quiet).bitmap;
    const SIZE size = pictureSize(original);
    DeleteObject(original);
    const PictureExtent e = fitExtent(size.cx, size.cy, kQuestionPictureBox, kQuestionPictureBox);
    EXPECT_EQ(w, e.width);
    EXPECT_EQ(h, e.height);
  }
}

// The builder takes a picture only if the player's route for its type decodes it (the
// platform's picture service, or our decoder for PNG): a file that merely begins as a
// picture does not, whatever it is named, and fitting says so apart from a picture that
// decodes to nothing shown.
TEST(PictureFitting, OnlyWhatThePlayersRouteDecodes) {
  auto bytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
  // One white pixel, the smallest GIF there is.
  const std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
                                    0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B};
  std::vector<uint8_t> jpeg = readFile(kSampleDir + "/formes/cercle.jpg");
  std::vector<uint8_t> jpegHeaderOnly(jpeg.begin(), jpeg.begin() + 20);  // JFIF header, no picture
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool decodes;
  };
  const Case cases[] = {
      {"cercle.jpg", jpeg, true},
      {"photo.bmp", makeBmp(320, 240, 24), true},
      {"line.bmp", makeBmp(2000, 3, 24), true},  // shows nothing once fitted, but decodes
      {"pixel.gif", gif, true},
      {"wide.png", makePng(643, 480), true},
      {"text.jpg", bytes("\xFF\xD8\xFF\xE0 not really a picture, but its signature"), false},
      {"header.jpg", jpegHeaderOnly, false},
      {"text.bmp", bytes(std::string("BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0\x02\0\0\0\x02\0\0\0\x01\0 text", 33)), false},
      {"text.gif", bytes(std::string("GIF89a\x01\0\x01\0 a text, not a picture", 32)), false},
      {"text.png", bytes("\x89PNG\r\n\x1A\n then a text, not a picture"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MediaFile in = pictureFile(c.name, c.bytes);
    ASSERT_TRUE(isPicture(in.type));
    EXPECT_EQ(playerDecodes(in), c.decodes);
    MediaFile out;
    EXPECT_EQ(fitPicture(in, &out) == FitOutcome::Undecodable, !c.decodes);
  }
}

// ---- transparent pictures ----------------------------------------------------------------

// A picture the size of the question box with a transparent frame 20 pixels wide, a
// half-transparent square in the middle, opaque green elsewhere: as RGBA, or as a palette
// with a tRNS chunk. Under the frame the file stores black, which the pupil saw before.
constexpr int kFrame = 20;
enum class Area { Frame, Half, Opaque };
Area areaAt(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  if (x < kFrame || y < kFrame || x >= width - kFrame || y >= height - kFrame) return Area::Frame;
  if (x >= width / 2 - 30 && x < width / 2 + 30 && y >= height / 2 - 30 && y < height / 2 + 30) return Area::Half;
  return Area::Opaque;
}
const uint8_t kHalfColour[3] = {200, 100, 50}, kOpaqueColour[3] = {10, 200, 30};
constexpr uint8_t kHalfAlpha = 128;

std::vector<uint8_t> framedPicture(uint32_t width, uint32_t height, bool palette) {
  lumio::testing::PngPicture s;
  s.width = width;
  s.height = height;
  s.colourType = palette ? 3 : 6;
  if (palette) {
    s.palette = std::string{0, 0, 0, char(kOpaqueColour[0]), char(kOpaqueColour[1]), char(kOpaqueColour[2]),
                            char(kHalfColour[0]), char(kHalfColour[1]), char(kHalfColour[2])};
    s.transparency = std::string{0, char(255), char(kHalfAlpha)};
  }
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const Area a = areaAt(x, y, width, height);
      if (palette) {
        s.samples.push_back(a == Area::Frame ? 0 : a == Area::Opaque ? 1 : 2);
        continue;
      }
      const uint8_t* c = a == Area::Half ? kHalfColour : kOpaqueColour;
      for (int k = 0; k < 3; ++k) s.samples.push_back(a == Area::Frame ? 0 : c[k]);
      s.samples.push_back(a == Area::Frame ? 0 : a == Area::Half ? kHalfAlpha : 255);
    }
  return lumio::testing::pngFile(s);
}

// The pupil sees a transparent picture over the pane's colour: its transparent parts in that
// colour, a half-transparent part blended exactly (straight alpha, rounded to the nearest),
// through the player's own loader; kept as given, it is stored untouched and warned of.
TEST(PictureFitting, TransparentPicturesShowThePaneColourBehindThem) {
  TempDir dir("transparent");
  const uint8_t pane[3] = {0x33, 0x66, 0x99};  // red, green, blue
  dir.write("rgba.png", framedPicture(kQuestionPictureBox, 195, false));
  dir.write("palette.png", framedPicture(kQuestionPictureBox, 195, true));
  dir.write("large.png", framedPicture(2 * kQuestionPictureBox, 390, false));
  const std::string toml =
      "[quiz]\ntitle = \"Transparent\"\nkind = \"picture\"\nbackground = \"#336699\"\ncodes = [\"a\", \"b\", \"c\"]\n"
      "[[question]]\nanswer = \"Paris\"\npicture = \"rgba.png\"\n"
      "[[question]]\nanswer = \"Rome\"\npicture = \"palette.png\"\n"
      "[[question]]\nanswer = \"Lima\"\npicture = \"large.png\"\n";
  dir.write("quiz.toml", std::vector<uint8_t>(toml.begin(), toml.end()));
  std::string err;
  ASSERT_EQ(runQuiet({"build", dir.file("quiz.toml"), "-o", dir.file("quiz.exe"), "--player", kPlayer}, &err), 0)
      << err;
  EXPECT_NE(err.find("note: question 1 picture: 'rgba.png' has transparent parts: the builder lays them on the "
                     "quiz's background colour (#336699), which the pupil sees around the picture"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("warning"), std::string::npos) << err;
  // check says what build does: a note fitted, the warning kept as given.
  std::ostringstream checked, checkErrors, keptCheck;
  ASSERT_EQ(runMaker({"check", dir.file("quiz.toml")}, checked, checkErrors), 0) << checkErrors.str();
  EXPECT_NE(checked.str().find("note: question 2 picture: 'palette.png' has transparent parts: the builder lays them "
                               "on the quiz's background colour (#336699)"),
            std::string::npos)
      << checked.str();
  EXPECT_EQ(checked.str().find(": warning: "), std::string::npos) << checked.str();
  ASSERT_EQ(runMaker({"check", dir.file("quiz.toml"), "--keep-originals"}, keptCheck, checkErrors), 0);
  EXPECT_NE(keptCheck.str().find("warning: question 2 picture: 'palette.png' has transparent parts, and kept as given"),
            std::string::npos)
      << keptCheck.str();
  ASSERT_EQ(runQuiet({"build", dir.file("quiz.toml"), "-o", dir.file("again.exe"), "--player", kPlayer}, &err), 0)
      << err;
  EXPECT_TRUE(readFile(dir.file("again.exe")) == readFile(dir.file("quiz.exe"))) << "the same inputs, another quiz";

  // round(255 * (c/255 * a/255 + b/255 * (1 - a/255)))
  auto blend = [](int c, int b) { return int(std::floor((c * kHalfAlpha + b * (255.0 - kHalfAlpha)) / 255.0 + 0.5)); };
  std::vector<ModuleResource> resources;
  ASSERT_TRUE(listQuizResources(dir.file("quiz.exe"), &resources, &err)) << err;
  HMODULE module = LoadLibraryExA(dir.file("quiz.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  for (int question = 1; question <= 3; ++question) {
    SCOPED_TRACE("question " + std::to_string(question));
    for (const ModuleResource& r : resources)
      if (r.id == 400 + question && question < 3) {
        EXPECT_EQ(detectMediaType(r.bytes), MediaType::Png);
      }
    HBITMAP bitmap = loadPicture(module, 400 + question, "IMG", kQuestionPictureBox, kQuestionPictureBox);
    const Pixels p = pixelsOf(bitmap);
    if (bitmap) DeleteObject(bitmap);
    ASSERT_EQ(p.width, kQuestionPictureBox);
    ASSERT_EQ(p.height, 195);
    const size_t stride = dibRowBytes(p.width, 24);
    auto at = [&](int x, int y) { return &p.bytes[size_t(y) * stride + size_t(x) * 3]; };
    for (auto [x, y] : {std::pair{0, 0}, {p.width - 1, 0}, {0, p.height - 1}, {p.width - 1, p.height - 1}}) {
      EXPECT_EQ(at(x, y)[2], pane[0]) << x << "," << y;
      EXPECT_EQ(at(x, y)[1], pane[1]) << x << "," << y;
      EXPECT_EQ(at(x, y)[0], pane[2]) << x << "," << y;
    }
    if (question == 3) continue;  // stretched: its half-transparent edge is blurred by the halftone
    const uint8_t* half = at(p.width / 2, p.height / 2);
    EXPECT_EQ(half[2], blend(kHalfColour[0], pane[0]));
    EXPECT_EQ(half[1], blend(kHalfColour[1], pane[1]));
    EXPECT_EQ(half[0], blend(kHalfColour[2], pane[2]));
    const uint8_t* opaque = at(kFrame + 5, kFrame + 5);
    EXPECT_EQ(opaque[2], kOpaqueColour[0]);
    EXPECT_EQ(opaque[1], kOpaqueColour[1]);
    EXPECT_EQ(opaque[0], kOpaqueColour[2]);
  }
  FreeLibrary(module);

  // Kept as given: the file's own bytes, and the warning that says how to have it laid.
  ASSERT_EQ(runQuiet({"build", dir.file("quiz.toml"), "-o", dir.file("kept.exe"), "--player", kPlayer,
                      "--keep-originals"},
                     &err),
            0)
      << err;
  EXPECT_NE(err.find("warning: question 1 picture: 'rgba.png' has transparent parts, and kept as given the player "
                     "does not show them transparent but in the colour stored beneath, usually black; build without "
                     "--keep-originals to have them laid on the quiz's background colour"),
            std::string::npos)
      << err;
  ASSERT_TRUE(listQuizResources(dir.file("kept.exe"), &resources, &err)) << err;
  for (const ModuleResource& r : resources)
    if (r.id == 401) {
      EXPECT_TRUE(r.bytes == framedPicture(kQuestionPictureBox, 195, false));
    }
}

// PNG for what compresses well or has transparency, JPEG for a photograph; the JPEG as the
// player will decode it stays close to the fitted pixels.
TEST(PictureFitting, EachPictureIsStoredInTheFormThatSuitsIt) {
  uint32_t stride = 0;
  const std::vector<uint8_t> photo = photoRows(640, 480, &stride);
  const std::vector<uint8_t> diagram = diagramRows(640, 480, &stride);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    MediaType stored;
  } cases[] = {
      {"photo.png", pngOf(photo, 640, 480, stride), MediaType::Jpeg},
      {"photo.jpg", encodeRgbJpeg(640, 480, photo.data(), stride, 90), MediaType::Jpeg},
      {"diagram.png", pngOf(diagram, 640, 480, stride), MediaType::Png},
      {"transparent-photo.png", withTransparentColour(pngOf(photo, 640, 480, stride)), MediaType::Png},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MediaFile in = pictureFile(c.name, c.bytes);
    MediaFile out;
    ASSERT_EQ(fitPicture(in, &out), FitOutcome::Fitted);
    EXPECT_EQ(out.type, c.stored);
    ASSERT_TRUE(out.given.has_value());
    EXPECT_EQ(out.given->transparency, std::string(c.name).find("transparent") == 0);
    if (out.type != MediaType::Jpeg) continue;
    // The fitted pixels, from the same picture stored losslessly: the player's PNG route.
    HBITMAP original =
        decodePicture(in.bytes.data(), in.bytes.size(), playerRouteOf(in.type), FailureMessages::Quiet).bitmap;
    HBITMAP lossless = fitBitmap(original, kQuestionPictureBox, kQuestionPictureBox);
    HBITMAP seen = decodePicture(out.bytes.data(), out.bytes.size(), PictureRoute::PictureService).bitmap;
    const Pixels a = pixelsOf(lossless), b = pixelsOf(seen);
    DeleteObject(lossless);
    DeleteObject(seen);
    expectSmallLoss(a, b);
    EXPECT_LE(out.bytes.size() * 4, pngOf(a.bytes, a.width, a.height, uint32_t(dibRowBytes(a.width, 24))).size())
        << "a photograph as JPEG is a quarter of its PNG or less";
  }
  // Laid on a backdrop, a transparent photograph has no transparency left: a JPEG like any.
  MediaFile transparent;
  transparent.name = "transparent-photo.png";
  transparent.bytes = withTransparentColour(pngOf(photo, 640, 480, stride));
  transparent.type = MediaType::Png;
  MediaFile flattened;
  ASSERT_EQ(fitPicture(transparent, &flattened, Backdrop{255, 255, 255}), FitOutcome::Fitted);
  EXPECT_EQ(flattened.type, MediaType::Jpeg);
  ASSERT_TRUE(flattened.given.has_value());
  EXPECT_TRUE(flattened.given->transparency) << "the facts stay those of the file given";
  // The rule's edges: at most half the PNG, at least both fidelities, no transparency.
  const JpegFidelity enough{kJpegMinBrightnessDb, kJpegMinColourDb}, perfect{99, 99};
  EXPECT_EQ(chooseStoredForm(false, 1000, 500, enough), StoredForm::Jpeg);
  EXPECT_EQ(chooseStoredForm(false, 1000, 501, perfect), StoredForm::Png);
  EXPECT_EQ(chooseStoredForm(false, 1000, 100, {kJpegMinBrightnessDb - 0.1, 99}), StoredForm::Png);
  EXPECT_EQ(chooseStoredForm(false, 1000, 100, {99, kJpegMinColourDb - 0.1}), StoredForm::Png);
  EXPECT_EQ(chooseStoredForm(true, 1000, 100, perfect), StoredForm::Png);
  EXPECT_EQ(chooseStoredForm(false, 1000, 0, {}), StoredForm::Png);
}

// ---- a whole quiz, through the player's loader ---------------------------------------------------

TEST(PictureFitting, BuiltQuizShowsTheSamePixelsAsTheOriginals) {
  TempDir dir("fitting");
  std::vector<PictureCase> cases = pictureCases();
  // The builder refuses a PNG the player cannot decode; what fitting does with one is
  // checked picture by picture above.
  cases.erase(std::remove_if(cases.begin(), cases.end(),
                             [](const PictureCase& c) {
                               return std::string(c.name) == "damaged.png" || std::string(c.name) == "broken.png";
                             }),
              cases.end());
  ASSERT_GE(cases.size(), 5u);
  std::string toml =
      "[quiz]\ntitle = \"Fitting\"\nauthor = \"tests\"\nkind = \"picture\"\n"
      "reveal = \"show-text-and-swap-picture\"\n";
  for (size_t i = 0; i < cases.size(); ++i) {
    dir.write(cases[i].name, cases[i].bytes);
    // Every picture is also the solved picture of the next question.
    const PictureCase& solved = cases[(i + 1) % cases.size()];
    toml += "\n[[question]]\nanswer = \"A" + std::to_string(i) + "\"\npicture = \"" + cases[i].name +
            "\"\nsolved-picture = \"" + solved.name + "\"\n";
  }
  dir.write("quiz.toml", std::vector<uint8_t>(toml.begin(), toml.end()));
  std::string err;
  ASSERT_EQ(runQuiet({"build", dir.file("quiz.toml"), "-o", dir.file("fitted.exe"), "--player", kPlayer}, &err), 0)
      << err;
  ASSERT_EQ(runQuiet({"build", dir.file("quiz.toml"), "-o", dir.file("kept.exe"), "--player", kPlayer,
                      "--keep-originals"},
                     &err),
            0)
      << err;

  std::vector<ModuleResource> fittedResources, keptResources;
  ASSERT_TRUE(listQuizResources(dir.file("fitted.exe"), &fittedResources, &err)) << err;
  ASSERT_TRUE(listQuizResources(dir.file("kept.exe"), &keptResources, &err)) << err;
  auto find = [](const std::vector<ModuleResource>& list, int id) -> const ModuleResource* {
    for (const ModuleResource& r : list)
      if (r.id == id) return &r;
    return nullptr;
  };

  // The same inputs build the same quiz, byte for byte.
  ASSERT_EQ(runQuiet({"build", dir.file("quiz.toml"), "-o", dir.file("again.exe"), "--player", kPlayer}, &err), 0)
      << err;
  EXPECT_TRUE(readFile(dir.file("again.exe")) == readFile(dir.file("fitted.exe")));

  int stored[2] = {0, 0};  // pictures fitted into PNG, into JPEG
  lumio::testing::MessageRecording recording;
  HMODULE fitted = LoadLibraryExA(dir.file("fitted.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  HMODULE kept = LoadLibraryExA(dir.file("kept.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(fitted, nullptr);
  ASSERT_NE(kept, nullptr);
  for (size_t i = 0; i < cases.size(); ++i) {
    for (int base : {400, 10400}) {
      const PictureCase& c = cases[base == 400 ? i : (i + 1) % cases.size()];
      const int id = base + int(i) + 1;
      SCOPED_TRACE(std::string(c.name) + " as resource " + std::to_string(id));
      const ModuleResource* f = find(fittedResources, id);
      const ModuleResource* k = find(keptResources, id);
      ASSERT_TRUE(f && k);
      EXPECT_TRUE(k->bytes == c.bytes);  // --keep-originals stores the file as given
      EXPECT_EQ(f->bytes == c.bytes, !c.fitted);
      // Stored as JPEG: read by the picture service (IMG); as PNG: by our decoder (RCDATA).
      const bool lossy = c.fitted && detectMediaType(f->bytes) == MediaType::Jpeg;
      if (c.fitted) {
        EXPECT_EQ(f->type, lossy ? "IMG" : "#10");
      }

      lumio::testing::recordedMessages().clear();
      HBITMAP a = loadPicture(fitted, id, "IMG", kQuestionPictureBox, kQuestionPictureBox);
      const std::vector<std::string> fittedMessages = lumio::testing::recordedTexts();
      lumio::testing::recordedMessages().clear();
      HBITMAP b = loadPicture(kept, id, "IMG", kQuestionPictureBox, kQuestionPictureBox);
      EXPECT_EQ(fittedMessages, lumio::testing::recordedTexts());
      EXPECT_EQ(a == nullptr, b == nullptr);
      const Pixels pa = pixelsOf(a), pb = pixelsOf(b);
      if (a) DeleteObject(a);
      if (b) DeleteObject(b);
      EXPECT_EQ(pa.width, pb.width);
      EXPECT_EQ(pa.height, pb.height);
      if (lossy)  // the loss, measured on this platform's decoding, is the small one allowed
        expectSmallLoss(pa, pb);
      else
        EXPECT_TRUE(pa.bytes == pb.bytes) << "the pupil would see other pixels";
      stored[lossy]++;
    }
  }
  FreeLibrary(fitted);
  FreeLibrary(kept);
  EXPECT_GT(stored[0], 0);
  EXPECT_GT(stored[1], 0);

  // unpack gives back what the quiz holds: the fitted pictures, as PNG or JPEG files.
  ASSERT_EQ(runQuiet({"unpack", dir.file("fitted.exe"), "-o", dir.file("out")}, &err), 0) << err;
  const ModuleResource* first = find(fittedResources, 401);
  ASSERT_NE(first, nullptr);
  bool found = false;
  for (const auto& e : fs::directory_iterator(dir.file("out")))
    if (readFile(e.path().string()) == first->bytes)
      found = e.path().extension() == std::string(".") + mediaExtension(detectMediaType(first->bytes));
  EXPECT_TRUE(found);
}

}  // namespace
