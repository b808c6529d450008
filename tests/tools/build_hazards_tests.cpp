// What a rebuild would do to the pupils' saved answers, and when a quiz is another quiz:
// the comparisons behind build's --force and a window program's confirmation, on the
// shapes of change a teacher makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/maker/build_hazards.h"

using namespace lumio;
using namespace lumio::maker;

namespace {

// Each string becomes one question, told apart by its answer. With two boxes the second answer is
// the first plus "2", so {"a"} gives "a" and "a2"; otherwise it is empty.
QuizContent quizOf(const std::string& title, const std::vector<std::string>& answers, int boxes = 1) {
  QuizContent c;
  c.title = title;
  c.answersPerQuestion = boxes;
  for (const std::string& a : answers) {
    QuestionContent q;
    q.firstAnswer = a;
    q.secondAnswer = boxes == 2 ? a + "2" : "";
    c.questions.push_back(q);
  }
  return c;
}

// Saved answers go by row, so a change is harmless when old questions keep their rows: going from
// a, b to a, b, c, d expects no text. In the three-inserted case b moves from row 2 to row 5,
// hence 3 rows off from question 2. When all questions change, only the first is named.
TEST(BuildHazards, WhatTheSavedAnswersWouldMeet) {
  struct Case {
    const char* name;
    QuizContent before, after;
    std::string drift;
  } cases[] = {
      {"unchanged", quizOf("G", {"a", "b"}), quizOf("G", {"a", "b"}), ""},
      {"added at the end", quizOf("G", {"a", "b"}), quizOf("G", {"a", "b", "c", "d"}), ""},
      {"inserted first", quizOf("G", {"a", "b"}), quizOf("G", {"x", "a", "b"}),
       "question 1 is new: the saved answers would be one row off from question 1 on"},
      {"three inserted", quizOf("G", {"a", "b", "c"}), quizOf("G", {"a", "x", "y", "z", "b", "c"}),
       "questions 2 to 4 are new: the saved answers would be 3 rows off from question 2 on"},
      {"two removed", quizOf("G", {"a", "b", "c", "d"}), quizOf("G", {"a", "d"}),
       "questions 2 to 3 of the quiz as it was are gone: the saved answers would be 2 rows off from question 2 on"},
      {"the last two gone", quizOf("G", {"a", "b", "c"}), quizOf("G", {"a"}),
       "questions 2 to 3 are gone: their saved answers would be lost"},
      {"one changed", quizOf("G", {"a", "b", "c"}), quizOf("G", {"a", "B", "c"}),
       "question 2 has changed: the answer saved for it would be judged against the new one"},
      {"all changed", quizOf("G", {"a", "b"}), quizOf("G", {"x", "y"}),
       "question 1 has changed: the answer saved for it would be judged against the new one"},
      {"another number of boxes", quizOf("G", {"a"}, 1), quizOf("G", {"a"}, 2),
       "the answer boxes per question would go from 1 to 2: every saved answer would stand in another box"},
  };
  for (const Case& c : cases) {
    // Names the failing row, since all rows share the same two checks.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(savedAnswersDrift(c.before, c.after), c.drift);
    // The hazard must be empty exactly when the drift is; its wording is not checked.
    const std::string hazard = savedAnswersHazard("geo.txt", c.before, c.after);
    EXPECT_EQ(hazard.empty(), c.drift.empty());
  }
}

TEST(BuildHazards, AnotherQuizHasAnotherTitleAndNoQuestionInCommon) {
  // Either likeness is enough for no hazard: the same title, then a shared answer (Rome) under
  // another title. With neither, the message is expected, and its counts cover both "2 questions"
  // and "1 question".
  EXPECT_TRUE(replacedQuizHazard(quizOf("Capitales", {"Paris"}), quizOf("Capitales", {"Loire"})).empty());
  EXPECT_TRUE(replacedQuizHazard(quizOf("Capitales", {"Paris", "Rome"}), quizOf("Villes", {"Rome"})).empty());
  EXPECT_EQ(replacedQuizHazard(quizOf("Capitales", {"Paris", "Rome"}), quizOf("Fleuves", {"Loire"})),
            "holds another quiz, \"Capitales\" (2 questions): building would replace it with \"Fleuves\" (1 question)");
}

}  // namespace
