// Reading the unpacked quiz content (PATCH 104) and code lines (PATCH 105) into the Quiz.
//
// The layout has no lengths: texts end at '|', code lines at CR. Every read here goes
// through one cursor that stops at the end of the data, and every copy into a Quiz field
// stops at the field's 259 characters, so damaged or hostile data can shorten or empty
// the quiz but never make a read or a write leave its buffer.
#include "content/quiz_reader.h"

#include <cstring>

#include "content/quiz_layout.h"

namespace lumio {

namespace {

constexpr uint8_t kTextEnd = '|';
constexpr uint8_t kLineEnd = 0x0D;

// The single read position over the unpacked bytes.
struct Cursor {
  const uint8_t* data;  // unpacked bytes
  size_t size;          // their count
  size_t pos;           // next byte to read

  bool atEnd() const { return pos >= size; }

  // A byte, or false (and nothing moved) at the end of the data.
  bool readByte(uint8_t* value) {
    if (atEnd()) return false;
    *value = data[pos++];
    return true;
  }

  // The bytes up to `end` (consumed with them) into field, or null to skip them.
  // Decisions for damaged data, made here for texts and code lines alike:
  //  - a missing end byte: the text runs to the end of the data;
  //  - a text read at the end of the data is empty;
  //  - more than 259 characters: the first 259 are kept, the rest is skipped up to the end
  //    byte, so the next text starts where the layout says.
  void readUntil(uint8_t end, char (*field)[kTextSize]) {
    size_t kept = 0;
    while (!atEnd()) {
      uint8_t c = data[pos++];
      if (c == end) break;
      if (field && kept < static_cast<size_t>(kMaxTextLength)) (*field)[kept++] = static_cast<char>(c);
    }
    if (field) (*field)[kept] = '\0';
  }

  void readText(char (*field)[kTextSize]) { readUntil(kTextEnd, field); }
};

// The reveal texts of questions 1..count; mode 3 carries a second text per question that the
// player skips. Texts of questions past the kept ones are read and dropped.
void readRevealTexts(Quiz& quiz, Cursor& in, int count, int mode, int kept) {
  Question* q = quiz.firstQuestion;
  for (int n = 1; n <= count; ++n) {
    // questionAt(n) walks the list; following `next` gives the same entries in one pass.
    char (*field)[kTextSize] = n <= kept && q ? &q->revealText : nullptr;
    in.readText(field);
    if (carriesSecondRevealTexts(mode)) in.readText(nullptr);
    if (q && n <= kept && q->next) q = q->next;
  }
}

}  // namespace

bool readQuizContent(Quiz& quiz, const uint8_t* data, size_t size) {
  Cursor in{data, data ? size : 0, 0};
  freeQuestions(quiz);  // the list is replaced, never added to

  // Header: byte 0 is not read. A header cut short reads as a quiz without questions; the
  // kind and the answers per question keep their values unless their byte is present.
  uint8_t ignored = 0, kindByte = 0, countByte = 0, answersByte = 0;
  in.readByte(&ignored);
  if (in.readByte(&kindByte)) quiz.kind = static_cast<int32_t>(kindByte) - 1;
  bool haveCount = in.readByte(&countByte);
  bool haveAnswers = in.readByte(&answersByte);
  int announced = haveCount ? countByte : 0;
  int answersRead = haveAnswers ? answersByte : 1;

  in.readText(&quiz.title);
  in.readText(&quiz.author);
  in.readText(&quiz.description);
  in.readText(&quiz.firstAnswerLabel);
  in.readText(&quiz.secondAnswerLabel);

  // More than 96 questions don't fit codes and the clip numbering: every group is still
  // read so that what follows stays in step, only the first 96 are kept.
  int kept = announced < kMaxQuestions ? announced : kMaxQuestions;
  // Any value other than 2 is laid out with one answer per question.
  bool twoAnswers = answersRead == 2;
  for (int n = 1; n <= announced; ++n) {
    Question scratch;
    scratch.secondAnswer[0] = '\0';
    in.readText(&scratch.firstAnswer);
    if (twoAnswers) in.readText(&scratch.secondAnswer);
    in.readText(&scratch.prompt);
    if (n <= kept) appendQuestion(quiz, scratch.firstAnswer, scratch.secondAnswer, scratch.prompt);
  }
  quiz.questionCount = kept;

  // Values other than 1 and 2 are taken as 1.
  quiz.answersPerQuestion = answersPerQuestionFor(quiz.kind, twoAnswers);

  // Data ending before the mode byte: no reveal.
  uint8_t mode = 0;
  quiz.revealMode = in.readByte(&mode) ? static_cast<int32_t>(mode) : static_cast<int32_t>(None);
  if (carriesRevealTexts(quiz.revealMode))
    readRevealTexts(quiz, in, announced, quiz.revealMode, kept);

  // Fewer than three colour bytes left: the colour stays as it was.
  if (in.size - in.pos < 3) return false;
  in.readByte(&quiz.backgroundRed);
  in.readByte(&quiz.backgroundGreen);
  in.readByte(&quiz.backgroundBlue);
  return true;
}

void readCodeLines(Quiz& quiz, const uint8_t* data, size_t size) {
  Cursor in{data, data ? size : 0, 0};
  int count = quiz.questionCount;
  if (count < 0) count = 0;
  if (count > kMaxQuestions) count = kMaxQuestions;  // only 96 codes exist
  for (int k = 1; k <= count; ++k) {
    // A line is the bytes up to CR (cut at 259 characters, the rest skipped), then one more
    // byte (the LF). Data ending early: the line runs to the end, later lines are empty.
    in.readUntil(kLineEnd, &quiz.codes[k - 1]);
    uint8_t lineFeed = 0;
    in.readByte(&lineFeed);
  }
}

void installFallbackQuiz(Quiz& quiz) {
  freeQuestions(quiz);
  copyText(quiz.title, "Nom du lumio");
  copyText(quiz.author, "Createur lumio");
  copyText(quiz.description, "Explications du lumio");
  copyText(quiz.firstAnswerLabel, "TEST");
  copyText(quiz.secondAnswerLabel, "TEST");
  quiz.questionCount = 7;  // announces 7, holds 2: questionAt gives the second for 2..7
  quiz.answersPerQuestion = 1;
  quiz.revealMode = ShowTextAndSwapPicture;
  quiz.kind = Picture;
  quiz.backgroundRed = 53;
  quiz.backgroundGreen = 203;
  quiz.backgroundBlue = 163;
  appendQuestion(quiz, "test", "test", "emplacement");
  appendQuestion(quiz, "test", "test", "emplacement");
}

}  // namespace lumio
