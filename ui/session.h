// One run of the player's windows, beside the quiz's content and its paint set: the handles
// of the pane and the header, the pane's content size and the reveal state. The main window
// owns it (made at its creation, deleted when it is destroyed); the pane, the header and the
// judge reach it through their windows. Tests that judge a bare window make their own.
//
// Where the solved pictures come from and how the link opens an address are the session's
// too, so that tests point them elsewhere for one session without touching any other.
#pragma once

#include <windows.h>

#include "content/quiz.h"
#include "ui/quiz_paint.h"

namespace lumio {

struct Session {
  Session(Quiz& shown, const QuizPaint* painting) : quiz(shown), paint(painting) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Quiz& quiz;               // not owned
  const QuizPaint* paint;   // not owned; null where nothing is painted (a bare judged window)
  HWND pane = nullptr;      // destroyed by start-up, first; cleared when it goes
  HWND header = nullptr;    // destroyed by start-up, second; cleared when it goes
  int contentWidth = 0;     // the pane's content, as built
  int contentHeight = 0;
  bool allRevealed = false;  // the reveal at the end has run
  // By question number (0 unused): the solved picture has been put in place; kept for the run.
  bool pictureSwapped[kMaxQuestions + 1] = {};
  HMODULE solvedPictures = nullptr;             // IMG 10400 + n; null: the executable
  void (*openLink)(const char* address) = nullptr;  // null: the shell's "open"
};

}  // namespace lumio
