// The picture loader under Wine: both routes from fixture modules, the messages through the
// message seam, the fitted sizes, the decoder's DIB sections and its resource statuses.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "pictures/decode_picture.h"
#include "pictures/picture_loader.h"
#include "pictures/png_decoder.h"
#include "pictures/png_resource.h"
#include "platform/message.h"
#include "tests/pictures/png_fixture.h"
#include "tests/support/bitmap_pixels.h"
#include "tests/support/fixture_module.h"
#include "tests/support/gdi_ledger.h"
#include "tests/support/message_recorder.h"

namespace lumio::testing {
namespace {

using Message = lumio::testing::RecordedMessage;
using lumio::testing::recordMessage;
// A reference rather than a copy, so the clear in SetUp empties the very list that the
// expectations below read.
std::vector<Message>& messages = lumio::testing::recordedMessages();

// Puts recordMessage in place of the current message handler for the length of one test. An
// expectation such as messages.size() == 1 therefore counts what that test caused and nothing left
// over from an earlier one.
class PictureLoader : public ::testing::Test {
 protected:
  // The list outlives a test, so it is emptied before the recording handler goes in.
  void SetUp() override {
    messages.clear();
    previous_ = setMessageHandler(recordMessage);
  }
  // GoogleTest runs this after a failed ASSERT in the test body too, so the earlier handler comes
  // back in either case.
  void TearDown() override { setMessageHandler(previous_); }

