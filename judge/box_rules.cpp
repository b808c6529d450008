// The judge's box rules over plain data. Verdicts live only in the label texts and typed
// answers only in the boxes; the callers read them back and hand them in here.
#include "judge/box_rules.h"

#include <cstdio>

#include "content/quiz_layout.h"
#include "judge/verdict.h"

namespace lumio {

namespace {

const char kNoCode[] = "      ";  // the code box at a score of 0: six spaces

const char* acceptedAnswer(const Question& q, int answer) { return answer == 2 ? q.secondAnswer : q.firstAnswer; }

}  // namespace

const char* verdictForBox(const Quiz& quiz, int boxId, const char* boxText) {
  const int per = boxesPerQuestion(quiz.answersPerQuestion);
  const Question* q = questionAt(quiz, questionOfBox(boxId, per));
  if (!q) return nullptr;
  const char* accepted = acceptedAnswer(*q, answerOfBox(boxId, per));
  return chooseVerdict(acceptedForm(accepted), typedForm(boxText));
}

bool holdsAcceptedAnswers(const Question& q, const std::vector<std::string>& boxTexts) {
  for (size_t i = 0; i < boxTexts.size(); ++i)
    if (typedForm(boxTexts[i].c_str()) != acceptedForm(acceptedAnswer(q, static_cast<int>(i) + 1))) return false;
  return true;
}

bool revealsOnSolving(int revealMode) {
  return showsTextOnSolving(revealMode) || swapsPictureOnSolving(revealMode);
}

QuestionReveal revealForChange(int revealMode, bool right, bool solved) {
  QuestionReveal reveal;
  reveal.hideText = !right;
  reveal.showText = right && solved && showsTextOnSolving(revealMode);
  reveal.swapPicture = right && solved && swapsPictureOnSolving(revealMode);
  return reveal;
}

int scoreFrom(const std::vector<bool>& rightBoxes, int boxesPerQuestion) {
  if (boxesPerQuestion < 1) return 0;
  int score = 0;
  for (size_t first = 0; first + boxesPerQuestion <= rightBoxes.size(); first += boxesPerQuestion) {
    int right = 0;
    for (int k = 0; k < boxesPerQuestion; ++k)
      if (rightBoxes[first + k]) ++right;
    if (right == boxesPerQuestion) ++score;
  }
  return score;
}

std::string scoreText(int score, int questionCount) {
  char text[32];
  std::snprintf(text, sizeof text, " %d / %d", score, questionCount);
  return text;
}

// The loader keeps one code per question and the score never exceeds the count; the bound
// only guards the array.
const char* codeText(const Quiz& quiz, int score) {
  return score >= 1 && score <= kMaxQuestions ? quiz.codes[score - 1] : kNoCode;
}

}  // namespace lumio
