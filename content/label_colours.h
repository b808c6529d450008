// The colours the player paints its text labels with. One home for the player, which paints
// them, and for the workbench, which shows each text on the colours the pupil will see.
// No windows.h: the platform parts turn a colour into a COLORREF themselves.
#pragma once

namespace lumio {

struct LabelColour {
  unsigned char red, green, blue;
};

// The header bar behind the title, the author and the description.
constexpr LabelColour kHeaderBackground{128, 128, 255};
constexpr LabelColour kHeaderLinkText{50, 50, 255};
// The question text of a text quiz stands on its own light yellow.
constexpr LabelColour kPromptBackground{255, 255, 192};
// Texts drawn in the platform's default colour: black.
constexpr LabelColour kDefaultText{0, 0, 0};

// Captions and reveal texts stand on the quiz's own colour: black on a light one, white on
// a dark one.
constexpr bool isLightBackground(LabelColour background) { return background.red > 69 || background.green > 69; }
constexpr LabelColour textOnQuizColour(LabelColour background) {
  return isLightBackground(background) ? kDefaultText : LabelColour{255, 255, 255};
}

}  // namespace lumio