 private:
  // What setMessageHandler returned in SetUp, kept so that TearDown can hand it back.
  MessageHandler previous_ = nullptr;
};

// A file that cannot be opened gives empty Bytes instead of an error, which is why some callers
// assert on the size first. Binary mode matters on Windows, where text mode would alter line ends
// inside the JPEG.
Bytes fileBeside(const std::string& name) {
  std::ifstream in(besideExecutable(name), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A solid-colour RGB image as one stored-block PNG.
Bytes solidPng(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b) {
  // Each row is a filter byte of 0 followed by width RGB triples: 100 x 50 gives 50 rows of 301
  // bytes, 15050 in all.
  Bytes scanlines;
  for (uint32_t y = 0; y < height; ++y) {
    scanlines.push_back(0);
    for (uint32_t x = 0; x < width; ++x) scanlines.insert(scanlines.end(), {r, g, b});
  }
  return simplePng(width, height, 8, 2, scanlines);
}

// A 16 x 16 icon file (32-bit image, AND mask), which the picture service reads but which
// gives no bitmap to copy.
Bytes iconFile() {
  // The 6-byte file header (type 1, one image), then the first 8 bytes of the directory entry: 16
  // x 16, one plane, 32 bits. The entry's size and offset fields follow below.
  Bytes ico = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0};
  // Bitmap header, 32-bit pixels and a 1-bit mask whose rows are padded to 4 bytes: 40 + 1024 + 64
  // = 1128. The loop below writes it low byte first, as 68 04 00 00 in hex.
  const uint32_t imageSize = 40 + 16 * 16 * 4 + 16 * 4;
  for (int i = 0; i < 4; ++i) ico.push_back(static_cast<uint8_t>(imageSize >> (8 * i)));
  // Offset of the image: 6 bytes of file header plus 16 of directory entry.
  ico.insert(ico.end(), {22, 0, 0, 0});
  // The height field is 32 for a 16-row icon because the format counts colour rows and mask rows
  // together. The elements not listed are zero.
  const uint8_t header[40] = {40, 0, 0, 0, 16, 0, 0, 0, 32, 0, 0, 0, 1, 0, 32, 0};
  ico.insert(ico.end(), header, header + 40);
  // Blue, green, red, alpha: an opaque pixel with red 0xC0 and blue 0x20.
  for (int i = 0; i < 16 * 16; ++i) ico.insert(ico.end(), {0x20, 0x40, 0xC0, 0xFF});
  ico.insert(ico.end(), 16 * 4, 0);
  return ico;
}

// Reads one pixel through a temporary memory context. The bitmap must not be selected into another
// context at the time, and it is deselected again before the context goes, so the caller can still
// delete it.
COLORREF pixelOf(HBITMAP bitmap, int x, int y) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF colour = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return colour;
}

// Measures with pictureSize, so a null bitmap can be passed as well;
// MissingPictureGivesNoneSilently relies on that.
void expectSize(HBITMAP bitmap, LONG width, LONG height) {
  const SIZE size = pictureSize(bitmap);
  EXPECT_EQ(size.cx, width);
  EXPECT_EQ(size.cy, height);
}

// The JPEG is stored under the type that loadPicture is asked for, so this takes the picture
// service's route.
TEST_F(PictureLoader, JpegUnderImgIsFittedKeepingItsProportions) {
  const Bytes jpeg = fileBeside("picture_640x480.jpg");
  ASSERT_GT(jpeg.size(), 100u) << "picture_640x480.jpg is made by the build";
  FixtureModule module({{"IMG", 401, jpeg}});
  ASSERT_TRUE(module.handle()) << module.error();
  HBITMAP bitmap = loadPicture(module.handle(), 401, "IMG", 260, 260);
  ASSERT_TRUE(bitmap);
  // The width is the tighter limit: 640 becomes 260, and the height follows as 480 * 260 / 640 =
  // 195.
  expectSize(bitmap, 260, 195);
  DeleteObject(bitmap);
  EXPECT_TRUE(messages.empty());
}

// "#10" is the number of RT_RCDATA written as a string. Nothing is stored under IMG here, so the
// picture can come from the RCDATA route alone.
TEST_F(PictureLoader, PngUnderRcdataIsDecodedAndFitted) {
  FixtureModule module({{"#10", 10401, solidPng(100, 50, 10, 200, 30)}});
  ASSERT_TRUE(module.handle()) << module.error();
  HBITMAP bitmap = loadPicture(module.handle(), 10401, "IMG", 260, 260);
  ASSERT_TRUE(bitmap);
  expectSize(bitmap, 260, 130);
  // The middle of the 260 x 130 result. The tolerance of 3 per channel leaves room for small
  // shifts from the scaling and the bitmap's colour format.
  const COLORREF centre = pixelOf(bitmap, 130, 65);
  EXPECT_NEAR(GetRValue(centre), 10, 3);
  EXPECT_NEAR(GetGValue(centre), 200, 3);
  EXPECT_NEAR(GetBValue(centre), 30, 3);
  DeleteObject(bitmap);
  EXPECT_TRUE(messages.empty());
}

TEST_F(PictureLoader, UnreadableImgResourceDoesNotFallBackToRcdata) {
  // Garbage rather than a PNG under IMG: Wine's picture service, unlike Windows', reads PNG.
  const Bytes garbage(300, 0x5A);
  // The same id exists under both types, and the RCDATA one is a valid PNG. A null result
  // therefore shows that a failed IMG resource ends the search.
  FixtureModule module({{"IMG", 402, garbage}, {"#10", 402, solidPng(8, 8, 1, 2, 3)}});
  ASSERT_TRUE(module.handle()) << module.error();
  EXPECT_EQ(loadPicture(module.handle(), 402, "IMG", 260, 260), nullptr);
  EXPECT_TRUE(messages.empty());
}

// The module does hold an IMG resource, but with another id, so the lookup fails under both types
// and not for lack of the type itself.
TEST_F(PictureLoader, MissingPictureGivesNoneSilently) {
  FixtureModule module({{"IMG", 401, Bytes(10, 1)}});
  ASSERT_TRUE(module.handle()) << module.error();
  EXPECT_EQ(loadPicture(module.handle(), 10403, "IMG", 260, 260), nullptr);
  EXPECT_TRUE(messages.empty());
  // The size reported for no bitmap is 260 x 0, not 0 x 0; code that lays out by pictureSize gets
  // a width even without a picture.
  expectSize(nullptr, 260, 0);
}

// Both resources are found but refused before any decoding of image data, and that stays silent.
// The next test has a PNG that loads and then fails to decode, which does show a message.
TEST_F(PictureLoader, RcdataThatIsNotAPngGivesNoneSilently) {
  const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  PngBuilder unsupported;  // a PNG of an unsupported kind: colour type 5
  unsupported.ihdr(1, 1, 8, 5).chunk("IDAT", zlibStored({0, 0}));
  FixtureModule module({{"#10", 404, gif}, {"#10", 405, unsupported.bytes}});
  ASSERT_TRUE(module.handle()) << module.error();
  EXPECT_EQ(loadPicture(module.handle(), 404, "IMG", 260, 260), nullptr);
  EXPECT_EQ(loadPicture(module.handle(), 405, "IMG", 260, 260), nullptr);
  EXPECT_TRUE(messages.empty());
}

TEST_F(PictureLoader, DamagedPngDataShowsTheDecodeMessageOnce) {
  PngBuilder png;  // block type 3 in the zlib data
  // The third byte, 0x07, is binary 111 from the low end: final block, type 3. The chunks around
  // it are well formed, so the failure comes from decode and not from loading.
  png.ihdr(4, 4, 8, 0).chunk("IDAT", {0x78, 0x01, 0x07, 0, 0, 0}).iend();
  FixtureModule module({{"#10", 406, png.bytes}});
  ASSERT_TRUE(module.handle()) << module.error();
  EXPECT_EQ(loadPicture(module.handle(), 406, "IMG", 260, 260), nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Error: couldn't decode PNG resource");
  EXPECT_EQ(messages[0].caption, "APPNAME");
  EXPECT_EQ(messages[0].flags, static_cast<unsigned>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(messages[0].owner, nullptr);
}

TEST_F(PictureLoader, BadFilterTypeShowsTheBitmapMessageOnce) {
  FixtureModule module({{"#10", 407, simplePng(2, 2, 8, 0, {0, 1, 2, 5, 3, 4})}});
  ASSERT_TRUE(module.handle()) << module.error();
  EXPECT_EQ(loadPicture(module.handle(), 407, "IMG", 260, 260), nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Error: couldn't create bitmap");
  EXPECT_EQ(messages[0].caption, "APPNAME");
  EXPECT_EQ(messages[0].flags, static_cast<unsigned>(MB_OK | MB_ICONERROR));
}

TEST_F(PictureLoader, IconGivesTheCopyImageMessage) {
  const Bytes ico = iconFile();
  HBITMAP bitmap = decodePicture(ico.data(), ico.size(), PictureRoute::PictureService).bitmap;
  if (bitmap) {
    // The platform copied an icon handle as a bitmap: nothing to report, but note it.
    std::printf("  note: this platform's CopyImage copied the icon's handle as a bitmap\n");
    DeleteObject(bitmap);
    EXPECT_TRUE(messages.empty());
    return;
  }
  ASSERT_EQ(messages.size(), 1u) << "the picture service did not read the icon";
  EXPECT_EQ(messages[0].caption, "info");
  EXPECT_EQ(messages[0].flags, static_cast<unsigned>(MB_OK | MB_ICONINFORMATION));
  EXPECT_EQ(messages[0].text.rfind("CopyImage plante avec l'erreur : ", 0), 0u) << messages[0].text;
  EXPECT_EQ(messages[0].text.back(), '\n');
}

TEST_F(PictureLoader, OlePictureCallsBalanceCom) {
  const Bytes jpeg = fileBeside("picture_640x480.jpg");
  ASSERT_FALSE(jpeg.empty());
  const Bytes garbage(64, 0x11);
  for (const Bytes* bytes : {&jpeg, &garbage}) {
    HBITMAP bitmap = decodePicture(bytes->data(), bytes->size(), PictureRoute::PictureService).bitmap;
    EXPECT_EQ(bitmap != nullptr, bytes == &jpeg);
    if (bitmap) {
      expectSize(bitmap, 640, 480);
      DeleteObject(bitmap);
    }
    // COM is not left initialised on this thread: the first CoInitialize now is S_OK.
    const HRESULT init = CoInitialize(nullptr);
    EXPECT_EQ(init, S_OK);
    if (SUCCEEDED(init)) CoUninitialize();
  }
  // Already initialised by the caller: the call's own pair leaves the count as it was.
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  HBITMAP bitmap = decodePicture(jpeg.data(), jpeg.size(), PictureRoute::PictureService).bitmap;
  EXPECT_TRUE(bitmap);
  DeleteObject(bitmap);
  CoUninitialize();
  const HRESULT after = CoInitialize(nullptr);
  EXPECT_EQ(after, S_OK);
  if (SUCCEEDED(after)) CoUninitialize();
}

TEST_F(PictureLoader, FitBitmapSizesAndOwnership) {
  struct Case {
    int width, height, fittedWidth, fittedHeight;
  };
  // The tighter side becomes 260 and the other is cut to a whole number: 300 x 200 gives 200 * 260
  // / 300 = 173.3, so 173, and 3 x 7 gives 3 * 260 / 7 = 111.4, so 111. Pictures smaller than the
  // box are enlarged, as 90 x 90 shows.
  const Case cases[] = {{300, 200, 260, 173}, {640, 480, 260, 195}, {100, 50, 260, 130},
                        {520, 1040, 130, 260}, {3, 7, 111, 260},    {90, 90, 260, 260}};
  HDC screen = GetDC(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    HBITMAP source = CreateCompatibleBitmap(screen, c.width, c.height);
    ASSERT_TRUE(source);
    HBITMAP fitted = fitBitmap(source, 260, 260);
    ASSERT_TRUE(fitted);
    expectSize(fitted, c.fittedWidth, c.fittedHeight);
    BITMAP info;
    // GetObject returns 0 for a handle that no longer exists. Callers hand their source over to
    // fitBitmap and must neither use nor delete it afterwards.
    EXPECT_EQ(GetObjectA(source, sizeof info, &info), 0) << "fitBitmap deletes its source";
    DeleteObject(fitted);
  }
  EXPECT_EQ(fitBitmap(nullptr, 260, 260), nullptr);

  // 2000 x 3 fits to 260 x 0: whatever the platform makes of a zero-height bitmap, no crash.
  HBITMAP thin = CreateCompatibleBitmap(screen, 2000, 3);
  // The height would be 3 * 260 / 2000 = 0.39, cut to 0. The outcome is printed and not asserted.
  HBITMAP fittedThin = fitBitmap(thin, 260, 260);
  const SIZE thinSize = pictureSize(fittedThin);
  std::printf("  2000 x 3 fitted: %s, %ld x %ld\n", fittedThin ? "a bitmap" : "none", thinSize.cx,
              thinSize.cy);
  if (fittedThin) DeleteObject(fittedThin);
  ReleaseDC(nullptr, screen);
}

// A 24-bit DIB section of a pattern that the halftone stretch does not leave trivial.
HBITMAP patternBitmap(int width, int height, int seed) {
  BITMAPINFO bi = {};
  // A negative height makes the section top-down, so the first stride bytes are the top row.
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  // DIB rows are padded to a multiple of 4 bytes: a width of 90 needs 270 bytes and takes 272.
  const size_t stride = (size_t(width) * 3 + 3) & ~size_t{3};
  // The value wraps at 256 and depends on the position, the row and the seed, so neighbouring
  // pixels differ and pictures with different seeds are unlike each other. Padding bytes are
  // filled as well, which does no harm.
  for (size_t i = 0; i < stride * size_t(height); ++i)
    static_cast<uint8_t*>(bits)[i] = uint8_t(i * 7 + (i / stride) * 13 + size_t(seed) * 31);
  // The pixel memory belongs to the section and goes with it, so the handle is all the caller has
  // to free.
  return bitmap;
}

// The pixels of a bitmap as 32-bit top-down rows.
std::vector<uint32_t> pixelsOf(HBITMAP bitmap) {
  std::vector<uint32_t> pixels = bitmapPixels(bitmap);
  EXPECT_FALSE(pixels.empty());
  return pixels;
}

// A checkerboard of single black and white pixels, shrunk, turns grey: the halftone fit
// mixes the pixels it leaves out into those it keeps. Picking one pixel of each block instead
// (COLORONCOLOR) keeps pure black and white, as moire, and shows photographs grainy. Windows
// averages each block; Wine mixes the nearest pixels, which at a whole factor land on single
// pixels: hence sizes of no whole factor, and the loose bound any mixing keeps, most samples
// grey.
TEST_F(PictureLoader, FittingMixesThePixelsItLeavesOut) {
  const SIZE sizes[] = {{643, 643}, {1001, 700}, {300, 390}};
  for (const SIZE& size : sizes) {
    SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
    BITMAPINFO bi = {};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP board = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(board);
    for (int y = 0; y < size.cy; ++y)
      for (int x = 0; x < size.cx; ++x)
        static_cast<uint32_t*>(bits)[size_t(y) * size_t(size.cx) + size_t(x)] = (x + y) % 2 ? 0xFFFFFFu : 0;
    HBITMAP fitted = fitBitmap(board, 260, 260);
    ASSERT_TRUE(fitted);
    const std::vector<uint32_t> pixels = pixelsOf(fitted);
    DeleteObject(fitted);
    ASSERT_FALSE(pixels.empty());
    size_t grey = 0;
    for (uint32_t p : pixels)
      for (int shift : {0, 8, 16}) grey += (p >> shift & 0xFF) >= 32 && (p >> shift & 0xFF) < 224;
    EXPECT_GE(grey, pixels.size() * 3 / 2) << "of " << pixels.size() * 3 << " samples";
  }
}

// One set of contexts for many pictures, as the pane fits a quiz's: each picture comes out as
// it does alone, and none stays selected into the shared contexts (a label could not show it).
TEST_F(PictureLoader, SharedFitDevicesGiveWhatSingleFitsGive) {
  // Larger than the box, already fitting, smaller, and another shape, in that order, so that state
  // left in the shared contexts by one picture would have a different one to spoil.
  const SIZE sizes[] = {{640, 480}, {260, 195}, {90, 120}, {300, 200}};
  std::vector<HBITMAP> batch;
  {
    FitDevices devices;
    ASSERT_TRUE(devices.ready());
    // fitBitmap deletes the pattern it is given, so just the fitted results need keeping.
    for (int i = 0; i < 4; ++i) batch.push_back(fitBitmap(patternBitmap(sizes[i].cx, sizes[i].cy, i), 260, 260, devices));
    // Checked while the contexts are still there: going, they would free what they held.
    HDC other = CreateCompatibleDC(nullptr);
    for (HBITMAP fitted : batch) {
      // A bitmap can be selected into one context at a time. SelectObject returns null if the
      // shared contexts still hold this one.
      const HGDIOBJ previous = fitted ? SelectObject(other, fitted) : nullptr;
      EXPECT_TRUE(previous) << "a fitted bitmap is still selected into the shared contexts";
      // Taken out again so that this context does not hold the bitmap in turn when the next one is
      // tried or the context is deleted.
      if (previous) SelectObject(other, previous);
    }
    DeleteDC(other);
  }
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // The same size and seed rebuild the same source pixels, this time fitted with the overload
    // that takes no shared contexts.
    HBITMAP alone = fitBitmap(patternBitmap(sizes[i].cx, sizes[i].cy, i), 260, 260);
    ASSERT_TRUE(batch[size_t(i)]);
    ASSERT_TRUE(alone);
    EXPECT_EQ(pixelsOf(batch[size_t(i)]), pixelsOf(alone));
    DeleteObject(alone);
    DeleteObject(batch[size_t(i)]);
  }
}

TEST_F(PictureLoader, RepeatedLoadsLeakNoGdiObjects) {
  FixtureModule module({{"#10", 408, solidPng(40, 30, 5, 6, 7)},
                        {"IMG", 409, fileBeside("picture_640x480.jpg")}});
  ASSERT_TRUE(module.handle()) << module.error();
  auto once = [&] {
    for (int id : {408, 409, 410}) {
      HBITMAP bitmap = loadPicture(module.handle(), id, "IMG", 260, 260);
      if (bitmap) DeleteObject(bitmap);
    }
  };
  // The platform's own count (GetGuiResources) is 0 under Wine: the ledger counts this
  // program's GDI objects itself. Each load made some and handed back one bitmap, which the
  // test deleted; nothing else may be left.
  GdiLedger ledger;
  ASSERT_TRUE(ledger.installed());
  for (int i = 0; i < 3; ++i) once();
  EXPECT_EQ(ledger.live(), 0u) << "GDI objects left behind by loading pictures";
}

// ---- The decoder's Win32 steps ------------------------------------------------------------

// The entry point's statuses, from the resource lookup to the decode, each with its words.
TEST_F(PictureLoader, EntryPointStatusesFromFindingToDecoding) {
  const Bytes good = simplePng(1, 1, 8, 0, {0, 9});
  FixtureModule module({{"#10", 500, good}, {"IMG", 501, good}, {"#10", 502, Bytes(15, 0x89)},
                        {"#10", 504, simplePng(2, 2, 8, 0, {0, 1, 2, 5, 3, 4})}});
  ASSERT_TRUE(module.handle()) << module.error();
  struct Case {
    int id;
    uint32_t found;    // findPictureResource's status
    PictureRoute route;
    uint32_t decoded;  // decodePicture's, when found
  };
  const Case cases[] = {
      {500, kDecoderOk, PictureRoute::OwnPng, kDecoderOk},
      {501, kDecoderOk, PictureRoute::PictureService, kDecoderOk},  // the type alone chooses
      {503, kPictureNoResource, PictureRoute::OwnPng, 0},
      {502, kDecoderOk, PictureRoute::OwnPng, kDecoderBadData},
      {504, kDecoderOk, PictureRoute::OwnPng, kDecoderBadData},  // a row of filter type 5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const PictureResource found = findPictureResource(module.handle(), c.id, "IMG");
    EXPECT_EQ(found.status, c.found) << pictureStatusText(found.status);
    EXPECT_EQ(found.route, c.route);
    if (found.status != kDecoderOk || found.route != PictureRoute::OwnPng) continue;
    const DecodedPicture decoded = decodePicture(found.bytes, found.size, found.route, FailureMessages::Quiet);
    EXPECT_EQ(decoded.status, c.decoded) << pictureStatusText(decoded.status);
    EXPECT_EQ(decoded.bitmap != nullptr, c.decoded == kDecoderOk);
    if (decoded.bitmap) DeleteObject(decoded.bitmap);
  }
  // Quiet: the builder's check asks without a message to the player.
  EXPECT_TRUE(messages.empty());
  const Bytes garbage(64, 0x11);
  EXPECT_EQ(decodePicture(garbage.data(), garbage.size(), PictureRoute::PictureService).status,
            kPictureServiceRefused);
  // Every status says itself in its own words; an unknown one says so.
  const uint32_t statuses[] = {kDecoderOk,         kDecoderOutOfMemory,   kDecoderSourceAttached,
                               kDecoderBadData,    kDecoderUnsupported,   kDecoderWrongStage,
                               kDecoderNoBitmap,   kPictureNoResource,    kPictureEmptyResource,
                               kPictureServiceRefused, kPictureNotCopied, 0x2004};
  std::vector<std::string> texts;
  for (uint32_t status : statuses) texts.push_back(pictureStatusText(status));
  EXPECT_EQ(texts.back(), "unknown picture status");
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end()) << "two statuses share their words";
}

// What a test inspects of a DIB section. section.dsBm.bmBits points into the bitmap's own memory,
// so a view must not be read through after DeleteObject.
struct SectionView {
  DIBSECTION section{};
  RGBQUAD table[256]{};
  UINT tableSize = 0;
};

SectionView viewOf(HBITMAP bitmap) {
  SectionView view;
  // The full DIBSECTION size comes back for a DIB section alone; an ordinary bitmap would give the
  // smaller BITMAP size and fail here.
  EXPECT_EQ(GetObjectA(bitmap, sizeof view.section, &view.section), static_cast<int>(sizeof view.section));
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // The colour table can be read only through a context that has the section selected. tableSize
  // is the number of entries copied.
  view.tableSize = GetDIBColorTable(dc, 0, 256, view.table);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return view;
}

// Runs load, decode and createBitmap on a decoder that it resets first. A decoder used before must
// already be released, and the caller releases it afterwards whether or not a bitmap came back.
HBITMAP bitmapFrom(const Bytes& file, PngDecoder& decoder) {
  reset(decoder);
  if (!loadFromBytes(decoder, file.data(), static_cast<uint32_t>(file.size())) || !decode(decoder))
    return nullptr;
  return createBitmap(decoder);
}

TEST(PngResource, CreateBitmapMakesTopDownSectionsInTheOutputForm) {
  PngDecoder decoder;
  {  // 24-bit: 3 x 2, rows padded to 12 bytes, top row first.
    HBITMAP bitmap = bitmapFrom(simplePng(3, 2, 8, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9,  //
                                                        0, 11, 12, 13, 14, 15, 16, 17, 18, 19}),
                                decoder);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(decoder.stage, DecoderStage::Decoded);
    const SectionView v = viewOf(bitmap);
    EXPECT_EQ(v.section.dsBm.bmWidth, 3);
    EXPECT_EQ(v.section.dsBm.bmHeight, 2);
    EXPECT_EQ(v.section.dsBm.bmBitsPixel, 24);
    EXPECT_EQ(v.section.dsBm.bmWidthBytes, 12);
    const auto* bits = static_cast<const uint8_t*>(v.section.dsBm.bmBits);
    ASSERT_TRUE(bits);
    // The pixel 1, 2, 3 in RGB order is stored as 3, 2, 1, the order Windows uses, and the filter
    // byte is gone.
    EXPECT_EQ(Bytes(bits, bits + 9), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7}));
    EXPECT_EQ(Bytes(bits + 12, bits + 21), (Bytes{13, 12, 11, 16, 15, 14, 19, 18, 17}));
    DeleteObject(bitmap);
    release(decoder);
  }
  {  // 4-bit palette: indices kept, table from PLTE with red and blue swapped.
    const Bytes plte = {10, 20, 30, 40, 50, 60};
    // The bytes 0x10 0x10 hold the indices 1, 0, 1 and an unused low half, which is why the second
    // byte is masked below.
    HBITMAP bitmap = bitmapFrom(simplePng(3, 1, 4, 3, {0, 0x10, 0x10}, 0, &plte), decoder);
    ASSERT_TRUE(bitmap);
    const SectionView v = viewOf(bitmap);
    EXPECT_EQ(v.section.dsBm.bmBitsPixel, 4);
    const auto* bits = static_cast<const uint8_t*>(v.section.dsBm.bmBits);
    EXPECT_EQ(bits[0], 0x10);
    EXPECT_EQ(bits[1] & 0xF0, 0x10);
    // At least 2, because a 4-bit section may have a table of up to 16 entries while PLTE gives
    // two.
    ASSERT_GE(v.tableSize, 2u);
    EXPECT_EQ(v.table[0].rgbRed, 10);
    EXPECT_EQ(v.table[0].rgbBlue, 30);
    EXPECT_EQ(v.table[1].rgbGreen, 50);
    EXPECT_EQ(v.table[1].rgbBlue, 60);
    DeleteObject(bitmap);
    release(decoder);
  }
  {  // 1-bit grey, interlaced: 9 x 1 crosses a byte; ramp of 2.
    // Passes for 9 x 1: 1 (columns 0, 8), 2 (4), 4 (2, 6), 6 (1, 3, 5, 7); row 0 only.
    const Bytes scanlines = {0, 0xC0, 0, 0x00, 0, 0x80, 0, 0xA0};
    // Four one-row passes, each a filter byte and one data byte. 0xC0 sets columns 0 and 8, 0x00
    // leaves 4 clear, 0x80 sets 2 but not 6, and 0xA0 sets 1 and 5 but not 3 and 7.
    HBITMAP bitmap = bitmapFrom(simplePng(9, 1, 1, 0, scanlines, 1), decoder);
    ASSERT_TRUE(bitmap);
    const SectionView v = viewOf(bitmap);
    EXPECT_EQ(v.section.dsBm.bmBitsPixel, 1);
    const auto* bits = static_cast<const uint8_t*>(v.section.dsBm.bmBits);
    // Columns 0, 8 (pass 1), 2 (pass 4), 1, 5 (pass 6) set: 1110 0100 1.
    EXPECT_EQ(bits[0], 0xE4);
    // Column 8 is the top bit of the second byte; the other seven bits are padding and not
    // compared.
    EXPECT_EQ(bits[1] & 0x80, 0x80);
    ASSERT_EQ(v.tableSize, 2u);
    EXPECT_EQ(v.table[1].rgbGreen, 255);
    DeleteObject(bitmap);
    release(decoder);
  }
  {  // 32-bit from 16-bit RGBA.
    // The samples are 0x0100, 0x0200, 0x0300 and 0x0400, high byte first. They come out as 1 to 4
    // in 8 bits, with red and blue swapped and alpha last.
    HBITMAP bitmap = bitmapFrom(simplePng(1, 1, 16, 6, {0, 1, 0, 2, 0, 3, 0, 4, 0}), decoder);
    ASSERT_TRUE(bitmap);
    const SectionView v = viewOf(bitmap);
    EXPECT_EQ(v.section.dsBm.bmBitsPixel, 32);
    const auto* bits = static_cast<const uint8_t*>(v.section.dsBm.bmBits);
    EXPECT_EQ(Bytes(bits, bits + 4), (Bytes{3, 2, 1, 4}));
    DeleteObject(bitmap);
    release(decoder);
  }
}

