// Fitting the quiz's pictures ahead of time: the builder does what the player would do at
// start-up (decode, then the platform's halftone stretch into the question box) and stores
// the result in the form that suits it, so the player only decodes a small picture and its
// own stretch is one to one. The quiz opens faster and is smaller.
//
// The form, chosen per picture (chooseStoredForm): PNG keeps every pixel and is small for
// drawings, diagrams and screenshots; a photograph is a seventh of that as JPEG, at a loss
// the eye does not see at the size shown. JPEG is chosen only when all of these hold:
//   - the picture as given has no transparency: the player shows the colour stored beneath,
//     and the sharp edges of what was transparent stay sharp in PNG;
//   - the JPEG is at most half the size of the PNG: a picture that compresses well as PNG
//     (flat areas, lines, text) gains little and would show ringing at its edges;
//   - decoded as the player decodes it (the platform's picture service), it keeps a peak
//     signal-to-noise ratio against the fitted pixels of kJpegMinBrightnessDb or more in
//     its brightness, which the eye resolves finely, and of kJpegMinColourDb or more over
//     every sample: the colour, kept at half resolution, must not bleed across hard edges.
//     A photograph keeps both with room to spare; hard edges and fine patterns do not.
// A transparent PNG is first laid on the colour the pupil sees around it (the question
// pane's background, paneBackdrop; picture_flattening.h): it is then stored anew even at
// the size it has, and like any picture without transparency it may become a JPEG.
// Either way the bytes depend only on the picture and the platform: a build repeated from
// the same inputs gives the same quiz.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tools/maker/picture_flattening.h"
#include "tools/maker/quiz_source.h"

namespace lumio {
enum class PictureRoute;  // pictures/decode_picture.h, which brings in the platform's headers
}

namespace lumio::maker {

enum class FitOutcome {
  Fitted,       // replaced by the fitted picture, as PNG or JPEG
  AlreadyFits,  // the player's fitting would keep its size: kept as it is
  Undecodable,  // the player's route for its type does not decode it: the builder refuses it
  Unreadable,   // decoded, but the player shows nothing of it (or it could not be fitted): kept as it is
};

enum class StoredForm { Png, Jpeg };

// JPEG only when it is at most one in this of the PNG's size.
constexpr size_t kJpegAtMostOneIn = 2;
// The fidelity a JPEG must keep. Fitted photographs at kJpegQuality give 37 to 41 dB in
// brightness and 33 to 36 dB over all samples, where the loss is not seen.
constexpr double kJpegMinBrightnessDb = 36.0;
constexpr double kJpegMinColourDb = 31.0;

// Peak signal-to-noise ratios of a JPEG as decoded against the pixels it was made from, in
// dB; 0 when not measured or when it did not decode.
struct JpegFidelity {
  double brightnessDb = 0;  // of BT.601 luma
  double samplesDb = 0;     // of every sample, blue, green and red
};

// The rule above. `jpegBytes` is 0 when there is no JPEG.
StoredForm chooseStoredForm(bool transparent, size_t pngBytes, size_t jpegBytes, JpegFidelity fidelity);

// Fits one picture into the question box. On Fitted, *fitted holds it in its stored form
// (same name stem, extension .png or .jpg, type Png or Jpeg); otherwise it is left alone.
// `fitted` may be `&picture`. With a backdrop, a transparent PNG is laid on it first (and
// is Fitted even when its size already fits); without, its transparency keeps it a PNG.
FitOutcome fitPicture(const MediaFile& picture, MediaFile* fitted, const std::optional<Backdrop>& backdrop = {});

// The colour the player paints behind a question's picture: the pane's, the quiz's
// background colour.
Backdrop paneBackdrop(const QuizContent& content);

// The player's route for a picture of this type: the project's decoder for PNG (stored as
// RCDATA), the platform's picture service for every other type (stored as IMG).
PictureRoute playerRouteOf(MediaType type);

// Whether the player's route for the picture's type decodes it. A file that only begins as a
// picture does not. Like every decode of the builder's, it shows none of the player's
// failure messages.
bool playerDecodes(const MediaFile& picture);

// Fits every question and solved picture of the quiz in place, transparent ones laid on the
// pane's colour; gives how many were fitted.
int fitQuizPictures(QuizSource* quiz);

// The picture fitted into a box of the given size as the player fits it (a thumbnail, say):
// a new bitmap owned by the caller, or null when the player could not show it. No message
// box on a damaged picture.
void* fittedPicture(const MediaFile& picture, int boxWidth, int boxHeight);

}  // namespace lumio::maker
