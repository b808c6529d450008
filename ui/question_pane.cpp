// Construction of the question pane and its colours. The rows are laid out once, at fixed
// content positions; scrolling (pane_scroll.cpp) moves them afterwards. Every answer box is
// filled from the progress file and judged as soon as it and its "?" label exist.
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
#include "ui/pane_grid.h"
#include "ui/pane_pictures.h"
#include "ui/pane_scroll.h"
#include "ui/pane_state.h"

namespace lumio {

namespace {

constexpr int kPictureBox = kQuestionPictureBox;
constexpr DWORD kBoxStyle = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_CENTER;
constexpr DWORD kVerdictStyle = WS_BORDER | SS_CENTER | SS_CENTERIMAGE;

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

HWND makeControl(Builder& b, const char* windowClass, const char* text, DWORD style, int id,
                 int x, int y, int width, int height) {
  return CreateWindowExA(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                         b.pane, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), b.instance, nullptr);
}

void setFont(HWND control, void* font, BOOL redraw) {
  if (control) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

void setGuiFont(HWND control) { setFont(control, GetStockObject(DEFAULT_GUI_FONT), TRUE); }

void makeNumberLabel(Builder& b, int id, int n, int x, int y, int width) {
  char text[16];
  std::snprintf(text, sizeof(text), "%d.", n);
  makeControl(b, "Static", text, SS_RIGHT, id, x, y, width, 17);
}

HWND makeAnswerBox(Builder& b, int id, int x, int y, int width) {
  std::string answer = nextLine(b.reader);
  HWND box = makeControl(b, "Edit", answer.c_str(), kBoxStyle, id, x, y, width, 20);
  setFont(box, b.session.paint->questionFont.get(), FALSE);
  return box;
}

void buildTextRow(Builder& b, int n, int& y) {
  const Question* q = questionAt(b.quiz, n);
  makeNumberLabel(b, kNumberLabelBase, n, 26, y + 2, 19);
  HWND prompt = makeControl(b, "Static", q ? q->prompt : "", WS_BORDER | SS_CENTER | SS_CENTERIMAGE,
                            kQuestionTextLabel, 50, y, kPromptBox.width, kPromptBox.height);
  setFont(prompt, b.session.paint->questionFont.get(), FALSE);
  int boxId = kAnswerBoxBase + n;
  HWND box = makeAnswerBox(b, boxId, 610, y, 170);
  makeControl(b, "Static", kVerdictNone, kVerdictStyle, verdictLabelId(boxId), 790, y, 100, 20);
  judgeAnswer(b.session, b.pane, boxId);
  subclassAnswerBox(box);
  y += 25;
  b.session.contentWidth = 880;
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

void buildGridQuestion(Builder& b, int n, int& rowTop, RowPictures& pictures) {
  Quiz& quiz = b.quiz;
  const int kind = quiz.kind;
  const bool two = boxesPerQuestion(quiz.answersPerQuestion) == 2;
  const bool reveals = hasRevealLabels(quiz.revealMode);
  const int c = (n - 1) % 3;
  const int x = (two ? 106 : 46) + kGridPitch * c;
  const int rowAdvance = reveals ? 140 : 60;

  if (kind == Picture && c == 0) loadRowPictures(b, n, rowTop, pictures);
  const int h = kind == Picture ? pictures.height : 0;
  const int above = kind == Picture ? h + 10 : kind == Audio ? 0 : kVideoBand;
  const int a = rowTop + above;
  const int boxLeft = kind == Picture ? x : x + 20;
  const int areaWidth = kind == Picture ? kGridColumnWidth : kMediaAnswerWidth;

  if (kind == Picture) {
    int w = pictures.size[c].cx, ph = pictures.size[c].cy;
    makeControl(b, "STATIC", nullptr, WS_BORDER | SS_BITMAP | SS_CENTERIMAGE, kPictureLabelBase + n,
                x + (kGridColumnWidth - w) / 2, rowTop + (h - ph) / 2, w, ph);
  }
  if (two && c == 0) {
    setGuiFont(makeControl(b, "Static", quiz.firstAnswerLabel, 0, kCaptionLabels, 4, a + 2, kCaptionBox.width,
                           kCaptionBox.height));
    setGuiFont(makeControl(b, "Static", quiz.secondAnswerLabel, 0, kCaptionLabels, 3, a + 22, kCaptionBox.width,
                           kCaptionBox.height));
  }
  makeNumberLabel(b, kNumberLabelBase + n, n, x - 28, a + 2, 27);
  if (reveals) {
    const Question* q = questionAt(quiz, n);
    HWND reveal = makeControl(b, "Static", q ? q->revealText : "", SS_CENTER, kRevealLabelBase + n,
                              x, a + 46, kRevealBox.width, kRevealBox.height);
    setGuiFont(reveal);
    if (reveal) ShowWindow(reveal, SW_HIDE);
  }
  for (int k = 1; k <= boxesPerQuestion(quiz.answersPerQuestion); ++k) {
    if (!two) {
      int boxId = kAnswerBoxBase + n;
      HWND box = makeAnswerBox(b, boxId, boxLeft, a, areaWidth);
      makeControl(b, "Static", kVerdictNone, kVerdictStyle, verdictLabelId(boxId), boxLeft, a + 19, areaWidth, 20);
      judgeAnswer(b.session, b.pane, boxId);
      subclassAnswerBox(box);
    } else {
      int boxId = answerBoxId(n, k, 2);
      int y = a + 19 * (k - 1);
      HWND box = makeAnswerBox(b, boxId, boxLeft, y, areaWidth - 59);
      setGuiFont(makeControl(b, "Static", kVerdictNone, kVerdictStyle, verdictLabelId(boxId),
                             boxLeft + areaWidth - 60, y, 60, 20));
      subclassAnswerBox(box);
      judgeAnswer(b.session, b.pane, boxId);
    }
  }
  if (kind == Picture) {
    // A question solved at start shows its solved picture, which the judging of the row's
    // restored answers has already put there, as it would had it been solved during play.
    HWND label = GetDlgItem(b.pane, kPictureLabelBase + n);
    if (pictures.waiting[c] && label && !labelPicture(label)) paneState(b.pane)->waitingPictures.push_back(n);
    placeQuestionPicture(b.pane, n, pictures.bitmap[c].release());
  } else {
    constexpr DWORD kButtonStyle = WS_TABSTOP | BS_ICON | BS_DEFPUSHBUTTON;
    HWND play = makeControl(b, "Button", "", kButtonStyle, kPlayButtonBase + n, x, a, 20, 20);
    HWND stop = makeControl(b, "Button", "", kButtonStyle, kStopButtonBase + n, x, a + 20, 20, 19);
    if (play) SendMessageA(play, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(playIcon()));
    if (stop) SendMessageA(stop, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(stopIcon()));
  }
  if (c == 2) rowTop = a + rowAdvance;
  if (c == 0) {
    b.session.contentWidth = 890;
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
    int y = 5;
    for (int n = 1; n <= quiz.questionCount; ++n) buildTextRow(b, n, y);
  } else if (quiz.kind == Picture || quiz.kind == Audio || quiz.kind == Video) {
    int rowTop = 5;
    RowPictures pictures;
    for (int n = 1; n <= quiz.questionCount; ++n) buildGridQuestion(b, n, rowTop, pictures);
  }
  session.contentWidth += boxesPerQuestion(quiz.answersPerQuestion) == 2 ? 80 : 20;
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
  const int id = GetDlgCtrlID(control);
  const int count = quiz.questionCount;
  const bool caption = (id >= kNumberLabelBase && id <= kNumberLabelBase + count) || id == kCaptionLabels ||
                       (id >= kRevealLabelBase + 1 && id <= kRevealLabelBase + count);
  if (caption) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colourRef(captionColourOn(quizColour(quiz))));
    return reinterpret_cast<INT_PTR>(paint.background.get());
  }
  if (id >= kAnswerBoxBase + kVerdictOffset + 1 &&
      id <= kAnswerBoxBase + kVerdictOffset + count * boxesPerQuestion(quiz.answersPerQuestion))
    return verdictColour(*state, dc, control);
  if (id == kQuestionTextLabel) {
    SetBkColor(dc, colourRef(kPromptColour));
    return reinterpret_cast<INT_PTR>(paint.prompt.get());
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