// Records every section CreateDIBSection hands out while it lives, by pointing this
// program's import of it at a recorder, so that a section that never leaves createBitmap can
// still be asked after the call whether it was deleted. (The process's GDI object count
// would say so too, but Wine does not keep one: GetGuiResources gives 0.)
class SectionRecorder {
 public:
  SectionRecorder() : slot_(importSlot("gdi32.dll", "CreateDIBSection")) {
    // The list is static and outlives a recorder, so it starts empty for each new one.
    created().clear();
    if (slot_) original() = exchange(reinterpret_cast<void*>(&recordingCreate));
  }
  ~SectionRecorder() {
    // If the slot kept pointing at recordingCreate, the next recorder would save that as the
    // original and the function would then call itself without end.
    if (slot_) exchange(original());
  }
  // A copy would put the original function back when it died, while the first recorder was still
  // in use.
  SectionRecorder(const SectionRecorder&) = delete;
  SectionRecorder& operator=(const SectionRecorder&) = delete;

  // False when the import was not found. Nothing is recorded then, so a test must check this
  // before it trusts a count.
  bool active() const { return slot_ != nullptr; }
  static std::vector<HBITMAP>& created() {
    static std::vector<HBITMAP> sections;
    return sections;
  }

 private:
  using Create = HBITMAP(WINAPI*)(HDC, const BITMAPINFO*, UINT, void**, HANDLE, DWORD);

