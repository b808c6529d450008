// Fitting the quiz's pictures ahead of time: the builder does what the player would do at
// start-up (decode, then the platform's halftone stretch into the question box) and stores
// the result losslessly as PNG, so the player only decodes a small picture and its own
// stretch is one to one. The pupil sees the same pixels; the quiz opens faster and is
// smaller.
#pragma once

#include <string>
#include <vector>

#include "tools/maker/quiz_source.h"

namespace lumio::maker {

enum class FitOutcome {
  Fitted,       // replaced by the fitted picture, as PNG
  AlreadyFits,  // the player's fitting would keep its size: kept as it is
  Unreadable,   // the player could not show it either (or shows nothing): kept as it is
};

// Fits one picture into the question box. On Fitted, *fitted holds the PNG (same name stem,
// extension .png, type Png); otherwise it is left alone.
FitOutcome fitPicture(const MediaFile& picture, MediaFile* fitted);

// Fits every question and solved picture of the quiz in place; gives how many were fitted.
int fitQuizPictures(QuizSource* quiz);

// The picture fitted into a box of the given size as the player fits it (a thumbnail, say):
// a new bitmap owned by the caller, or null when the player could not show it. No message
// box on a damaged picture.
void* fittedPicture(const MediaFile& picture, int boxWidth, int boxHeight);

}  // namespace lumio::maker
