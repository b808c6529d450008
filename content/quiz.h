// The quiz's content: its texts, counts, codes, kind, colour bytes, reveal mode and question
// list. Nothing of a window: the fonts and brushes the windows paint with are the player's
// paint set (ui/quiz_paint.h), the window handles, content size and reveal state its
// session (ui/session.h).
//
// Computing code: no windows.h here.
#pragma once

#include <cstdint>

namespace lumio {

// Texts are fixed fields of 260 single-byte characters: at most 259 plus the terminator.
constexpr int kTextSize = 260;
constexpr int kMaxTextLength = kTextSize - 1;
// 96 is the size of `codes` and of the clip file numbering.
constexpr int kMaxQuestions = 96;

enum QuizKind : int32_t { Text = 0, Picture = 1, Audio = 2, Video = 3 };

enum RevealMode : int32_t {
  None = 0,
  SwapPicture = 1,
  ShowText = 2,
  ShowTextAndSwapPicture = 3,
  ShowAllTextsAtEnd = 4,
};

// Every field of a Question and of a Quiz starts zero, null or empty wherever the record is
// made (on the heap, on the stack, as a member): the state setQuizDefaults and appendQuestion
// build on.
struct Question {
  char firstAnswer[kTextSize] = {};
  char secondAnswer[kTextSize] = {};
  char prompt[kTextSize] = {};
  char revealText[kTextSize] = {};
  Question* previous = nullptr;
  Question* next = nullptr;
};

struct Quiz {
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
  uint8_t backgroundRed = 0;
  uint8_t backgroundBlue = 0;     // the colour bytes stand red, blue, green
  uint8_t backgroundGreen = 0;
  Question* firstQuestion = nullptr;
  Question* lastQuestion = nullptr;
};

// Copies text into a fixed field, cutting it at kMaxTextLength characters.
void copyText(char (&field)[kTextSize], const char* text);

// The record's defaults: the empty list, kind, title, author, counts, colour bytes and
// reveal mode.
void setQuizDefaults(Quiz& quiz);

// Appends a question with the three texts; revealText stays empty. An entry that can't be
// allocated is silently left out.
void appendQuestion(Quiz& quiz, const char* firstAnswer, const char* secondAnswer, const char* prompt);

// The question with 1-based number n; past the end, 0 or negative: the last entry;
// null only for an empty list.
Question* questionAt(const Quiz& quiz, int n);

// Frees every question and empties the list.
void freeQuestions(Quiz& quiz);

}  // namespace lumio
