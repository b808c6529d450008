#include "ui/main_window.h"

#include <new>

#include "content/label_sizes.h"
#include "content/quiz_layout.h"
#include "lumio_version.h"
#include "platform/win32_guards.h"
#include "ui/pane_scroll.h"
#include "ui/progress_save.h"
#include "ui/session.h"

namespace lumio {

namespace {

// What createMainWindow hands to the window's creation: the session is made from it.
struct SessionParts {
  Quiz* quiz;
  const QuizPaint* paint;
};

// Made at WM_NCCREATE, deleted at WM_NCDESTROY: the window's session lives as long as it.
bool attachSession(HWND window, const CREATESTRUCTA& create) {
  const auto* parts = static_cast<const SessionParts*>(create.lpCreateParams);
  if (!parts) return false;
  auto* session = new (std::nothrow) Session(*parts->quiz, parts->paint);
  if (!session) return false;
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(session));
  return true;
}

void deleteSession(HWND window) {
  delete mainSession(window);
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
}

void onCreate(HWND window) {
  RECT client = {};
  GetClientRect(window, &client);
  // One line, never wrapped: where the default GUI font is a little wider than Windows'
  // (Wine's), a wrapped label would lose its version number to the second line.
  const ChildPlace at = versionLabelAtCreation(client.bottom);
  HWND label = CreateWindowExA(0, "Static", "R\xE9" "alis\xE9 avec la version " LUMIO_VERSION_TEXT "  ",
                               WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, at.x, at.y, at.width, at.height, window,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kVersionLabel)),
                               reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)), nullptr);
  if (label) SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadIconA(nullptr, IDI_QUESTION)));
}

void onClose(HWND window) {
  // Nothing is asked; a save that cannot reach its usual place says where the answers went
  // (or that they could not be kept), and the player ends all the same: the loop stops, and
  // start-up destroys the windows in its order. No other file is deleted here: the clips of
  // a media quiz are its media part's, deleted at exit.
  if (Session* session = mainSession(window)) saveProgressAndTell(*session, window);
  PostQuitMessage(0);
}

LRESULT onCtlColorStatic(HWND window, HDC dc, HWND control) {
  const Session* session = mainSession(window);
  if (GetDlgCtrlID(control) != kVersionLabel || !session || !session->paint) return 0;
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<LRESULT>(session->paint->versionLabel.get());
}

LRESULT CALLBACK mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      if (!attachSession(window, *reinterpret_cast<CREATESTRUCTA*>(lParam))) return FALSE;
      break;
    case WM_NCDESTROY: deleteSession(window); break;
    case WM_CREATE: onCreate(window); return 0;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) layoutMainWindow(window, LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_CLOSE: onClose(window); return 0;
    case WM_CTLCOLORSTATIC:
      return onCtlColorStatic(window, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_MOUSEWHEEL:
      if (Session* session = mainSession(window))
        if (session->pane) wheelToScroll(session->pane, wParam);
      return 0;
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

bool registerMainWindowClass(HINSTANCE instance) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = mainWindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.hIconSm = LoadIconA(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_SCROLLBAR + 1));
  wc.lpszClassName = kMainWindowClass;
  return RegisterClassExA(&wc) != 0;
}

Session* mainSession(HWND window) {
  return reinterpret_cast<Session*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

HWND createMainWindow(Quiz& quiz, const QuizPaint& paint, HINSTANCE instance) {
  SessionParts parts{&quiz, &paint};
  return CreateWindowExA(0, kMainWindowClass, quiz.title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                         kMainWindowWidth, kMainWindowHeight, nullptr, nullptr, instance, &parts);
}

void centreOnDesktop(HWND window) {
  RECT d = {}, w = {};
  GetWindowRect(GetDesktopWindow(), &d);
  GetWindowRect(window, &w);
  int left = d.left + ((d.right - d.left) - (w.right - w.left)) / 2;
  int top = d.top + ((d.bottom - d.top) - (w.bottom - w.top)) / 2;
  SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void layoutMainWindow(HWND window, int w, int h) {
  const Session* session = mainSession(window);
  auto place = [](HWND child, HWND after, const ChildPlace& p, UINT flags) {
    SetWindowPos(child, after, p.x, p.y, p.width, p.height, flags | SWP_NOACTIVATE);
  };
  if (session && session->pane) place(session->pane, nullptr, panePlace(w, h), SWP_NOZORDER);
  if (session && session->header) place(session->header, nullptr, headerBarPlace(w), SWP_NOZORDER);
  if (HWND label = GetDlgItem(window, kVersionLabel)) {
    place(label, HWND_TOP, versionLabelPlace(w, h), 0);
    // Repainted once more: the window erases its own background after the move, over the
    // label, where it has no clip for its children (seen under Wine after maximising).
    InvalidateRect(label, nullptr, FALSE);
  }
}

}  // namespace lumio
