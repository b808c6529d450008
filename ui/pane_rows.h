// The question pane's rows as tables: every control a row is built of, with its id formula,
// class, style, place relative to the row and its column, font and colour. The pane's
// creation and colour answers read them, and nothing else places a row's control. No
// windows.h: styles are the platform's numbers, checked against its names where the pane
// builds (ui/question_pane.cpp).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "content/label_sizes.h"
#include "content/quiz_layout.h"
#include "ui/pane_grid.h"

namespace lumio {

// The platform's style bits the rows use.
namespace row_style {
constexpr uint32_t kBorder = 0x00800000;      // WS_BORDER
constexpr uint32_t kTabStop = 0x00010000;     // WS_TABSTOP
constexpr uint32_t kCentre = 0x0001;          // SS_CENTER, ES_CENTER
constexpr uint32_t kRight = 0x0002;           // SS_RIGHT
constexpr uint32_t kBitmap = 0x000E;          // SS_BITMAP
constexpr uint32_t kCentreImage = 0x0200;     // SS_CENTERIMAGE
constexpr uint32_t kAutoHScroll = 0x0080;     // ES_AUTOHSCROLL
constexpr uint32_t kIcon = 0x0040;            // BS_ICON
constexpr uint32_t kDefPushButton = 0x0001;   // BS_DEFPUSHBUTTON
}  // namespace row_style

constexpr uint32_t kAnswerBoxStyle =
    row_style::kBorder | row_style::kTabStop | row_style::kAutoHScroll | row_style::kCentre;
constexpr uint32_t kVerdictLabelStyle = row_style::kBorder | row_style::kCentre | row_style::kCentreImage;
constexpr uint32_t kMediaButtonStyle = row_style::kTabStop | row_style::kIcon | row_style::kDefPushButton;

// How a control's id is formed for question n and its box k.
enum class RowId {
  Fixed,        // the base itself, whatever the question
  PerQuestion,  // base + n
  AnswerBox,    // answerBoxId(n, k, boxes)
  Verdict,      // verdictLabelId of the answer box's id
};

// Which question or row has the control.
enum class RowWhen {
  Always,
  FirstColumnOfTwo,  // a question in column 0 of a quiz with two boxes a question: the captions
  Reveals,           // a quiz whose reveal mode shows texts
  PictureKind,
  MediaKind,         // Audio or Video
};

// What the x of a control's rectangle is measured from.
enum class Across {
  Pane,           // the pane's left edge
  Column,         // the question's column
  AnswerArea,     // the answer area's left edge (the column's in a Picture quiz, right of the buttons else)
  AnswerAreaEnd,  // the answer area's right edge
  PictureCentre,  // the picture's own size, centred in the column and in the row's picture band
};

// What its y is measured from.
enum class Down {
  RowTop,     // the row's top (a Text row; a Picture row's picture band)
  AnswerTop,  // the top of the answer area (below the band a Picture or Video row leaves)
};

enum class RowFont { None, Gui, Question };
// Who colours the control: not the pane; the captions' text on the quiz's colour; the verdict
// by its text; the question text's own colour.
enum class RowColour { None, Caption, Verdict, Prompt };
// What the control shows at creation: no text at all (a picture label), the question's number,
// its prompt, the saved answer, the verdict "?", a caption of the quiz, the reveal text, or an
// empty text (a play or stop button, which shows an icon).
enum class RowText { None, Number, Prompt, Answer, Verdict, FirstCaption, SecondCaption, Reveal, Empty };

struct RowRect {
  int x, y, width, height;
};

struct RowControl {
  RowId idFormula;
  int idBase;
  const char* windowClass;
  uint32_t style;  // beyond a visible child's
  RowWhen when;
  Across across;
  Down down;
  RowRect place;  // width when the answer area sets it: `place.width` more than the area's
  bool areaWide;  // the width follows the answer area
  int boxStep;    // the y from one answer box to the next, for the controls of each box
  RowFont font;
  RowColour colour;
  RowText text;
  bool hidden;  // created hidden (a reveal text shows when its question is solved)
};

// A Text quiz: one row a question, in creation order.
inline constexpr RowControl kTextRow[] = {
    {RowId::Fixed, kNumberLabelBase, "Static", row_style::kRight, RowWhen::Always, Across::Pane, Down::RowTop,
     {26, 2, 19, 17}, false, 0, RowFont::None, RowColour::Caption, RowText::Number, false},
    {RowId::Fixed, kQuestionTextLabel, "Static", row_style::kBorder | row_style::kCentre | row_style::kCentreImage,
     RowWhen::Always, Across::Pane, Down::RowTop,
     {50, 0, kPromptBox.width, kPromptBox.height}, false, 0, RowFont::Question, RowColour::Prompt, RowText::Prompt,
     false},
    {RowId::AnswerBox, kAnswerBoxBase, "Edit", kAnswerBoxStyle, RowWhen::Always, Across::Pane, Down::RowTop,
     {610, 0, 170, 20}, false, 0, RowFont::Question, RowColour::None, RowText::Answer, false},
    {RowId::Verdict, kAnswerBoxBase, "Static", kVerdictLabelStyle, RowWhen::Always, Across::Pane, Down::RowTop,
     {790, 0, 100, 20}, false, 0, RowFont::None, RowColour::Verdict, RowText::Verdict, false},
};
constexpr int kTextFirstRow = 5;     // the first row's top
constexpr int kTextRowAdvance = 25;  // from one row's top to the next
constexpr int kTextRowsWidth = 880;  // the content width of the rows

// A Picture, Audio or Video quiz: three questions a row, one a column. The controls each
// question has before its answer boxes, in creation order.
inline constexpr RowControl kGridQuestion[] = {
    {RowId::PerQuestion, kPictureLabelBase, "STATIC", row_style::kBorder | row_style::kBitmap | row_style::kCentreImage,
     RowWhen::PictureKind, Across::PictureCentre, Down::RowTop, {0, 0, 0, 0}, false, 0, RowFont::None,
     RowColour::None, RowText::None, false},
    {RowId::Fixed, kCaptionLabels, "Static", 0, RowWhen::FirstColumnOfTwo, Across::Pane, Down::AnswerTop,
     {4, 2, kCaptionBox.width, kCaptionBox.height}, false, 0, RowFont::Gui, RowColour::Caption,
     RowText::FirstCaption, false},
    {RowId::Fixed, kCaptionLabels, "Static", 0, RowWhen::FirstColumnOfTwo, Across::Pane, Down::AnswerTop,
     {3, 22, kCaptionBox.width, kCaptionBox.height}, false, 0, RowFont::Gui, RowColour::Caption,
     RowText::SecondCaption, false},
    {RowId::PerQuestion, kNumberLabelBase, "Static", row_style::kRight, RowWhen::Always, Across::Column,
     Down::AnswerTop, {-28, 2, 27, 17}, false, 0, RowFont::None, RowColour::Caption, RowText::Number, false},
    {RowId::PerQuestion, kRevealLabelBase, "Static", row_style::kCentre, RowWhen::Reveals, Across::Column,
     Down::AnswerTop, {0, 46, kRevealBox.width, kRevealBox.height}, false, 0, RowFont::Gui, RowColour::Caption,
     RowText::Reveal, true},
};

// The controls of each answer box, box by box: with one box a question, the box and its
// verdict below it across the answer area; with two, each box with its verdict at its right.
inline constexpr RowControl kGridOneBox[] = {
    {RowId::AnswerBox, kAnswerBoxBase, "Edit", kAnswerBoxStyle, RowWhen::Always, Across::AnswerArea,
     Down::AnswerTop, {0, 0, 0, 20}, true, 0, RowFont::Question, RowColour::None, RowText::Answer, false},
    {RowId::Verdict, kAnswerBoxBase, "Static", kVerdictLabelStyle, RowWhen::Always, Across::AnswerArea,
     Down::AnswerTop, {0, 19, 0, 20}, true, 0, RowFont::None, RowColour::Verdict, RowText::Verdict, false},
};
inline constexpr RowControl kGridTwoBoxes[] = {
    {RowId::AnswerBox, kAnswerBoxBase, "Edit", kAnswerBoxStyle, RowWhen::Always, Across::AnswerArea,
     Down::AnswerTop, {0, 0, -59, 20}, true, 19, RowFont::Question, RowColour::None, RowText::Answer, false},
    {RowId::Verdict, kAnswerBoxBase, "Static", kVerdictLabelStyle, RowWhen::Always, Across::AnswerAreaEnd,
     Down::AnswerTop, {-60, 0, 60, 20}, false, 19, RowFont::Gui, RowColour::Verdict, RowText::Verdict, false},
};

// The controls each question has after its boxes: a media quiz's play and stop buttons.
inline constexpr RowControl kGridButtons[] = {
    {RowId::PerQuestion, kPlayButtonBase, "Button", kMediaButtonStyle, RowWhen::MediaKind, Across::Column,
     Down::AnswerTop, {0, 0, 20, 20}, false, 0, RowFont::None, RowColour::None, RowText::Empty, false},
    {RowId::PerQuestion, kStopButtonBase, "Button", kMediaButtonStyle, RowWhen::MediaKind, Across::Column,
     Down::AnswerTop, {0, 20, 20, 19}, false, 0, RowFont::None, RowColour::None, RowText::Empty, false},
};

constexpr int kGridFirstRow = 5;            // the first row's top
constexpr int kGridFirstColumn = 46;        // column 0's left with one box a question
constexpr int kGridFirstColumnOfTwo = 106;  // with two, leaving room for the captions
constexpr int kPictureGap = 10;             // between a Picture row's band and its answer area
constexpr int kGridRowAdvance = 60;         // from a row's answer area to the next row
constexpr int kGridRowAdvanceRevealing = 140;  // the same when reveal texts stand below the boxes
constexpr int kMediaButtonsWidth = kGridColumnWidth - kMediaAnswerWidth;  // the answer area starts right of them
constexpr int kGridRowsWidth = 890;         // the content width of the rows
constexpr int kRightMarginOneBox = 20;      // added to the content width
constexpr int kRightMarginTwoBoxes = 80;

constexpr int gridColumnLeft(bool twoBoxes, int column) {
  return (twoBoxes ? kGridFirstColumnOfTwo : kGridFirstColumn) + kGridPitch * column;
}

// Where one row's controls are measured from.
struct RowFrame {
  int columnLeft;
  int rowTop;
  int answerTop;
  int areaLeft;
  int areaWidth;
  int bandHeight;  // a Picture row's picture band: its tallest picture
};

// The rectangle of control `c` for box `box` (0 for the first) in the frame; a picture
// label's is its picture's own size, `picture`.
constexpr RowRect rowControlPlace(const RowControl& c, const RowFrame& f, int box, RowRect picture = {}) {
  if (c.across == Across::PictureCentre)
    return {f.columnLeft + (kGridColumnWidth - picture.width) / 2, f.rowTop + (f.bandHeight - picture.height) / 2,
            picture.width, picture.height};
  const int from = c.across == Across::Pane            ? 0
                   : c.across == Across::Column        ? f.columnLeft
                   : c.across == Across::AnswerArea    ? f.areaLeft
                                                       : f.areaLeft + f.areaWidth;
  const int top = c.down == Down::RowTop ? f.rowTop : f.answerTop;
  return {from + c.place.x, top + c.place.y + c.boxStep * box, c.areaWide ? f.areaWidth + c.place.width : c.place.width,
          c.place.height};
}

// The id of control `c` for box `box` (1 for the first) of question n.
constexpr int rowControlId(const RowControl& c, int n, int box, int boxes) {
  switch (c.idFormula) {
    case RowId::Fixed: return c.idBase;
    case RowId::PerQuestion: return c.idBase + n;
    case RowId::AnswerBox: return answerBoxId(n, box, boxes);
    case RowId::Verdict: return verdictLabelId(answerBoxId(n, box, boxes));
  }
  return c.idBase;
}

// The colour rule of the pane's control `id` in a quiz of `count` questions with `boxes`
// boxes each: a rule of the tables whose control has that id for some question; the captions'
// first, then the verdicts', then the question text's.
constexpr bool rowIdsInclude(const RowControl& c, int id, int count, int boxes) {
  switch (c.idFormula) {
    case RowId::Fixed: return id == c.idBase;
    case RowId::PerQuestion: return id >= c.idBase + 1 && id <= c.idBase + count;
    case RowId::AnswerBox:
    case RowId::Verdict: return id >= rowControlId(c, 1, 1, boxes) && id <= rowControlId(c, count, boxes, boxes);
  }
  return false;
}

template <int N>
constexpr bool tableColours(const RowControl (&table)[N], RowColour colour, int id, int count, int boxes) {
  for (const RowControl& c : table)
    if (c.colour == colour && rowIdsInclude(c, id, count, boxes)) return true;
  return false;
}

constexpr RowColour rowColourOf(int id, int count, int boxes) {
  for (RowColour colour : {RowColour::Caption, RowColour::Verdict, RowColour::Prompt}) {
    if (tableColours(kTextRow, colour, id, count, boxes) || tableColours(kGridQuestion, colour, id, count, boxes) ||
        tableColours(boxes == 2 ? kGridTwoBoxes : kGridOneBox, colour, id, count, boxes))
      return colour;
  }
  return RowColour::None;
}

}  // namespace lumio
