// The quiz record's platform part: the fonts and brushes it owns.
#include <windows.h>

#include <new>

#include "content/fonts.h"
#include "content/label_colours.h"
#include "content/quiz.h"
#include "content/quiz_record.h"

namespace lumio {

namespace {

// Takes the handle by reference so the field itself becomes null: a second call on the same field
// does nothing, and no stale handle stays behind.
void deleteHandle(void*& handle) {
  if (handle) DeleteObject(static_cast<HGDIOBJ>(handle));
  handle = nullptr;
}

}  // namespace

// The caller owns the returned font and must delete it; null when CreateFontA fails.
void* createFontFrom(const FontShape& shape) {
  return CreateFontA(shape.height, 0, 0, 0, shape.weight, shape.italic, shape.underline, FALSE, 0, 0, 0, 0, 0,
                     shape.face);
}

void initQuiz(Quiz& quiz) {
  quiz.firstQuestion = nullptr;
  quiz.lastQuestion = nullptr;
  quiz.scoreFont = createFontFrom(kScoreFontShape);
  quiz.titleFont = createFontFrom(kTitleFontShape);
  // Must run before the background brush is made, which takes its colour from these defaults:
  // RGB(90, 95, 150).
  setQuizDefaults(quiz);
  quiz.backgroundBrush = CreateSolidBrush(RGB(quiz.backgroundRed, quiz.backgroundGreen, quiz.backgroundBlue));
  quiz.wrongBrush = CreateSolidBrush(RGB(255, 0, 0));
  quiz.anagramBrush = CreateSolidBrush(RGB(255, 100, 0));
  quiz.hintBrush = CreateSolidBrush(RGB(255, 203, 38));
  quiz.promptBrush = CreateSolidBrush(RGB(kPromptBackground.red, kPromptBackground.green, kPromptBackground.blue));
}

QuizRecord makeQuizRecord() {
  QuizRecord quiz(new (std::nothrow) Quiz);
  // A non-null record can still hold null fonts or brushes, because initQuiz checks none of its
  // creations.
  if (quiz) initQuiz(*quiz);
  return quiz;
}

// A brush keeps the colour it was made with, so call this after the background bytes change;
// copies of the old handle are then dead.
void rebuildBackgroundBrush(Quiz& quiz) {
  deleteHandle(quiz.backgroundBrush);
  quiz.backgroundBrush = CreateSolidBrush(RGB(quiz.backgroundRed, quiz.backgroundGreen, quiz.backgroundBlue));
}

// initQuiz doesn't make this font; deleting first lets repeated calls replace it without a leak.
void createQuestionFont(Quiz& quiz) {
  deleteHandle(quiz.questionFont);
  quiz.questionFont = createFontFrom(kQuestionFontShape);
}

// Releases what the record holds, not the record itself.
void destroyQuiz(Quiz& quiz) {
  deleteHandle(quiz.backgroundBrush);
  deleteHandle(quiz.wrongBrush);
  deleteHandle(quiz.anagramBrush);
  deleteHandle(quiz.hintBrush);
  deleteHandle(quiz.promptBrush);
  deleteHandle(quiz.titleFont);
  deleteHandle(quiz.questionFont);
  deleteHandle(quiz.scoreFont);
  freeQuestions(quiz);
}

}  // namespace lumio
