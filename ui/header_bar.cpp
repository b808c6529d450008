// The header bar's dialog procedure. Every control is created in code when the dialog
// initialises; the main window gives the bar its place and width, and the controls on the
// right follow the right edge. The score label and code box are written by the score rule.
#include "ui/header_bar.h"

#include <shellapi.h>

#include <cstdio>
#include <new>

#include "content/label_colours.h"
#include "content/quiz_layout.h"
#include "content/win32_guards.h"
#include "ui/dialog_template.h"
#include "ui/label_sizes.h"
#include "ui/progress_save.h"

#ifndef LUMIO_MAKER_URL
#define LUMIO_MAKER_URL "http://lumio.test"
#endif

namespace lumio {

namespace {

const COLORREF kHeaderColour = RGB(kHeaderBackground.red, kHeaderBackground.green, kHeaderBackground.blue);
const COLORREF kLinkColour = RGB(kHeaderLinkText.red, kHeaderLinkText.green, kHeaderLinkText.blue);

// Owned by the header: its brush and the link font, both released when it is destroyed.
struct HeaderState {
  explicit HeaderState(Quiz& shown) : quiz(&shown) {}
  Quiz* quiz;  // not owned
  BrushObject brush;
  FontObject linkFont;
};

enum class FontKind { None, Gui, Link, Title, Score };

struct ControlRow {
  int id;
  const char* windowClass;
  DWORD style;
  int x, y, width, height;
  FontKind font;
};

// In creation order.
const ControlRow kControls[] = {
    {kLinkLabel, "Static", SS_NOTIFY, 736, 5, 115, 18, FontKind::Link},
    {kByLabel, "Static", 0, 736, 25, 27, 18, FontKind::Gui},
    {kAuthorLabel, "Static", 0, 763, 25, 85, kAuthorBox.height, FontKind::Gui},
    {kSaveButton, "button", BS_PUSHBUTTON, 666, 25, 55, 18, FontKind::Gui},
    {kDescriptionLabel, "Static", 0, 110, 19, 490, 27, FontKind::Gui},
    {kTitleLabel, "Static", 0, 110, 3, kTitleBox.width, kTitleBox.height, FontKind::Title},
    {kCodeCaption, "Static", 0, 7, 29, 36, 15, FontKind::Gui},
    {kScoreLabel, "Static", SS_CENTER, 10, 1, 80, 20, FontKind::Score},
    {kCodeBox, "edit", ES_READONLY, 44, 29, kCodeBoxSize.width, kCodeBoxSize.height, FontKind::Gui},
    {kScoreRule, "Static", WS_BORDER, 0, 26, 100, 1, FontKind::None},
    {kScoreBlockRule, "Static", WS_BORDER, 100, 0, 1, 50, FontKind::None},
    {kAuthorBlockRule, "Static", WS_BORDER, 730, 0, 1, 50, FontKind::None},
};

void openWithShell(const char* address) {
  ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

// One for the process by design: how the link of any header opens an address (tests install a
// recorder before the header exists).
LinkOpener linkOpener = openWithShell;

HeaderState* headerState(HWND header) {
  return reinterpret_cast<HeaderState*>(GetWindowLongPtrA(header, DWLP_USER));
}

const char* controlText(const Quiz& quiz, int id, char (&score)[32]) {
  switch (id) {
    case kLinkLabel: return makerUrl();
    case kByLabel: return "Par :";
    case kAuthorLabel: return quiz.author;
    case kSaveButton: return "Sauver";
    case kDescriptionLabel: return quiz.description;
    case kTitleLabel: return quiz.title;
    case kCodeCaption: return " Code :";
    case kScoreLabel:
      std::snprintf(score, sizeof(score), " 0 / %d", static_cast<int>(quiz.questionCount));
      return score;
    default: return "";
  }
}

// Height -(h * 3 / 4) from the label's client height, weight 400, underlined, default face.
HFONT makeLinkFont(HWND link) {
  RECT client = {};
  GetClientRect(link, &client);
  int h = client.bottom - client.top;
  return CreateFontA(-(h * 3 / 4), 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, 0, 0, 0, 0, 0, "");
}

BOOL onInitDialog(HWND header, Quiz& quiz) {
  auto* state = new (std::nothrow) HeaderState(quiz);
  if (!state) return TRUE;
  SetWindowLongPtrA(header, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(header, GWLP_HINSTANCE));
  HGDIOBJ guiFont = GetStockObject(DEFAULT_GUI_FONT);
  for (const ControlRow& c : kControls) {
    char score[32];
    HWND control = CreateWindowExA(0, c.windowClass, controlText(quiz, c.id, score),
                                   WS_CHILD | WS_VISIBLE | c.style, c.x, c.y, c.width, c.height,
                                   header, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)),
                                   module, nullptr);
    if (!control) continue;
    switch (c.font) {
      case FontKind::Gui: SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(guiFont), TRUE); break;
      case FontKind::Title: SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(quiz.titleFont), TRUE); break;
      case FontKind::Score: SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(quiz.scoreFont), TRUE); break;
      case FontKind::Link:
        state->linkFont.reset(makeLinkFont(control));
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(state->linkFont.get()), FALSE);
        // The hand becomes the cursor of the whole static class; only the link reports
        // clicks, every other static lets the mouse through, so it shows over the link alone.
        // A module without the cursor keeps the arrow rather than installing no cursor.
        if (HCURSOR hand = LoadCursorA(module, MAKEINTRESOURCEA(kLinkCursor)))
          SetClassLongPtrA(control, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(hand));
        break;
      case FontKind::None: break;
    }
  }
  state->brush.reset(CreateSolidBrush(kHeaderColour));
  return TRUE;
}

