// The labels that show the quiz's own texts: their sizes, fonts and how they lay a text out.
// (The box the question pictures are fitted into is kQuestionPictureBox, pictures/fit.h.)
// The header bar and the question pane build their labels from these; the builder measures
// the quiz's texts against them, so that its warnings and the screen cannot disagree.
// Pure arithmetic, on the lowest computing floor that both reach (beside the font shapes it
// names): the builder's computing code includes it without reaching into the windows' floor.
#pragma once

#include "content/fonts.h"

namespace lumio {

// The main window opens at this outer size; the header bar and the pane take its client
// width less kPaneMargin.
constexpr int kMainWindowWidth = 544;
constexpr int kMainWindowHeight = 375;
constexpr int kPaneMargin = 11;

// The main window's layout: each child's place for a client area of width w and height h,
// read by the window's creation and by every relayout. Widths and heights never go negative.
struct ChildPlace {
  int x, y, width, height;
};
constexpr int atLeastZero(int v) { return v > 0 ? v : 0; }
constexpr ChildPlace headerBarPlace(int w) { return {5, 2, atLeastZero(w - kPaneMargin), 49}; }
constexpr ChildPlace panePlace(int w, int h) { return {5, 50, atLeastZero(w - kPaneMargin), atLeastZero(h - 68)}; }
constexpr ChildPlace versionLabelPlace(int w, int h) { return {w - 145, h - 16, 150, 15}; }
// Where the version label stands from its creation to the first layout.
constexpr ChildPlace versionLabelAtCreation(int h) { return {720, h - 16, 140, 15}; }

enum class LabelFont { Gui, Title, Question };  // Gui: the platform's stock GUI font

enum class LabelLayout {
  Wrapped,         // a plain static: words wrap onto further lines, left-aligned
  CentredWrapped,  // SS_CENTER: words wrap, each line centred
  CentredOneLine,  // SS_CENTER | SS_CENTERIMAGE: one line, centred
  EditLine,        // a read-only one-line edit: from its left margin, cut at its right one
};

struct TextLabelSize {
  int width, height;  // outer size
  bool border;        // WS_BORDER: one pixel less on every side for the text
  LabelFont font;
  LabelLayout layout;
};

// Header bar: the title keeps its creation size; the author's label has this size once the
// header is laid out, the description the header's width less kDescriptionMargin.
constexpr TextLabelSize kTitleBox{160, 18, false, LabelFont::Title, LabelLayout::Wrapped};
constexpr TextLabelSize kAuthorBox{105, 18, false, LabelFont::Gui, LabelLayout::Wrapped};
constexpr int kDescriptionHeight = 28;
constexpr int kDescriptionMargin = 324;
constexpr int descriptionWidth(int headerWidth) {
  return headerWidth - kDescriptionMargin > 0 ? headerWidth - kDescriptionMargin : 0;
}
constexpr TextLabelSize descriptionBox(int headerWidth) {
  return {descriptionWidth(headerWidth), kDescriptionHeight, false, LabelFont::Gui, LabelLayout::Wrapped};
}

// The code box of the header bar, where the code earned so far shows.
constexpr TextLabelSize kCodeBoxSize{53, 16, false, LabelFont::Gui, LabelLayout::EditLine};

// Question pane: the question text of a Text quiz, the reveal text of the other kinds, the
// two captions of a quiz with two answers.
constexpr TextLabelSize kPromptBox{550, 20, true, LabelFont::Question, LabelLayout::CentredOneLine};
constexpr TextLabelSize kRevealBox{260, 65, false, LabelFont::Gui, LabelLayout::CentredWrapped};
constexpr TextLabelSize kCaptionBox{95, 20, false, LabelFont::Gui, LabelLayout::Wrapped};

}  // namespace lumio
