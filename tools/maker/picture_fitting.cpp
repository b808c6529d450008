#include "tools/maker/picture_fitting.h"

#include <windows.h>

#include <cmath>
#include <cstring>

#include "pictures/decode_picture.h"
#include "pictures/dib_info.h"
#include "pictures/fit.h"
#include "pictures/picture_loader.h"
#include "platform/win32_guards.h"
#include "tools/maker/jpeg_writer.h"
#include "tools/maker/picture_facts.h"
#include "tools/maker/picture_flattening.h"
#include "tools/maker/png_writer.h"

namespace lumio::maker {

namespace {

// The picture as the player's route for its type decodes it, without the player's messages.
// Null when that route cannot read it.
HBITMAP decodeAsPlayer(MediaType type, const std::vector<uint8_t>& bytes) {
  return decodePicture(bytes.data(), bytes.size(), playerRouteOf(type), FailureMessages::Quiet).bitmap;
}

// A bitmap's pixels as 24-bit top-down rows (a DIB's layout: blue, green, red, rows padded
// to 4 bytes).
struct Rows {
  int width = 0, height = 0;
  uint32_t stride = 0;
  std::vector<uint8_t> bgr;
};

bool readRows(HBITMAP bitmap, int width, int height, Rows* rows) {
  BITMAPINFO info = topDownDibInfo(width, height, 24);
  rows->width = width;
  rows->height = height;
  rows->stride = static_cast<uint32_t>(dibRowBytes(width, 24));
  rows->bgr.assign(size_t{rows->stride} * static_cast<uint32_t>(height), 0);
  const ScreenDc screen;
  return screen.get() && GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(height), rows->bgr.data(), &info,
                                   DIB_RGB_COLORS) == height;
}

// The JPEG as the player will see it (decoded by the platform's picture service) against
// the fitted pixels; none when it does not decode to their size.
JpegFidelity measureJpeg(const std::vector<uint8_t>& jpeg, const Rows& fitted) {
  const BitmapObject decoded(decodeAsPlayer(MediaType::Jpeg, jpeg));
  if (!decoded) return {};
  const SIZE size = pictureSize(decoded.get());
  Rows seen;
  if (size.cx != fitted.width || size.cy != fitted.height || !readRows(decoded.get(), size.cx, size.cy, &seen))
    return {};
  double brightness = 0, samples = 0;
  for (int y = 0; y < fitted.height; ++y) {
    const uint8_t* a = fitted.bgr.data() + size_t{fitted.stride} * static_cast<uint32_t>(y);
    const uint8_t* b = seen.bgr.data() + size_t{seen.stride} * static_cast<uint32_t>(y);
    for (size_t i = 0; i < size_t{static_cast<uint32_t>(fitted.width)} * 3; i += 3) {
      const double db = double(a[i]) - b[i], dg = double(a[i + 1]) - b[i + 1], dr = double(a[i + 2]) - b[i + 2];
      const double luma = 0.114 * db + 0.587 * dg + 0.299 * dr;
      brightness += luma * luma;
      samples += db * db + dg * dg + dr * dr;
    }
  }
  const double pixels = double(fitted.width) * fitted.height;
  auto ratio = [](double squares, double count) {
    return squares == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * count / squares);
  };
  return {ratio(brightness, pixels), ratio(samples, 3 * pixels)};
}

// The flattened picture as a bitmap the fitting takes, with its rows; none when the
// platform gives no bitmap.
HBITMAP flatBitmap(const FlatPicture& flat) {
  if (flat.width > INT32_MAX || flat.height > INT32_MAX) return nullptr;
  BITMAPINFO info = topDownDibInfo(static_cast<int>(flat.width), static_cast<int>(flat.height), 24);
  void* bits = nullptr;
  const ScreenDc screen;
  HBITMAP bitmap = screen.get() ? CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (bitmap && bits) std::memcpy(bits, flat.bgr.data(), flat.bgr.size());
  return bitmap;
}

std::string withExtension(const std::string& name, const char* extension) {
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? name.substr(0, dot) : name) + "." + extension;
}

// The player's loaders tell the pupil of a failure with a message box; a console build must
// not wait on one. A picture they fail on is stored as given, and the player says it then.

}  // namespace

StoredForm chooseStoredForm(bool transparent, size_t pngBytes, size_t jpegBytes, JpegFidelity fidelity) {
  if (transparent || jpegBytes == 0) return StoredForm::Png;
  if (jpegBytes * kJpegAtMostOneIn > pngBytes) return StoredForm::Png;
  const bool unseen = fidelity.brightnessDb >= kJpegMinBrightnessDb && fidelity.samplesDb >= kJpegMinColourDb;
  return unseen ? StoredForm::Jpeg : StoredForm::Png;
}

