// The judge's rules for the answer boxes of a quiz, over plain data: texts in, texts out.
// The window side (ui/box_judge) reads the boxes and labels, asks these rules, and writes
// what they answer back into the controls.
#pragma once

#include <string>
#include <vector>

#include "content/quiz.h"

namespace lumio {

// The verdict for answer box `boxId` holding `boxText`, judged against the box's own accepted
// answer; null when the quiz has no question for the box (an empty list).
const char* verdictForBox(const Quiz& quiz, int boxId, const char* boxText);

// Every box of question `q` holds its accepted answer by the judge's forms: box k of
// `boxTexts` (k = 1, 2) against the question's first or second answer.
bool holdsAcceptedAnswers(const Question& q, const std::vector<std::string>& boxTexts);

// What a changed verdict does to its question's reveal text and picture.
struct QuestionReveal {
  bool hideText = false;     // any verdict other than "BRAVO" hides the reveal text
  bool showText = false;
  bool swapPicture = false;  // the solved picture, the first time it can be loaded
};

// True for the modes in which solving a question reveals something: only then does the
// window side need to read the question's boxes.
bool revealsOnSolving(int revealMode);

// `right`: the new verdict is "BRAVO"; `solved`: and every box of the question holds its
// accepted answer.
QuestionReveal revealForChange(int revealMode, bool right, bool solved);

// The number of solved questions: a question counts when all of its boxes are right.
// `rightBoxes` holds one entry per answer box, in creation order.
int scoreFrom(const std::vector<bool>& rightBoxes, int boxesPerQuestion);

// The score label's text: " %d / %d" with the score and the question count.
std::string scoreText(int score, int questionCount);

// The code box's text for a score: codes[score - 1], or six spaces below 1.
const char* codeText(const Quiz& quiz, int score);

}  // namespace lumio
