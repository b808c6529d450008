// Writing quiz content in the layout the player reads: the inverse of quiz_reader.cpp.
#include "content/quiz_writer.h"

#include <algorithm>

#include "content/quiz_layout.h"

namespace lumio {

namespace {

void putText(std::vector<uint8_t>& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back('|');
}

}  // namespace

std::vector<uint8_t> writeQuizBytes(const QuizContent& quiz) {
  std::vector<uint8_t> out;
  // The count is one byte: at most 255 groups are written, so the count byte and the
  // groups that follow it always agree.
  size_t count = std::min<size_t>(quiz.questions.size(), 255);
  out.push_back(quiz.firstByte);
  out.push_back(static_cast<uint8_t>(quiz.kind + 1));
  out.push_back(static_cast<uint8_t>(count));
  out.push_back(static_cast<uint8_t>(quiz.answersPerQuestion));
  putText(out, quiz.title);
  putText(out, quiz.author);
  putText(out, quiz.description);
  putText(out, quiz.firstAnswerLabel);
  putText(out, quiz.secondAnswerLabel);
  for (size_t i = 0; i < count; ++i) {
    const QuestionContent& q = quiz.questions[i];
    putText(out, q.firstAnswer);
    if (quiz.answersPerQuestion == 2) putText(out, q.secondAnswer);
    putText(out, q.prompt);
  }
  out.push_back(static_cast<uint8_t>(quiz.revealMode));
  if (carriesRevealTexts(quiz.revealMode)) {
    for (size_t i = 0; i < count; ++i) {
      putText(out, quiz.questions[i].revealText);
      if (carriesSecondRevealTexts(quiz.revealMode)) putText(out, quiz.questions[i].secondRevealText);
    }
  }
  out.push_back(quiz.red);
  out.push_back(quiz.green);
  out.push_back(quiz.blue);
  return out;
}

std::vector<uint8_t> writeCodeBytes(const QuizContent& quiz) {
  // One line per question (a question without a code gets an empty line); codes beyond
  // the questions are written too, the player does not read them.
  std::vector<uint8_t> out;
  size_t lines = std::max(quiz.questions.size(), quiz.codes.size());
  for (size_t i = 0; i < lines; ++i) {
    if (i < quiz.codes.size()) out.insert(out.end(), quiz.codes[i].begin(), quiz.codes[i].end());
    out.push_back(0x0D);
    out.push_back(0x0A);
  }
  return out;
}

}  // namespace lumio
