#include "ui/startup.h"

#include <cstdlib>

#include "content/loader.h"
#include "content/message.h"
#include "pictures/startup_trace.h"
#include "ui/header_bar.h"
#include "ui/main_window.h"
#include "ui/media.h"
#include "ui/question_pane.h"

namespace lumio {

namespace {

const char kWindowFailure[] = "Erreur dans la cr\xE9" "ation de la fen\xEA" "tre principale";
const char kInformationCaption[] = "Lumio information";

void reportWindowFailure() { showMessage(nullptr, kWindowFailure, kInformationCaption, kMessageIconInfo); }

// Shutdown steps 2 to 5 (step 1, the pane, is the caller's).
void releaseAll(Quiz* quiz, HWND mainWindow) {
  if (HWND header = static_cast<HWND>(quiz->headerWindow)) DestroyWindow(header);
  quiz->headerWindow = nullptr;
  stopMedia(*quiz, mainWindow);
  deleteLabelBrush();
  // A main window left alive to the end of the process must not reach the freed quiz.
  if (mainWindow && IsWindow(mainWindow)) SetWindowLongPtrA(mainWindow, GWLP_USERDATA, 0);
  setCurrentQuiz(nullptr);
  destroyQuiz(*quiz);
  std::free(quiz);
}

}  // namespace

int runMessageLoop(const Quiz& quiz) {
  MSG msg = {};
  // GetMessage answers -1 on failure: that ends the loop too, rather than spinning on it.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    HWND pane = static_cast<HWND>(quiz.paneWindow);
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
  createLabelBrush();
  auto* quiz = static_cast<Quiz*>(std::calloc(1, sizeof(Quiz)));
  if (!quiz) {
    deleteLabelBrush();
    return 0;
  }
  initQuiz(*quiz);
  setCurrentQuiz(quiz);
  loadQuiz(*quiz);
  traceStep("loaded");
  startMedia(*quiz);
  traceStep("media");

  // Without a main window there is nothing to close, and the loop would never end: say so
  // with the window failure message and shut down.
  HWND mainWindow = createMainWindow(*quiz, instance);
  if (!mainWindow) {
    reportWindowFailure();
    releaseAll(quiz, nullptr);
    return 0;
  }
  centreOnDesktop(mainWindow);
  traceStep("main-window");
  // A dialog that can't be created is left out: the player goes on without it (the score
  // rule and the layout skip a missing header, everything else a missing pane).
  HWND header = createHeaderBar(*quiz, mainWindow, instance);
  if (header) ShowWindow(header, SW_SHOWNORMAL);
  quiz->headerWindow = header;
  traceStep("header");
  HWND pane = createQuestionPane(*quiz, mainWindow, instance);
  quiz->paneWindow = pane;
  traceStep("pane");

  // The dialogs exist only now; lay them out at once rather than rely on when the platform
  // sends the main window's first size message.
  RECT client = {};
  GetClientRect(mainWindow, &client);
  layoutMainWindow(mainWindow, client.right, client.bottom);
  ShowWindow(mainWindow, SW_SHOWNORMAL);
  if (pane) {
    ShowWindow(pane, SW_SHOWNORMAL);
    SendMessageA(pane, WM_VSCROLL, SB_TOP, 0);
  }
  traceStep("shown");
  finishStartupTrace();

  int exitCode = runMessageLoop(*quiz);

  if (HWND stillThere = static_cast<HWND>(quiz->paneWindow)) DestroyWindow(stillThere);
  quiz->paneWindow = nullptr;
  releaseAll(quiz, mainWindow);
  return exitCode;
}

}  // namespace lumio
