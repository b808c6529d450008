// Construction of the question pane and its colours. The rows are laid out once, from the
// tables of ui/pane_rows.h, at fixed content positions; scrolling (pane_scroll.cpp) moves them
// afterwards. Every answer box is filled from the progress file and judged as soon as it and
// its "?" label exist.
//
// Ownership: the fonts and brushes are the paint set's, borrowed. The pane's picture labels
// own the bitmaps they show (the question pictures, or the solved pictures the
// reveal rule swapped in), by the one rule of ui/label_picture.h; the pane takes them back
// and releases them when it is destroyed. Pictures loaded only to measure a row, for column
// numbers past questionCount, are released as soon as the row's height is known. JPEGs below
// the first screen are laid out from their headers and decoded later (ui/pane_pictures.h).
#include "ui/question_pane.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "content/label_sizes.h"
#include "content/quiz_layout.h"
#include "judge/progress.h"
#include "judge/verdict.h"
#include "pictures/fit.h"
#include "pictures/picture_loader.h"
#include "platform/dialog_template.h"
#include "platform/win32_guards.h"
#include "ui/box_judge.h"
#include "ui/label_picture.h"
#include "ui/media.h"
#include "ui/pane_pictures.h"
#include "ui/pane_rows.h"
#include "ui/pane_scroll.h"
#include "ui/pane_state.h"