  // Static because recordingCreate is called as a plain Windows function, with no object to reach
  // the saved address through. Recorders therefore must not overlap.
  static void*& original() {
    static void* function = nullptr;
    return function;
  }
  static HBITMAP WINAPI recordingCreate(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                        DWORD offset) {
    HBITMAP made = reinterpret_cast<Create>(original())(dc, info, usage, bits, section, offset);
    // Failed calls are not listed. The list holds bare handles and owns none of them; that is what
    // lets a test ask about a section after its deletion.
    if (made) created().push_back(made);
    return made;
  }

  // The import address slot of dll!function in this program's import table, or null.
  static void** importSlot(const char* dll, const char* function) {
    // The base of the executable itself, so calls made from other modules go through their own
    // tables and are not recorded.
    auto* base = reinterpret_cast<uint8_t*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress) return nullptr;
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
      // DLL names are compared without regard to case. A descriptor without its separate name
      // table is passed over, since the loader has already overwritten the other table with
      // addresses.
      if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0 || !d->OriginalFirstThunk) continue;
      auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
      auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
      // The two tables run in parallel: the entry at some index in names describes the function
      // whose address sits at the same index in slots.
      for (; names->u1.AddressOfData; ++names, ++slots) {
        // An import by ordinal carries no name to compare.
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
        const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
        if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
          return reinterpret_cast<void**>(&slots->u1.Function);
      }
    }
    return nullptr;
  }

  void* exchange(void* function) {
    DWORD protection = 0;
    // The import table may lie in read-only memory, so the page is made writable for the one store
    // and then given its former protection back.
    VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
    void* previous = *slot_;
    *slot_ = function;
    // VirtualProtect fails if its last argument is null, so the old-protection variable is simply
    // reused.
    VirtualProtect(slot_, sizeof *slot_, protection, &protection);
    return previous;
  }

  // The entry in the import table that gets swapped, or null if none was found; constructor and
  // destructor leave the table alone in that case.
  void** slot_;
};

