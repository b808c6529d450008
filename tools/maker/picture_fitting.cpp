#include "tools/maker/picture_fitting.h"

#include <windows.h>

#include "content/message.h"
#include "content/win32_guards.h"
#include "pictures/dib_info.h"
#include "pictures/fast_png.h"
#include "pictures/fit.h"
#include "pictures/picture_loader.h"
#include "pictures/png_resource.h"
#include "tools/maker/png_writer.h"

namespace lumio::maker {

namespace {

// The picture as the player's route for its resource type decodes it: PNG (RCDATA) through
// the project's decoder, every other type (IMG) through the platform's picture service.
// Null when that route cannot read it.
HBITMAP decodeAsPlayer(const MediaFile& picture) {
  if (picture.type != MediaType::Png)
    return loadOlePicture(picture.bytes.data(), picture.bytes.size());
  PngDecoder decoder;
  reset(decoder);
  HBITMAP bitmap = nullptr;
  if (picture.bytes.size() <= UINT32_MAX &&
      loadFromBytes(decoder, picture.bytes.data(), static_cast<uint32_t>(picture.bytes.size())) &&
      fastDecode(decoder))
    bitmap = createBitmap(decoder);
  release(decoder);
  return bitmap;
}

// The fitted bitmap's pixels as 24-bit top-down rows, then as PNG. Empty on failure.
std::vector<uint8_t> bitmapAsPng(HBITMAP bitmap, int width, int height) {
  BITMAPINFO info = topDownDibInfo(width, height, 24);
  const uint32_t stride = static_cast<uint32_t>(dibRowBytes(width, 24));
  std::vector<uint8_t> pixels(size_t{stride} * static_cast<uint32_t>(height));
  int rows = 0;
  {
    const ScreenDc screen;
    if (!screen.get()) return {};
    rows = GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  }
  if (rows != height) return {};
  return encodeRgbPng(width, height, pixels.data(), stride);
}

std::string pngName(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? name.substr(0, dot) : name) + ".png";
}

// The player's loaders tell the pupil of a failure with a message box; a console build must
// not wait on one. A picture they fail on is stored as given, and the player says it then.
void noMessage(WindowHandle, const char*, const char*, unsigned) {}

}  // namespace

FitOutcome fitPicture(const MediaFile& picture, MediaFile* fitted) {
  if (!picture.present() || !isPicture(picture.type)) return FitOutcome::Unreadable;
  BitmapObject source(decodeAsPlayer(picture));
  if (!source) return FitOutcome::Unreadable;
  const SIZE size = pictureSize(source.get());
  const PictureExtent extent = fitExtent(size.cx, size.cy, kQuestionPictureBox, kQuestionPictureBox);
  if (extent.width == size.cx && extent.height == size.cy) return FitOutcome::AlreadyFits;
  // A side fitted to nothing shows no picture in the player: leave that to the player.
  if (extent.width <= 0 || extent.height <= 0) return FitOutcome::Unreadable;
  // fitBitmap takes the source and deletes it.
  const BitmapObject result(fitBitmap(source.release(), kQuestionPictureBox, kQuestionPictureBox));
  if (!result) return FitOutcome::Unreadable;
  std::vector<uint8_t> png = bitmapAsPng(result.get(), extent.width, extent.height);
  if (png.empty()) return FitOutcome::Unreadable;
  fitted->name = pngName(picture.name);
  fitted->line = picture.line;
  fitted->type = MediaType::Png;
  fitted->bytes = std::move(png);
  return FitOutcome::Fitted;
}

void* fittedPicture(const MediaFile& picture, int boxWidth, int boxHeight) {
  if (!picture.present() || !isPicture(picture.type)) return nullptr;
  const MessageHandler previous = setMessageHandler(noMessage);
  HBITMAP source = decodeAsPlayer(picture);
  setMessageHandler(previous);
  // fitBitmap takes the source and deletes it.
  return source ? fitBitmap(source, boxWidth, boxHeight) : nullptr;
}

int fitQuizPictures(QuizSource* quiz) {
  const MessageHandler previous = setMessageHandler(noMessage);
  int count = 0;
  for (QuestionMedia& m : quiz->media)
    for (MediaFile* f : {&m.picture, &m.solvedPicture})
      if (f->present() && fitPicture(*f, f) == FitOutcome::Fitted) ++count;
  setMessageHandler(previous);
  return count;
}

}  // namespace lumio::maker
