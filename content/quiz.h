// The one quiz of the process: its texts, counts, codes, question list, the drawing
// resources the panes share and the handles of the two panes.
//
// Computing code: no windows.h here. Platform handles are held as opaque pointers; the
// Win32 shell (quiz_win32.cpp) casts them to HFONT, HBRUSH and HWND.
#pragma once

#include <cstdint>

namespace lumio {

// Texts are fixed fields of 260 single-byte characters: at most 259 plus the terminator.
constexpr int kTextSize = 260;
constexpr int kMaxTextLength = kTextSize - 1;
// 96 is the size of `codes` and of the clip file numbering.
constexpr int kMaxQuestions = 96;

using FontHandle = void*;    // HFONT
using BrushHandle = void*;   // HBRUSH
using WindowHandle = void*;  // HWND

enum QuizKind : int32_t { Text = 0, Picture = 1, Audio = 2, Video = 3 };

enum RevealMode : int32_t {
  None = 0,
  SwapPicture = 1,
  ShowText = 2,
  ShowTextAndSwapPicture = 3,
  ShowAllTextsAtEnd = 4,
};

// Every field of a Question and of a Quiz starts zero, null or empty wherever the record is
// made (on the heap, on the stack, as a member): the state initQuiz and appendQuestion build on.
struct Question {
  char firstAnswer[kTextSize] = {};
  char secondAnswer[kTextSize] = {};
  char prompt[kTextSize] = {};
  char revealText[kTextSize] = {};
  Question* previous = nullptr;
  Question* next = nullptr;
};

struct Quiz {
  int32_t contentWidth = 0;
  int32_t contentHeight = 0;
  int32_t kind = 0;               // a QuizKind; other values from the resource are kept as read
  char title[kTextSize] = {};
  char author[kTextSize] = {};
  char description[kTextSize] = {};
  char firstAnswerLabel[kTextSize] = {};
  char secondAnswerLabel[kTextSize] = {};
  int32_t questionCount = 0;
  int32_t answersPerQuestion = 0;
  char codes[kMaxQuestions][kTextSize] = {};
  int32_t revealMode = 0;         // a RevealMode; 5..255 are kept as read
  FontHandle questionFont = nullptr;
  FontHandle scoreFont = nullptr;
  FontHandle titleFont = nullptr;
  int32_t allRevealed = 0;
  WindowHandle paneWindow = nullptr;    // not owned
  uint8_t backgroundRed = 0;
  uint8_t backgroundBlue = 0;     // the colour bytes stand red, blue, green
  uint8_t backgroundGreen = 0;
  BrushHandle backgroundBrush = nullptr;
  BrushHandle wrongBrush = nullptr;
  BrushHandle anagramBrush = nullptr;
  BrushHandle hintBrush = nullptr;
  BrushHandle promptBrush = nullptr;
  WindowHandle headerWindow = nullptr;  // not owned
  Question* firstQuestion = nullptr;
  Question* lastQuestion = nullptr;
};

// Copies text into a fixed field, cutting it at kMaxTextLength characters.
void copyText(char (&field)[kTextSize], const char* text);

// The field defaults of initQuiz that need no platform object: the empty list, kind, title,
// author, counts, colour bytes and reveal state. initQuiz (Win32) adds the fonts and brushes.
void setQuizDefaults(Quiz& quiz);

// Appends a question with the three texts; revealText stays empty. An entry that can't be
// allocated is silently left out.
void appendQuestion(Quiz& quiz, const char* firstAnswer, const char* secondAnswer, const char* prompt);

// The question with 1-based number n; past the end, 0 or negative: the last entry;
// null only for an empty list.
Question* questionAt(const Quiz& quiz, int n);

// Frees every question and empties the list.
void freeQuestions(Quiz& quiz);

// Platform part (quiz_win32.cpp): defaults with fonts and brushes, on a record as its
// constructor leaves it; release of every handle the quiz owns and of its questions. Neither
// frees the record itself: its owner does (content/quiz_record.h).
void initQuiz(Quiz& quiz);
void destroyQuiz(Quiz& quiz);
// Replaces backgroundBrush by a solid brush of the three colour bytes.
void rebuildBackgroundBrush(Quiz& quiz);
// Gives the record its question font (kQuestionFontShape), made when the pane is built;
// an earlier one is released.
void createQuestionFont(Quiz& quiz);

}  // namespace lumio

namespace lumio {
// The process's one quiz, set by start-up as soon as the record is made and cleared before it
// is released (tests set their own). The windows carry their quiz themselves; this is the way
// to it for code that holds no window.
Quiz* currentQuiz();
void setCurrentQuiz(Quiz* quiz);
}  // namespace lumio
