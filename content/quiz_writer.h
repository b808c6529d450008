// Writing quiz content in the layout the player reads (unpacked PATCH 104 and PATCH 105).
// Used by the quiz builder and by tests that make fixture quizzes. Writes what it is given:
// validation of limits is the builder's job.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumio {

struct QuestionContent {
  std::string firstAnswer;
  std::string secondAnswer;      // written only with two answers per question
  std::string prompt;
  std::string revealText;        // written with reveal modes 2, 3, 4
  std::string secondRevealText;  // written with reveal mode 3 (the player skips it)
};

struct QuizContent {
  uint8_t firstByte = 0;          // not interpreted by the player
  int kind = 0;                   // QuizKind; written as kind + 1
  int answersPerQuestion = 1;
  std::string title, author, description, firstAnswerLabel, secondAnswerLabel;
  std::vector<QuestionContent> questions;
  int revealMode = 0;
  uint8_t red = 90, green = 95, blue = 150;
  std::vector<std::string> codes;  // one line per question
};

std::vector<uint8_t> writeQuizBytes(const QuizContent& quiz);
std::vector<uint8_t> writeCodeBytes(const QuizContent& quiz);

}  // namespace lumio
