// The fonts and brushes the quiz's windows paint with, as one set: made together from the
// quiz's colour bytes, released together when the set goes. Start-up owns the player's set
// and lets it go after the last window; the windows only borrow from it.
#pragma once

#include <windows.h>

#include "content/quiz.h"
#include "platform/win32_guards.h"
#include "ui/window_colours.h"

namespace lumio {

// The platform's form of a colour of ui/window_colours.h.
constexpr COLORREF colourRef(Rgb c) { return RGB(c.red, c.green, c.blue); }

// The quiz's own colour, the background of the pane.
constexpr Rgb quizColour(const Quiz& quiz) { return {quiz.backgroundRed, quiz.backgroundGreen, quiz.backgroundBlue}; }

struct QuizPaint {
  // The background brush from the quiz's colour bytes as they stand now (after loading).
  explicit QuizPaint(const Quiz& quiz);

  FontObject questionFont;   // prompts and answer boxes
  FontObject scoreFont;      // the header's score
  FontObject titleFont;      // the header's title
  BrushObject background;    // the pane, its captions and numbers
  BrushObject wrong;         // a "FAUX" verdict label
  BrushObject anagram;       // an "Anagramme" verdict label
  BrushObject hint;          // every other verdict label
  BrushObject right;         // a "BRAVO" verdict label
  BrushObject prompt;        // the question text of a Text quiz
  BrushObject header;        // the header bar and its coloured labels
  BrushObject versionLabel;  // the main window's version label
};

}  // namespace lumio
