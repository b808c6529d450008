#include "ui/startup.h"

#include "content/loader.h"
#include "content/quiz_record.h"
#include "platform/message.h"
#include "platform/startup_trace.h"
#include "ui/header_bar.h"
#include "ui/main_window.h"
#include "ui/media.h"
#include "ui/question_pane.h"

namespace lumio {

namespace {

const char kWindowFailure[] = "Erreur dans la cr\xE9" "ation de la fen\xEA" "tre principale";
const char kInformationCaption[] = "Lumio information";

void reportWindowFailure() { showMessage(nullptr, kWindowFailure, kInformationCaption, kMessageIconInfo); }

// Start-up steps, in the order runPlayer takes them.

// The quiz record with initQuiz's defaults, made the current quiz. Null when there is no
// memory for it.
QuizRecord makeRecord() {
  QuizRecord quiz = makeQuizRecord();
  if (quiz) setCurrentQuiz(quiz.get());
  return quiz;
}

// The quiz from the executable's resources, then the media player of a media quiz.
void readQuiz(Quiz& quiz) {
  loadQuiz(quiz);
  traceStep("loaded");
  startMedia(quiz);
  traceStep("media");
}

// A dialog that can't be created is left out: the player goes on without it (the score rule
// and the layout skip a missing header, everything else a missing pane).
void openHeader(Quiz& quiz, HWND mainWindow, HINSTANCE instance) {
  HWND header = createHeaderBar(quiz, mainWindow, instance);
  if (header) ShowWindow(header, SW_SHOWNORMAL);
  quiz.headerWindow = header;
  traceStep("header");
}

void openPane(Quiz& quiz, HWND mainWindow, HINSTANCE instance) {
  quiz.paneWindow = createQuestionPane(quiz, mainWindow, instance);
  traceStep("pane");
}

// The dialogs exist only now; lay them out at once rather than rely on when the platform
// sends the main window's first size message.
void showWindows(const Quiz& quiz, HWND mainWindow) {
  RECT client = {};
  GetClientRect(mainWindow, &client);
  layoutMainWindow(mainWindow, client.right, client.bottom);
  ShowWindow(mainWindow, SW_SHOWNORMAL);
  if (HWND pane = static_cast<HWND>(quiz.paneWindow)) {
    ShowWindow(pane, SW_SHOWNORMAL);
    SendMessageA(pane, WM_VSCROLL, SB_TOP, 0);
  }
  traceStep("shown");
}

void openWindows(Quiz& quiz, HWND mainWindow, HINSTANCE instance) {
  centreOnDesktop(mainWindow);
  traceStep("main-window");
  openHeader(quiz, mainWindow, instance);
  openPane(quiz, mainWindow, instance);
  showWindows(quiz, mainWindow);
  finishStartupTrace();
}

// Shutdown steps, in the order runPlayer takes them.

// The pane goes first, as soon as the loop ends.
void closePane(Quiz& quiz) {
  if (HWND pane = static_cast<HWND>(quiz.paneWindow)) DestroyWindow(pane);
  quiz.paneWindow = nullptr;
}

void closeHeader(Quiz& quiz) {
  if (HWND header = static_cast<HWND>(quiz.headerWindow)) DestroyWindow(header);
  quiz.headerWindow = nullptr;
}

void releaseRecord(QuizRecord& quiz, HWND mainWindow) {
  // A main window left alive to the end of the process must not reach the freed quiz.
  if (mainWindow && IsWindow(mainWindow)) SetWindowLongPtrA(mainWindow, GWLP_USERDATA, 0);
  setCurrentQuiz(nullptr);
  quiz.reset();
}

// Everything after the pane: the header, the media (stopMedia destroys the main window of a
// media quiz), the label brush, the record.
void shutDown(QuizRecord& quiz, HWND mainWindow) {
  closeHeader(*quiz);
  stopMedia(*quiz, mainWindow);
  deleteLabelBrush();
  releaseRecord(quiz, mainWindow);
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
  QuizRecord quiz = makeRecord();
  if (!quiz) {
    deleteLabelBrush();
    return 0;
  }
  readQuiz(*quiz);
  // Without a main window there is nothing to close, and the loop would never end: say so
  // with the window failure message and shut down.
  HWND mainWindow = createMainWindow(*quiz, instance);
  if (!mainWindow) {
    reportWindowFailure();
    shutDown(quiz, nullptr);
    return 0;
  }
  openWindows(*quiz, mainWindow, instance);

  const int exitCode = runMessageLoop(*quiz);

  closePane(*quiz);
  shutDown(quiz, mainWindow);
  return exitCode;
}

}  // namespace lumio
