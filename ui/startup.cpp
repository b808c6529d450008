#include "ui/startup.h"

#include "content/loader.h"
#include "content/quiz_record.h"
#include "platform/message.h"
#include "platform/startup_trace.h"
#include "ui/header_bar.h"
#include "ui/main_window.h"
#include "ui/media.h"
#include "ui/question_pane.h"
#include "ui/quiz_paint.h"
#include "ui/session.h"

namespace lumio {

namespace {

const char kWindowFailure[] = "Erreur dans la cr\xE9" "ation de la fen\xEA" "tre principale";
const char kInformationCaption[] = "Lumio information";

void reportWindowFailure() { showMessage(nullptr, kWindowFailure, kInformationCaption, kMessageIconInfo); }

// Start-up steps, in the order runPlayer takes them.

// The quiz from the executable's resources, then the media player of a media quiz.
void readQuiz(Quiz& quiz) {
  loadQuiz(quiz);
  traceStep("loaded");
  startMedia(quiz);
  traceStep("media");
}

// A dialog that can't be created is left out: the player goes on without it (the score rule
// and the layout skip a missing header, everything else a missing pane).
void openHeader(Session& session, HWND mainWindow, HINSTANCE instance) {
  HWND header = createHeaderBar(session, mainWindow, instance);
  if (header) ShowWindow(header, SW_SHOWNORMAL);
  session.header = header;
  traceStep("header");
}

void openPane(Session& session, HWND mainWindow, HINSTANCE instance) {
  session.pane = createQuestionPane(session, mainWindow, instance);
  traceStep("pane");
}

// The dialogs exist only now; lay them out at once rather than rely on when the platform
// sends the main window's first size message.
void showWindows(const Session& session, HWND mainWindow) {
  RECT client = {};
  GetClientRect(mainWindow, &client);
  layoutMainWindow(mainWindow, client.right, client.bottom);
  ShowWindow(mainWindow, SW_SHOWNORMAL);
  if (HWND pane = session.pane) {
    ShowWindow(pane, SW_SHOWNORMAL);
    SendMessageA(pane, WM_VSCROLL, SB_TOP, 0);
  }
  traceStep("shown");
}

void openWindows(Session& session, HWND mainWindow, HINSTANCE instance) {
  centreOnDesktop(mainWindow);
  traceStep("main-window");
  openHeader(session, mainWindow, instance);
  openPane(session, mainWindow, instance);
  showWindows(session, mainWindow);
  finishStartupTrace();
}

}  // namespace

// Shutdown steps, in the order runPlayer takes them: the pane, the header, the main window
// (and its session with it), the media; the paint set and the record go last, as their
// owners leave runPlayer.
void closeWindows(HWND mainWindow) {
  if (Session* session = mainSession(mainWindow)) {
    if (session->pane) DestroyWindow(session->pane);
    session->pane = nullptr;
    if (session->header) DestroyWindow(session->header);
    session->header = nullptr;
  }
  DestroyWindow(mainWindow);
}

int runMessageLoop(const Session& session) {
  MSG msg = {};
  // GetMessage answers -1 on failure: that ends the loop too, rather than spinning on it.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    HWND pane = session.pane;
    if (pane && IsDialogMessageA(pane, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

int runPlayer(HINSTANCE instance) {
  startStartupTrace();
  if (!registerMainWindowClass(instance)) {
    reportWindowFailure();
    return 0;
  }
  QuizRecord quiz = makeQuizRecord();
  if (!quiz) return 0;
  readQuiz(*quiz);
  const QuizPaint paint(*quiz);
  // Without a main window there is nothing to close, and the loop would never end: say so
  // with the window failure message and shut down.
  HWND mainWindow = createMainWindow(*quiz, paint, instance);
  if (!mainWindow) {
    reportWindowFailure();
    stopMedia(*quiz);
    return 0;
  }
  Session& session = *mainSession(mainWindow);
  openWindows(session, mainWindow, instance);

  const int exitCode = runMessageLoop(session);

  closeWindows(mainWindow);
  stopMedia(*quiz);
  return exitCode;
}

}  // namespace lumio