void onCommand(HWND header, WPARAM command) {
  // The whole parameter is compared: a double click on the link (STN_DBLCLK) is not a click.
  HeaderState* state = headerState(header);
  if (command == kLinkLabel) {
    linkOpener(makerUrl());
  } else if (command == kSaveButton && state) {
    saveProgressAndTell(*state->quiz, GetParent(header));
  }
}

INT_PTR onCtlColorStatic(HWND header, HDC dc, HWND control) {
  HeaderState* state = headerState(header);
  int id = GetDlgCtrlID(control);
  if (!state || id < kHeaderColouredFirst || id > kHeaderColouredLast) return 0;
  SetBkMode(dc, TRANSPARENT);
  if (id == kLinkLabel) SetTextColor(dc, kLinkColour);
  return reinterpret_cast<INT_PTR>(state->brush.get());
}

void onDestroy(HWND header) {
  HeaderState* state = headerState(header);
  if (!state) return;
  SetWindowLongPtrA(header, DWLP_USER, 0);
  // The link label is detached from its font before the font goes.
  SendDlgItemMessageA(header, kLinkLabel, WM_SETFONT, 0, FALSE);
  state->linkFont.reset();
  state->brush.reset();
  if (state->quiz->headerWindow == header) state->quiz->headerWindow = nullptr;
  delete state;
}

INT_PTR CALLBACK headerProc(HWND header, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return onInitDialog(header, *reinterpret_cast<Quiz*>(lParam));
    case WM_SIZE: layoutHeaderBar(header, LOWORD(lParam)); return 0;
    case WM_COMMAND: onCommand(header, wParam); return 0;
    case WM_CTLCOLORDLG: {
      HeaderState* state = headerState(header);
      return state ? reinterpret_cast<INT_PTR>(state->brush.get()) : 0;
    }
    case WM_CTLCOLORSTATIC:
      return onCtlColorStatic(header, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DESTROY: onDestroy(header); return 0;
    default: return 0;
  }
}

struct Placement {
  int id;
  int x, y, width, height;
  bool repaint;
};

}  // namespace

const char* makerUrl() { return LUMIO_MAKER_URL; }

LinkOpener setLinkOpener(LinkOpener opener) {
  LinkOpener previous = linkOpener;
  linkOpener = opener ? opener : openWithShell;
  return previous;
}

void layoutHeaderBar(HWND header, int w) {
  // Title, score, code box and the left rules keep their creation places. A header 324
  // pixels wide or less leaves the description no width at all (0, not negative).
  const Placement placements[] = {
      // The link and "Par :" are repainted too: without it, Wine paints them at their new
      // place before the header erases its own background over them, and they vanish.
      {kLinkLabel, w - 134, 0, 115, 18, true},
      {kByLabel, w - 134, 25, 26, 18, true},
      {kAuthorLabel, w - 107, 25, kAuthorBox.width, kAuthorBox.height, true},
      {kSaveButton, w - 204, 25, 55, 18, true},
      {kDescriptionLabel, 110, 19, descriptionWidth(w), kDescriptionHeight, true},
      {kAuthorBlockRule, w - 145, 0, 1, 50, true},
  };
  for (const Placement& p : placements) {
    HWND control = GetDlgItem(header, p.id);
    if (!control) continue;
    SetWindowPos(control, HWND_TOP, p.x, p.y, p.width, p.height, SWP_NOACTIVATE);
    if (p.repaint) InvalidateRect(control, nullptr, FALSE);
  }
}

HWND createHeaderBar(Quiz& quiz, HWND parent, HINSTANCE module) {
  return createDialogFromTemplate(module, kHeaderTemplate, parent, headerProc, reinterpret_cast<LPARAM>(&quiz));
}

}  // namespace lumio
