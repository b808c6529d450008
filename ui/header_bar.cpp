// The header bar's dialog procedure. Every control is created in code when the dialog
// initialises; the main window gives the bar its place and width, and the controls on the
// right follow the right edge. The score label and code box are written by the score rule.
#include "ui/header_bar.h"

#include <shellapi.h>

#include <cstdio>
#include <new>

#include "content/label_sizes.h"
#include "content/quiz_layout.h"
#include "lumio_version.h"
#include "platform/dialog_template.h"
#include "platform/fonts.h"
#include "platform/win32_guards.h"
#include "ui/progress_save.h"

namespace lumio {

namespace {

// Owned by the header: the link font, released when it is destroyed. Its brush and the other
// fonts are the paint set's.
struct HeaderState {
  explicit HeaderState(Session& shown) : session(&shown) {}
  Session* session;  // not owned: the main window's
  FontObject linkFont;
  HBRUSH brush() const { return session->paint ? session->paint->header.get() : nullptr; }
};

enum class FontKind { None, Gui, Link, Title, Score };

struct Box {
  int x, y, width, height;
};

// How a control follows the header's width: not at all (it keeps its creation place), by its
// right edge (placed `fromRight` left of the header's right edge), or by its width (the
// description, as wide as descriptionWidth gives).
enum class Follow { None, RightEdge, Width };

struct ControlRow {
  int id;
  const char* windowClass;
  DWORD style;
  Box created;
  FontKind font;
  Follow follow;
  Box laid;  // RightEdge: x is the distance from the right edge; Width: the width is computed
};

// The header's one layout table, in creation order: what creation and the layout both read.
const ControlRow kControls[] = {
    {kLinkLabel, "Static", SS_NOTIFY, {736, 5, 115, 18}, FontKind::Link, Follow::RightEdge, {134, 0, 115, 18}},
    {kByLabel, "Static", 0, {736, 25, 27, 18}, FontKind::Gui, Follow::RightEdge, {134, 25, 26, 18}},
    {kAuthorLabel, "Static", 0, {763, 25, 85, kAuthorBox.height}, FontKind::Gui, Follow::RightEdge,
     {107, 25, kAuthorBox.width, kAuthorBox.height}},
    {kSaveButton, "button", BS_PUSHBUTTON, {666, 25, 55, 18}, FontKind::Gui, Follow::RightEdge, {204, 25, 55, 18}},
    {kDescriptionLabel, "Static", 0, {110, 19, 490, 27}, FontKind::Gui, Follow::Width,
     {110, 19, 0, kDescriptionHeight}},
    {kTitleLabel, "Static", 0, {110, 3, kTitleBox.width, kTitleBox.height}, FontKind::Title, Follow::None, {}},
    {kCodeCaption, "Static", 0, {7, 29, 36, 15}, FontKind::Gui, Follow::None, {}},
    {kScoreLabel, "Static", SS_CENTER, {10, 1, 80, 20}, FontKind::Score, Follow::None, {}},
    {kCodeBox, "edit", ES_READONLY, {44, 29, kCodeBoxSize.width, kCodeBoxSize.height}, FontKind::Gui, Follow::None,
     {}},
    {kScoreRule, "Static", WS_BORDER, {0, 26, 100, 1}, FontKind::None, Follow::None, {}},
    {kScoreBlockRule, "Static", WS_BORDER, {100, 0, 1, 50}, FontKind::None, Follow::None, {}},
    {kAuthorBlockRule, "Static", WS_BORDER, {730, 0, 1, 50}, FontKind::None, Follow::RightEdge, {145, 0, 1, 50}},
};

void openWithShell(const char* address) {
  ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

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

// The link's font is sized by its label: a character height of three quarters of the label's
// client height, weight 400, underlined, the default face.
constexpr FontShape linkFontShape(int labelHeight) { return {-(labelHeight * 3 / 4), 400, false, true, ""}; }

HFONT makeLinkFont(HWND link) {
  RECT client = {};
  GetClientRect(link, &client);
  return static_cast<HFONT>(createFontFrom(linkFontShape(client.bottom - client.top)));
}

BOOL onInitDialog(HWND header, Session& session) {
  const Quiz& quiz = session.quiz;
  auto* state = new (std::nothrow) HeaderState(session);
  if (!state) return TRUE;
  SetWindowLongPtrA(header, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(header, GWLP_HINSTANCE));
  HGDIOBJ guiFont = GetStockObject(DEFAULT_GUI_FONT);
  for (const ControlRow& c : kControls) {
    char score[32];
    HWND control = CreateWindowExA(0, c.windowClass, controlText(quiz, c.id, score),
                                   WS_CHILD | WS_VISIBLE | c.style, c.created.x, c.created.y, c.created.width,
                                   c.created.height,
                                   header, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)),
                                   module, nullptr);
    if (!control) continue;
    switch (c.font) {
      case FontKind::Gui: SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(guiFont), TRUE); break;
      case FontKind::Title:
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(session.paint->titleFont.get()), TRUE);
        break;
      case FontKind::Score:
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(session.paint->scoreFont.get()), TRUE);
        break;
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
  return TRUE;
}