FitOutcome fitPicture(const MediaFile& picture, MediaFile* fitted, const std::optional<Backdrop>& backdrop) {
  if (!picture.present() || !isPicture(picture.type)) return FitOutcome::Unreadable;
  const PictureFacts given = picture.given ? *picture.given : readPictureFacts(picture.type, picture.bytes);
  // A transparent PNG laid on its backdrop changes even at the size it has: it is stored
  // anew, and has no transparency left to keep the JPEG form away. The flattening decodes
  // with the player's own PNG decoder: a picture it reads, the player reads.
  FlatPicture flat;
  const bool flattened = backdrop && picture.type == MediaType::Png && given.transparency &&
                         flattenPng(picture.bytes, *backdrop, &flat);
  BitmapObject source(flattened ? flatBitmap(flat) : decodeAsPlayer(picture.type, picture.bytes));
  if (!source) return flattened ? FitOutcome::Unreadable : FitOutcome::Undecodable;
  const SIZE size = pictureSize(source.get());
  const PictureExtent extent = fitExtent(size.cx, size.cy, kQuestionPictureBox, kQuestionPictureBox);
  const bool fits = extent.width == size.cx && extent.height == size.cy;
  if (fits && !flattened) return FitOutcome::AlreadyFits;
  // A side fitted to nothing shows no picture in the player: leave that to the player.
  if (extent.width <= 0 || extent.height <= 0) return FitOutcome::Unreadable;
  Rows rows;
  if (fits) {
    rows.width = size.cx;
    rows.height = size.cy;
    rows.stride = flat.stride;
    rows.bgr = std::move(flat.bgr);
  } else {
    // fitBitmap takes the source and deletes it.
    const BitmapObject result(fitBitmap(source.release(), kQuestionPictureBox, kQuestionPictureBox));
    if (!result || !readRows(result.get(), extent.width, extent.height, &rows)) return FitOutcome::Unreadable;
  }
  std::vector<uint8_t> png = encodeRgbPng(rows.width, rows.height, rows.bgr.data(), rows.stride);
  if (png.empty()) return FitOutcome::Unreadable;
  const bool transparent = given.transparency && !flattened;
  std::vector<uint8_t> jpeg;
  JpegFidelity fidelity;
  if (!transparent) {
    jpeg = encodeRgbJpeg(rows.width, rows.height, rows.bgr.data(), rows.stride);
    // Measured only when the size would choose it: decoding costs more than encoding.
    if (!jpeg.empty() && jpeg.size() * kJpegAtMostOneIn <= png.size()) fidelity = measureJpeg(jpeg, rows);
  }
  const bool asJpeg = chooseStoredForm(transparent, png.size(), jpeg.size(), fidelity) == StoredForm::Jpeg;
  fitted->name = withExtension(picture.name, asJpeg ? "jpg" : "png");
  fitted->line = picture.line;
  fitted->type = asJpeg ? MediaType::Jpeg : MediaType::Png;
  fitted->given = given;
  fitted->bytes = asJpeg ? std::move(jpeg) : std::move(png);
  return FitOutcome::Fitted;
}

PictureRoute playerRouteOf(MediaType type) {
  return type == MediaType::Png ? PictureRoute::OwnPng : PictureRoute::PictureService;
}

void* fittedPicture(const MediaFile& picture, int boxWidth, int boxHeight) {
  if (!picture.present() || !isPicture(picture.type)) return nullptr;
  HBITMAP source = decodeAsPlayer(picture.type, picture.bytes);
  // fitBitmap takes the source and deletes it.
  return source ? fitBitmap(source, boxWidth, boxHeight) : nullptr;
}

bool playerDecodes(const MediaFile& picture) {
  if (!picture.present() || !isPicture(picture.type)) return false;
  const BitmapObject decoded(decodeAsPlayer(picture.type, picture.bytes));
  return static_cast<bool>(decoded);
}

Backdrop paneBackdrop(const QuizContent& content) { return {content.red, content.green, content.blue}; }

int fitQuizPictures(QuizSource* quiz) {
  int count = 0;
  for (QuestionMedia& m : quiz->media)
    for (MediaFile* f : {&m.picture, &m.solvedPicture})
      if (f->present() && fitPicture(*f, f, paneBackdrop(quiz->content)) == FitOutcome::Fitted) ++count;
  return count;
}

}  // namespace lumio::maker
