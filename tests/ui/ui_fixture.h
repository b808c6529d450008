// What the window tests share: a quiz filled in memory, the player's windows opened on it
// as start-up opens them (without the message loop), and small readers of the controls.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/quiz.h"
#include "content/quiz_record.h"
#include "ui/quiz_paint.h"
#include "ui/session.h"
#include "tests/support/message_recorder.h"
#include "tests/support/window_ledger.h"

namespace lumio::testing {

// A Quiz record with the record's defaults and a few texts of a test's quiz.
class TestQuiz {
 public:
  TestQuiz(int kind, int answersPerQuestion = 1);
  ~TestQuiz();
  TestQuiz(const TestQuiz&) = delete;
  TestQuiz& operator=(const TestQuiz&) = delete;

  Quiz& operator*() { return *quiz_; }
  Quiz* operator->() { return quiz_.get(); }
  // Appends a question and counts it in questionCount.
  void add(const char* firstAnswer, const char* prompt = "", const char* secondAnswer = "");

 private:
  QuizRecord quiz_;
};

// The main window, header bar and pane on a quiz, shown, with SB_TOP sent to the pane; the
// paint set made from the quiz as it stands when they open, and the main window's session.
struct PlayerWindows {
  HWND main = nullptr;
  HWND header = nullptr;
  HWND pane = nullptr;
  std::unique_ptr<QuizPaint> paint;
  Session* session = nullptr;  // the main window's
};
// Handles what the opening queued (painting, the idle steps) before it returns, unless
// `settle` is false: then the windows are as the first message after the start finds them.
PlayerWindows openPlayerWindows(Quiz& quiz, HMODULE pictures = nullptr, bool settle = true);
// Closes them as the player's shutdown does, then lets the paint set go.
void closePlayerWindows(PlayerWindows& windows);

// Checks what a ledger saw over a whole run of the player's windows: one main window and its
// two dialogs (the header and the pane), each destroyed once, and every control of theirs
// destroyed too.
void expectEveryWindowEndedOnce(const WindowLedger& ledger);
// The whole player on this program's own resources, under a ledger: it exits with 0 and every
// window of the run ends once.
void runPlayerCountingWindows();

// The player's main window (class WindowsApp) of this process, or null: other test programs
// of the same Wine session may have theirs open on the same desktop.
HWND ourMainWindow();

// Handles the messages waiting for this thread (a WM_QUIT is dropped).
void pump();

std::string textOf(HWND parent, int id);
// A control's rectangle in its parent's client coordinates.
RECT placeOf(HWND control);
RECT placeOf(HWND parent, int id);
// Every child of `parent` with identifier `id`, in creation order.
std::vector<HWND> childrenWithId(HWND parent, int id);
int scrollPos(HWND pane, int bar = SB_VERT);
SCROLLINFO scrollInfo(HWND pane, int bar = SB_VERT);
// Resizes the pane so that its client area is `width` x `height`.
void setPaneClientSize(HWND pane, int width, int height);
// Types `text` into a box as character messages.
void typeInto(HWND box, const std::string& text);

// A 24-bit BMP file of the given size, for IMG fixture resources.
std::vector<uint8_t> bmpFile(int width, int height);

// The progress file of this test program, read whole; empty when missing.
std::string readProgressFile();
void removeProgressFile();
void writeProgressFile(const std::string& bytes);

}  // namespace lumio::testing
