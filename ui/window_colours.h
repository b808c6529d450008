// The colours of the player's windows, as red, green and blue bytes: the one home of each, for
// the paint set that makes the brushes, the windows that set text and background colours,
// and anything that must show the same colours without a window (no windows.h here).
#pragma once

#include <cstdint>

namespace lumio {

struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// Verdict labels: "BRAVO" on green; "FAUX" on red, and every other verdict's text on red too,
// over the anagram's or the hint's own brush.
constexpr Rgb kRightColour{0, 255, 0};
constexpr Rgb kWrongColour{255, 0, 0};
constexpr Rgb kAnagramColour{255, 100, 0};
constexpr Rgb kHintColour{255, 203, 38};
// The question text of a Text quiz.
constexpr Rgb kPromptColour{255, 255, 192};
// The header bar and its link's text.
constexpr Rgb kHeaderColour{128, 128, 255};
constexpr Rgb kLinkColour{50, 50, 255};
// The main window's version label.
constexpr Rgb kVersionLabelColour{212, 208, 200};

// The pane's captions and numbers stand on the quiz's own colour: black on a light one (red
// or green above 69), white on a dark one.
constexpr Rgb kCaptionOnLight{0, 0, 0};
constexpr Rgb kCaptionOnDark{255, 255, 255};
constexpr Rgb captionColourOn(Rgb background) {
  return background.red > 69 || background.green > 69 ? kCaptionOnLight : kCaptionOnDark;
}

}  // namespace lumio