namespace lumio {

namespace {

constexpr int kPictureBox = kQuestionPictureBox;

// The rows' style numbers are the platform's own.
static_assert(row_style::kBorder == WS_BORDER && row_style::kTabStop == WS_TABSTOP);
static_assert(row_style::kCentre == SS_CENTER && row_style::kCentre == ES_CENTER && row_style::kRight == SS_RIGHT);
static_assert(row_style::kBitmap == SS_BITMAP && row_style::kCentreImage == SS_CENTERIMAGE);
static_assert(row_style::kAutoHScroll == ES_AUTOHSCROLL && row_style::kIcon == BS_ICON &&
              row_style::kDefPushButton == BS_DEFPUSHBUTTON);

// One build pass over the rows, with what the steps share.
struct Builder {
  Session& session;
  Quiz& quiz;
  HWND pane;
  HINSTANCE instance;
  HMODULE pictures;
  ProgressReader reader;
  FitDevices* fitting;  // a Picture quiz's, for all its pictures; the caller's
  int firstScreen;      // content height that the pictures are decoded for while building
};

// What one control of a row is made for: its question, its box (1 for the first), the
// question's number of boxes.
struct RowSlot {
  int n;
  int box;
  int boxes;
};

void setFont(HWND control, void* font, BOOL redraw) {
  if (control) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

// The text a control shows at creation; an answer box takes the next line of the progress file.
std::string rowText(Builder& b, const RowControl& c, int n) {
  const Question* q = questionAt(b.quiz, n);
  switch (c.text) {
    case RowText::Number: {
      char text[16];
      std::snprintf(text, sizeof(text), "%d.", n);
      return text;
    }
    case RowText::Prompt: return q ? q->prompt : "";
    case RowText::Answer: return nextLine(b.reader);
    case RowText::Verdict: return kVerdictNone;
    case RowText::FirstCaption: return b.quiz.firstAnswerLabel;
    case RowText::SecondCaption: return b.quiz.secondAnswerLabel;
    case RowText::Reveal: return q ? q->revealText : "";
    case RowText::Empty:
    case RowText::None: return {};
  }
  return {};
}

HWND makeRowControl(Builder& b, const RowControl& c, const RowSlot& slot, const RowRect& r) {
  const std::string text = rowText(b, c, slot.n);
  const int id = rowControlId(c, slot.n, slot.box, slot.boxes);
  HWND control = CreateWindowExA(0, c.windowClass, c.text == RowText::None ? nullptr : text.c_str(),
                                 WS_CHILD | WS_VISIBLE | c.style, r.x, r.y, r.width, r.height, b.pane,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), b.instance, nullptr);
  if (c.font == RowFont::Question) setFont(control, b.session.paint->questionFont.get(), FALSE);
  if (c.font == RowFont::Gui) setFont(control, GetStockObject(DEFAULT_GUI_FONT), TRUE);
  if (c.hidden && control) ShowWindow(control, SW_HIDE);
  // A verdict label completes its box: the restored answer is judged at once, and the box
  // gets its edit procedure.
  if (c.text == RowText::Verdict) {
    const int boxId = answerBoxId(slot.n, slot.box, slot.boxes);
    judgeAnswer(b.session, b.pane, boxId);
    if (HWND box = GetDlgItem(b.pane, boxId)) subclassAnswerBox(box);
  }
  return control;
}

void buildTextRow(Builder& b, int n, int& y) {
  const RowFrame frame{0, y, y, 0, 0, 0};
  for (const RowControl& c : kTextRow) makeRowControl(b, c, {n, 1, 1}, rowControlPlace(c, frame, 0));
  y += kTextRowAdvance;
  b.session.contentWidth = kTextRowsWidth;
  b.session.contentHeight = y;
}

// The pictures of one row of a Picture quiz, shared by its three questions; each is handed
// to its label as the label is placed, and what is left is deleted with the row.
struct RowPictures {
  BitmapObject bitmap[3];
  SIZE size[3] = {};
  bool waiting[3] = {};  // laid out from the header, decoded later
  int height = 0;  // H, the tallest of the three
};

void loadRowPictures(Builder& b, int first, int rowTop, RowPictures& row) {
  row.height = 0;
  for (int j = 0; j < 3; ++j) {
    const int id = questionMediaId(first + j);
    // A column past the last question only counts toward the row's height.
    const bool past = first + j > b.quiz.questionCount;
    row.waiting[j] = (past || rowTop >= b.firstScreen) && waitingPictureSize(b.pictures, id, &row.size[j]);
    row.bitmap[j].reset(row.waiting[j] ? nullptr
                                       : loadPicture(b.pictures, id, kMediaResourceType, kPictureBox, kPictureBox,
                                                     *b.fitting));
    if (!row.waiting[j]) row.size[j] = pictureSize(row.bitmap[j].get());
    if (row.size[j].cy > row.height) row.height = row.size[j].cy;
    if (past) {
      row.bitmap[j].reset();
      row.waiting[j] = false;
    }
  }
}

bool rowHas(const RowControl& c, const Quiz& quiz, int column) {
  switch (c.when) {
    case RowWhen::Always: return true;
    case RowWhen::FirstColumnOfTwo: return column == 0 && boxesPerQuestion(quiz.answersPerQuestion) == 2;
    case RowWhen::Reveals: return hasRevealLabels(quiz.revealMode);
    case RowWhen::PictureKind: return quiz.kind == Picture;
    case RowWhen::MediaKind: return quiz.kind == Audio || quiz.kind == Video;
  }
  return false;
}

template <int N>
void makeGridControls(Builder& b, const RowControl (&table)[N], const RowFrame& frame, const RowSlot& slot,
                      int column, RowRect picture = {}) {
  for (const RowControl& c : table)
    if (rowHas(c, b.quiz, column)) makeRowControl(b, c, slot, rowControlPlace(c, frame, slot.box - 1, picture));
}

void buildGridQuestion(Builder& b, int n, int& rowTop, RowPictures& pictures) {
  Quiz& quiz = b.quiz;
  const int kind = quiz.kind;
  const int boxes = boxesPerQuestion(quiz.answersPerQuestion);
  const int c = (n - 1) % 3;
  const int x = gridColumnLeft(boxes == 2, c);
  const int rowAdvance = hasRevealLabels(quiz.revealMode) ? kGridRowAdvanceRevealing : kGridRowAdvance;

  if (kind == Picture && c == 0) loadRowPictures(b, n, rowTop, pictures);
  const int h = kind == Picture ? pictures.height : 0;
  const int above = kind == Picture ? h + kPictureGap : kind == Audio ? 0 : kVideoBand;
  const int a = rowTop + above;
  const RowFrame frame{x,
                       rowTop,
                       a,
                       kind == Picture ? x : x + kMediaButtonsWidth,
                       kind == Picture ? kGridColumnWidth : kMediaAnswerWidth,
                       h};

  const RowRect picture{0, 0, static_cast<int>(pictures.size[c].cx), static_cast<int>(pictures.size[c].cy)};
  makeGridControls(b, kGridQuestion, frame, {n, 1, boxes}, c, picture);
  for (int k = 1; k <= boxes; ++k)
    makeGridControls(b, boxes == 2 ? kGridTwoBoxes : kGridOneBox, frame, {n, k, boxes}, c);
  makeGridControls(b, kGridButtons, frame, {n, 1, boxes}, c);
  if (kind == Picture) {
    // A question solved at start shows its solved picture, which the judging of the row's
    // restored answers has already put there, as it would had it been solved during play.
    HWND label = GetDlgItem(b.pane, kPictureLabelBase + n);
    if (pictures.waiting[c] && label && !labelPicture(label)) paneState(b.pane)->waitingPictures.push_back(n);
    placeQuestionPicture(b.pane, n, pictures.bitmap[c].release());
  } else {
    HWND play = GetDlgItem(b.pane, kPlayButtonBase + n);
    HWND stop = GetDlgItem(b.pane, kStopButtonBase + n);
    if (play) SendMessageA(play, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(playIcon()));
    if (stop) SendMessageA(stop, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(stopIcon()));
  }
  if (c == 2) rowTop = a + rowAdvance;
  if (c == 0) {
    b.session.contentWidth = kGridRowsWidth;
    b.session.contentHeight = a + rowAdvance;
  }
}

BOOL onInitDialog(HWND pane, Session& session, HMODULE picturesModule) {
  Quiz& quiz = session.quiz;
  auto* state = new (std::nothrow) PaneState{&session, 0, picturesModule, {}};
  if (!state) return TRUE;
  SetWindowLongPtrA(pane, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  // A quiz made in memory (not read) is brought to the rule the reader applies.
  quiz.answersPerQuestion = answersPerQuestionFor(quiz.kind, quiz.answersPerQuestion == 2);
  session.contentWidth = 0;
  session.contentHeight = 0;
  if (quiz.kind == Audio || quiz.kind == Video) setupPaneMedia(quiz, pane);
  std::optional<FitDevices> fitting;
  // COM stays initialised while the pictures load: each JPEG goes through the picture
  // service, whose libraries COM would otherwise unload after every picture and load again
  // for the next (under Wine, three milliseconds a picture).
  std::optional<ComScope> pictureService;
  if (quiz.kind == Picture) {
    fitting.emplace();
    pictureService.emplace();
  }
  Builder b{session, quiz, pane, reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(pane, GWLP_HINSTANCE)),
            picturesModule, openProgressReader(), fitting ? &*fitting : nullptr,
            // The window opens this high, so no more of the pane shows at start: below it,
            // JPEGs may wait (a larger first showing decodes what it shows, see pane_pictures.h).
            kMainWindowHeight};
  if (quiz.kind == Text) {
    int y = kTextFirstRow;
    for (int n = 1; n <= quiz.questionCount; ++n) buildTextRow(b, n, y);
  } else if (quiz.kind == Picture || quiz.kind == Audio || quiz.kind == Video) {
    int rowTop = kGridFirstRow;
    RowPictures pictures;
    for (int n = 1; n <= quiz.questionCount; ++n) buildGridQuestion(b, n, rowTop, pictures);
  }
  session.contentWidth += boxesPerQuestion(quiz.answersPerQuestion) == 2 ? kRightMarginTwoBoxes : kRightMarginOneBox;
  closeProgressReader(b.reader);
  setScrollRanges(session, pane);
  startWaitingPictures(pane);
  return TRUE;
}

// Verdict labels are coloured by their current text, read back at every request.
INT_PTR verdictColour(const PaneState& state, HDC dc, HWND label) {
  const QuizPaint& paint = *state.session->paint;
  char text[kTextSize] = {};
  GetWindowTextA(label, text, kTextSize);
  if (std::strcmp(text, kVerdictNone) == 0) return 0;
  HBRUSH brush = paint.hint.get();
  COLORREF background = colourRef(kWrongColour);
  if (std::strcmp(text, kVerdictAnagram) == 0) {
    brush = paint.anagram.get();
  } else if (std::strcmp(text, kVerdictRight) == 0) {
    brush = paint.right.get();
    background = colourRef(kRightColour);
  } else if (std::strcmp(text, kVerdictWrong) == 0) {
    brush = paint.wrong.get();
  }
  SetBkColor(dc, background);
  return reinterpret_cast<INT_PTR>(brush);
}

INT_PTR onCtlColorStatic(HWND pane, HDC dc, HWND control) {
  const PaneState* state = paneState(pane);
  if (!state || !state->session->paint) return 0;
  const Quiz& quiz = state->session->quiz;
  const QuizPaint& paint = *state->session->paint;
  switch (rowColourOf(GetDlgCtrlID(control), quiz.questionCount, boxesPerQuestion(quiz.answersPerQuestion))) {
    case RowColour::Caption:
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, colourRef(captionColourOn(quizColour(quiz))));
      return reinterpret_cast<INT_PTR>(paint.background.get());
    case RowColour::Verdict: return verdictColour(*state, dc, control);
    case RowColour::Prompt:
      SetBkColor(dc, colourRef(kPromptColour));
      return reinterpret_cast<INT_PTR>(paint.prompt.get());
    case RowColour::None: break;
  }
  return 0;
}

// Everything the pane owns goes here, once. A close sent to the pane on its own does not
// release anything: its labels would go on painting with a deleted brush.
void onDestroy(HWND pane) {
  PaneState* state = paneState(pane);
  if (!state) return;
  SetWindowLongPtrA(pane, DWLP_USER, 0);
  Session& session = *state->session;
  const Quiz& quiz = session.quiz;
  if (quiz.kind == Picture) {
    for (int n = 1; n <= quiz.questionCount; ++n) {
      HWND label = GetDlgItem(pane, kPictureLabelBase + n);
      if (!label) continue;
      // Taken back from the label, which lets it go, and deleted here.
      BitmapObject shown(takeLabelPicture(label));
    }
  }
  if (session.pane == pane) session.pane = nullptr;
  delete state;
}

struct PaneParams {
  Session* session;
  HMODULE pictures;
};

INT_PTR CALLBACK paneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* params = reinterpret_cast<PaneParams*>(lParam);
      return onInitDialog(pane, *params->session, params->pictures);
    }
    case WM_CTLCOLORDLG: {
      const PaneState* state = paneState(pane);
      return state && state->session->paint ? reinterpret_cast<INT_PTR>(state->session->paint->background.get()) : 0;
    }
    case WM_CTLCOLORSTATIC:
      return onCtlColorStatic(pane, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SIZE: resizePane(pane); return 0;
    case WM_VSCROLL: scrollPane(pane, SB_VERT, LOWORD(wParam)); return 0;
    case WM_HSCROLL: scrollPane(pane, SB_HORZ, LOWORD(wParam)); return 0;
    case WM_MOUSEWHEEL: wheelToScroll(pane, wParam); return 0;
    case WM_TIMER: onWaitingPicturesTimer(pane, wParam); return 0;
    case WM_COMMAND: {
      if (const PaneState* state = paneState(pane)) handleMediaCommand(state->session->quiz, pane, wParam);
      return 0;
    }
    case DM_GETDEFID:
      // No default button: Enter in an answer box judges it, and the dialog navigation must
      // not also "click" the first play button (the platform would pick the first button
      // with the default look). Enter on a play or stop button that has the focus still
      // clicks that button.
      SetWindowLongPtrA(pane, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_CLOSE: return 0;
    case WM_DESTROY: onDestroy(pane); return 0;
    default: return 0;
  }
}

}  // namespace

HWND createQuestionPane(Session& session, HWND parent, HINSTANCE module, HMODULE pictures) {
  PaneParams params{&session, pictures ? pictures : GetModuleHandleA(nullptr)};
  return createDialogFromTemplate(module, kPaneTemplate, parent, paneProc, reinterpret_cast<LPARAM>(&params));
}

}  // namespace lumio
