// The quiz record's computing part: defaults, the question list and its lookup.
#include "content/quiz.h"

#include <cstring>
#include <new>

#include "content/quiz_record.h"

namespace lumio {

void copyText(char (&field)[kTextSize], const char* text) {
  size_t n = text ? std::strlen(text) : 0;
  if (n > static_cast<size_t>(kMaxTextLength)) n = kMaxTextLength;
  if (n) std::memcpy(field, text, n);
  field[n] = '\0';
}

void setQuizDefaults(Quiz& quiz) {
  quiz.firstQuestion = nullptr;
  quiz.lastQuestion = nullptr;
  quiz.kind = Text;
  copyText(quiz.title, "nom du lumio");
  copyText(quiz.author, " createur");
  quiz.questionCount = 2;
  quiz.backgroundRed = 90;
  quiz.backgroundGreen = 95;
  quiz.backgroundBlue = 150;
  quiz.answersPerQuestion = 1;
  quiz.revealMode = None;
}

void appendQuestion(Quiz& quiz, const char* firstAnswer, const char* secondAnswer, const char* prompt) {
  // Every field starts empty or null; no exception on failure.
  auto* q = new (std::nothrow) Question;
  if (!q) return;
  copyText(q->firstAnswer, firstAnswer);
  copyText(q->secondAnswer, secondAnswer);
  copyText(q->prompt, prompt);
  q->previous = quiz.lastQuestion;
  if (quiz.lastQuestion) quiz.lastQuestion->next = q;
  if (!quiz.firstQuestion) quiz.firstQuestion = q;
  quiz.lastQuestion = q;
}

QuizRecord makeQuizRecord() {
  QuizRecord quiz(new (std::nothrow) Quiz);
  if (quiz) setQuizDefaults(*quiz);
  return quiz;
}

Question* questionAt(const Quiz& quiz, int n) {
  Question* q = quiz.firstQuestion;
  if (!q) return nullptr;
  // 0 and negative numbers count as past the end: they also give the last entry.
  for (int i = 1; (n < 1 || i < n) && q->next; ++i) q = q->next;
  return q;
}

void freeQuestions(Quiz& quiz) {
  Question* q = quiz.firstQuestion;
  while (q) {
    Question* next = q->next;
    delete q;
    q = next;
  }
  quiz.firstQuestion = nullptr;
  quiz.lastQuestion = nullptr;
}

}  // namespace lumio
