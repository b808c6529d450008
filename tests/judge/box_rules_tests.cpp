// The judge's box rules over plain data: which accepted answer a box is judged against, when
// a question counts as solved, what a changed verdict reveals in each mode, the score from
// the right boxes and the texts of the score label and the code box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/quiz.h"
#include "content/quiz_layout.h"
#include "judge/box_rules.h"
#include "judge/verdict.h"

namespace lumio {
namespace {

class BoxRules : public ::testing::Test {
 protected:
  void SetUp() override { setQuizDefaults(*quiz_); }
  void TearDown() override { freeQuestions(*quiz_); }

  void addQuestions(int answersPerQuestion, const std::vector<std::pair<const char*, const char*>>& answers) {
    quiz_->answersPerQuestion = answersPerQuestion;
    quiz_->questionCount = static_cast<int>(answers.size());
    for (const auto& a : answers) appendQuestion(*quiz_, a.first, a.second, "");
  }

  std::unique_ptr<Quiz> quiz_ = std::make_unique<Quiz>();
};

TEST_F(BoxRules, EachBoxIsJudgedAgainstItsOwnAnswer) {
  struct BoxCase {
    int answersPerQuestion;
    int boxId;
    const char* typed;
    const char* verdict;
  };
  const BoxCase cases[] = {
      {1, 4001, "paris", kVerdictRight},
      {1, 4002, " Rome ", kVerdictRight},
      {1, 4002, "Paris", kVerdictWrong},
      {1, 4004, "Bern", kVerdictRight},   // past the list: the last entry
      {1, 4001, "   ", kVerdictNone},
      {2, 4001, "Paris", kVerdictRight},  // odd box: first answer
      {2, 4002, "France", kVerdictRight}, // even box: second answer
      {2, 4002, "Paris", kVerdictWrong},  // the two answers are not interchangeable
      {2, 4003, "Rome", kVerdictRight},
      {2, 4004, "Itali", kVerdictOneEdit},
      {2, 4008, "Suisse", kVerdictRight},  // question 4, past the list: Bern / Suisse
      {3, 4002, "Rome", kVerdictRight},    // any other count is taken as one box a question
  };
  for (const BoxCase& c : cases) {
    freeQuestions(*quiz_);
    addQuestions(c.answersPerQuestion, {{"Paris", "France"}, {"Rome", "Italie"}, {"Bern", "Suisse"}});
    const char* verdict = verdictForBox(*quiz_, c.boxId, c.typed);
    ASSERT_NE(verdict, nullptr) << c.boxId;
    EXPECT_STREQ(c.verdict, verdict) << c.answersPerQuestion << " " << c.boxId << " " << c.typed;
  }
}

TEST_F(BoxRules, AnEmptyListHasNoBoxToJudge) {
  quiz_->questionCount = 3;
  EXPECT_EQ(verdictForBox(*quiz_, 4001, "Paris"), nullptr);
}

TEST_F(BoxRules, SolvedWhenEveryBoxHoldsItsAnswer) {
  addQuestions(2, {{"Paris", "France"}});
  const Question& q = *questionAt(*quiz_, 1);
  struct SolvedCase {
    std::vector<std::string> boxes;
    bool solved;
  };
  const SolvedCase cases[] = {
      {{"  paris ", "FRANCE"}, true},
      {{"Paris", "Franc"}, false},  // a hint is not the answer
      {{"Pari", "France"}, false},
      {{"France", "Paris"}, false},
      {{"Paris"}, true},  // one box a question: the first answer only
      {{"Rome"}, false},
  };
  for (const SolvedCase& c : cases)
    EXPECT_EQ(c.solved, holdsAcceptedAnswers(q, c.boxes)) << c.boxes[0];
}

TEST(RevealRules, WhatAChangedVerdictReveals) {
  struct RevealCase {
    int mode;
    bool right, solved;
    bool hide, show, swap;
  };
  const RevealCase cases[] = {
      // Any verdict but BRAVO hides the question's text, in every mode.
      {None, false, false, true, false, false},
      {ShowText, false, false, true, false, false},
      {ShowAllTextsAtEnd, false, false, true, false, false},
      // BRAVO on a question not yet fully answered reveals nothing.
      {SwapPicture, true, false, false, false, false},
      {ShowTextAndSwapPicture, true, false, false, false, false},
      // Solved: by mode.
      {None, true, true, false, false, false},
      {SwapPicture, true, true, false, false, true},
      {ShowText, true, true, false, true, false},
      {ShowTextAndSwapPicture, true, true, false, true, true},
      {ShowAllTextsAtEnd, true, true, false, false, false},
      {5, true, true, false, false, false},
      {255, true, true, false, false, false},
  };
  for (const RevealCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " right " << c.right << " solved " << c.solved);
    const QuestionReveal r = revealForChange(c.mode, c.right, c.solved);
    EXPECT_EQ(c.hide, r.hideText);
    EXPECT_EQ(c.show, r.showText);
    EXPECT_EQ(c.swap, r.swapPicture);
    EXPECT_EQ(revealsOnSolving(c.mode), c.mode == SwapPicture || c.mode == ShowText || c.mode == ShowTextAndSwapPicture);
  }
  EXPECT_TRUE(showsAllTextsAtEnd(ShowAllTextsAtEnd));
  for (int mode : {0, 1, 2, 3, 5}) EXPECT_FALSE(showsAllTextsAtEnd(mode)) << mode;
}

TEST(ScoreRules, SolvedQuestionsCountWhenAllTheirBoxesAreRight) {
  struct ScoreCase {
    std::vector<bool> right;
    int per;
    int score;
  };
  const ScoreCase cases[] = {
      {{}, 1, 0},
      {{false, false, false}, 1, 0},
      {{true, false, true}, 1, 2},
      {{true, false, true, true}, 2, 1},  // question 1 half right: not solved
      {{true, true, true, true}, 2, 2},
      {{false, true, true, false}, 2, 0},
  };
  for (const ScoreCase& c : cases) EXPECT_EQ(c.score, scoreFrom(c.right, c.per)) << c.right.size() << "/" << c.per;
}

TEST_F(BoxRules, ScoreAndCodeTexts) {
  for (int k = 0; k < kMaxQuestions; ++k) copyText(quiz_->codes[k], ("code" + std::to_string(k + 1)).c_str());
  EXPECT_EQ(" 3 / 20", scoreText(3, 20));
  EXPECT_EQ(" 0 / 0", scoreText(0, 0));
  EXPECT_EQ(" 12 / 96", scoreText(12, 96));
  EXPECT_STREQ("      ", codeText(*quiz_, 0));  // six spaces, not empty
  EXPECT_STREQ("code1", codeText(*quiz_, 1));
  EXPECT_STREQ("code3", codeText(*quiz_, 3));
  EXPECT_STREQ("code96", codeText(*quiz_, kMaxQuestions));
  EXPECT_STREQ("      ", codeText(*quiz_, kMaxQuestions + 1));  // never past the codes
  EXPECT_STREQ("      ", codeText(*quiz_, -1));
}

}  // namespace
}  // namespace lumio