// A section whose picture is not whole is deleted, by either route. The one-pass route makes
// its section before it knows whether the stream decodes, and leaves the decoder Loaded for
// the two-step route that then gives the failure its outcome; the two-step route makes none
// for a stream that does not decode.
TEST(PngResource, ASectionThatIsNotWholeIsDeleted) {
  uint32_t firstIdat = 0;
  const Bytes filled = simplePng(2, 2, 8, 0, {0, 1, 2, 0, 3, 4});
  const Bytes badFilter = simplePng(2, 2, 8, 0, {0, 1, 2, 5, 3, 4});
  const Bytes reservedBlock = idatFile({Bytes{0x78, 0x01, 0x07}}, &firstIdat);
  struct Case {
    const char* name;
    // A reference to one of the byte vectors above, which therefore have to outlive the cases.
    const Bytes& file;
    bool banded;
    size_t sections;  // made
    bool whole;
  };
  const Case cases[] = {
      {"two-step, filled", filled, false, 1, true},
      {"two-step, filter type 5 in row 2", badFilter, false, 1, false},
      {"two-step, a block of the reserved type", reservedBlock, false, 0, false},
      {"banded, filled", filled, true, 1, true},
      {"banded, filter type 5 in row 2", badFilter, true, 1, false},
      {"banded, a block of the reserved type", reservedBlock, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built before any bitmap is made and destroyed at the end of each round, so the count below
    // belongs to one case.
    SectionRecorder sections;
    ASSERT_TRUE(sections.active()) << "CreateDIBSection is not imported by name";
    PngDecoder decoder;
    HBITMAP bitmap = nullptr;
    if (c.banded) {
      reset(decoder);
      ASSERT_TRUE(loadFromBytes(decoder, c.file.data(), static_cast<uint32_t>(c.file.size())));
      bitmap = createBitmapBanded(decoder);
      // Expected even where a bitmap came back: the one-pass route does not move the decoder on to
      // Decoded.
      EXPECT_EQ(decoder.stage, DecoderStage::Loaded);
    } else {
      bitmap = bitmapFrom(c.file, decoder);
    }
    release(decoder);
    ASSERT_EQ(SectionRecorder::created().size(), c.sections);
    // No section was made, so there is no first element to look at.
    if (c.sections == 0) continue;
    HBITMAP section = SectionRecorder::created()[0];
    EXPECT_EQ(bitmap, c.whole ? section : nullptr);
    // GetObjectType gives 0 for a handle that has been deleted, so this tells a freed section from
    // one that createBitmap merely failed to return.
    EXPECT_EQ(GetObjectType(section), c.whole ? static_cast<DWORD>(OBJ_BITMAP) : 0u);
    if (bitmap) DeleteObject(bitmap);
  }
}

TEST(PngResource, CreateBitmapOutsideDecodedFailsWithWrongStage) {
  PngDecoder decoder;
  reset(decoder);
  // After reset alone there is no decoded picture, so the call must refuse and record the reason
  // in lastStatus.
  EXPECT_EQ(createBitmap(decoder), nullptr);
  EXPECT_EQ(decoder.lastStatus, kDecoderWrongStage);
}

}  // namespace
}  // namespace lumio::testing