void onCommand(HWND header, WPARAM command) {
  // The whole parameter is compared: a double click on the link (STN_DBLCLK) is not a click.
  HeaderState* state = headerState(header);
  if (command == kLinkLabel && state) {
    (state->session->openLink ? state->session->openLink : openWithShell)(makerUrl());
  } else if (command == kSaveButton && state) {
    saveProgressAndTell(*state->session, GetParent(header));
  }
}

INT_PTR onCtlColorStatic(HWND header, HDC dc, HWND control) {
  HeaderState* state = headerState(header);
  int id = GetDlgCtrlID(control);
  if (!state || id < kHeaderColouredFirst || id > kHeaderColouredLast) return 0;
  SetBkMode(dc, TRANSPARENT);
  if (id == kLinkLabel) SetTextColor(dc, colourRef(kLinkColour));
  return reinterpret_cast<INT_PTR>(state->brush());
}

void onDestroy(HWND header) {
  HeaderState* state = headerState(header);
  if (!state) return;
  SetWindowLongPtrA(header, DWLP_USER, 0);
  // The link label is detached from its font before the font goes.
  SendDlgItemMessageA(header, kLinkLabel, WM_SETFONT, 0, FALSE);
  state->linkFont.reset();
  if (state->session->header == header) state->session->header = nullptr;
  delete state;
}

INT_PTR CALLBACK headerProc(HWND header, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return onInitDialog(header, *reinterpret_cast<Session*>(lParam));
    case WM_SIZE: layoutHeaderBar(header, LOWORD(lParam)); return 0;
    case WM_COMMAND: onCommand(header, wParam); return 0;
    case WM_CTLCOLORDLG: {
      HeaderState* state = headerState(header);
      return state ? reinterpret_cast<INT_PTR>(state->brush()) : 0;
    }
    case WM_CTLCOLORSTATIC:
      return onCtlColorStatic(header, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DESTROY: onDestroy(header); return 0;
    default: return 0;
  }
}

}  // namespace

const char* makerUrl() { return LUMIO_MAKER_URL; }

void layoutHeaderBar(HWND header, int w) {
  // A header 324 pixels wide or less leaves the description no width at all (0, not negative).
  for (const ControlRow& c : kControls) {
    if (c.follow == Follow::None) continue;
    HWND control = GetDlgItem(header, c.id);
    if (!control) continue;
    const int x = c.follow == Follow::RightEdge ? w - c.laid.x : c.laid.x;
    const int width = c.follow == Follow::Width ? descriptionWidth(w) : c.laid.width;
    SetWindowPos(control, HWND_TOP, x, c.laid.y, width, c.laid.height, SWP_NOACTIVATE);
    // Repainted too: without it, Wine paints the link and "Par :" at their new place before
    // the header erases its own background over them, and they vanish.
    InvalidateRect(control, nullptr, FALSE);
  }
}

HWND createHeaderBar(Session& session, HWND parent, HINSTANCE module) {
  return createDialogFromTemplate(module, kHeaderTemplate, parent, headerProc, reinterpret_cast<LPARAM>(&session));
}

}  // namespace lumio
