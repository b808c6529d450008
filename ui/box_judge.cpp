// The judge over the pane's real controls: it reads the answer box and the verdict label,
// asks the box rules, and when the verdict changes applies the reveal rule and brings the
// header's score and code up to date.
//
// Verdicts live only in the label texts and typed answers only in the boxes: everything
// here reads the controls back instead of keeping a copy.
#include "ui/box_judge.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "content/quiz_layout.h"
#include "judge/box_rules.h"
#include "judge/verdict.h"
#include "pictures/fit.h"
#include "pictures/picture_loader.h"
#include "ui/label_picture.h"
#include "ui/pane_scroll.h"

namespace lumio {

namespace {

constexpr int kPictureBox = kQuestionPictureBox;  // the solved picture, like the question picture
constexpr int kLabelTextSize = 255;               // a label is read up to 254 characters

bool hasFlag(int question) { return question >= 1 && question <= kMaxQuestions; }

bool labelReads(HWND pane, int labelId, const char* verdict) {
  char text[kLabelTextSize] = {};
  GetDlgItemTextA(pane, labelId, text, kLabelTextSize);
  return std::strcmp(text, verdict) == 0;
}

void showControl(HWND pane, int id, int command) {
  if (HWND control = GetDlgItem(pane, id)) ShowWindow(control, command);
}

// Every box of question n holds its accepted answer. Reads the boxes, not the labels; a box
// not created yet does not hold its answer.
bool fullyAnswered(const Quiz& quiz, HWND pane, int question) {
  const Question* q = questionAt(quiz, question);
  if (!q) return false;
  const int per = boxesPerQuestion(quiz.answersPerQuestion);
  std::vector<std::string> texts;
  for (int k = 1; k <= per; ++k) {
    const int id = answerBoxId(question, k, per);
    if (!GetDlgItem(pane, id)) return false;
    texts.push_back(answerBoxText(pane, id));
  }
  return holdsAcceptedAnswers(*q, texts);
}

// Which verdict labels of the quiz read "BRAVO", one entry per box in creation order.
std::vector<bool> rightBoxes(const Quiz& quiz, HWND pane) {
  const int per = boxesPerQuestion(quiz.answersPerQuestion);
  std::vector<bool> right;
  for (int n = 1; n <= quiz.questionCount; ++n)
    for (int k = 1; k <= per; ++k) right.push_back(labelReads(pane, verdictLabelId(answerBoxId(n, k, per)), kVerdictRight));
  return right;
}

HMODULE solvedPictureModule(const Session& session) {
  return session.solvedPictures ? session.solvedPictures : GetModuleHandleA(nullptr);
}

// The first time question n is solved its picture label shows IMG 10400 + n. With no such
// picture nothing changes and the flag stays clear, so the next solving tries again.
// Without a picture label (text, audio and video quizzes) nothing is loaded at all.
// A question solved by its restored answers gets its solved picture while the pane is being
// built; the pane leaves a label that already holds a picture as it is, so the question
// starts with its solved picture shown.
void swapPicture(Session& session, HWND pane, int question) {
  if (hasFlag(question) && session.pictureSwapped[question]) return;
  HWND label = GetDlgItem(pane, kPictureLabelBase + question);
  if (!label) return;
  HBITMAP picture = loadPicture(solvedPictureModule(session), solvedPictureId(question), kMediaResourceType, kPictureBox,
                                kPictureBox);
  if (!picture) return;
  if (hasFlag(question)) session.pictureSwapped[question] = true;
  giveLabelPicture(label, picture);
}

void revealAllAtEnd(Session& session, HWND pane) {
  const Quiz& quiz = session.quiz;
  const std::vector<bool> right = rightBoxes(quiz, pane);
  if (!std::all_of(right.begin(), right.end(), [](bool r) { return r; })) return;
  session.allRevealed = true;
  for (int n = 1; n <= quiz.questionCount; ++n) showControl(pane, kRevealLabelBase + n, SW_SHOW);
}

}  // namespace

std::string answerBoxText(HWND pane, int boxId) {
  char text[kTextSize] = {};
  GetDlgItemTextA(pane, boxId, text, kTextSize);
  return text;
}

void judgeAnswer(Session& session, HWND pane, int boxId) {
  const Quiz& quiz = session.quiz;
  char oldVerdict[kLabelTextSize] = {};
  GetDlgItemTextA(pane, verdictLabelId(boxId), oldVerdict, kLabelTextSize);
  const int question = questionOfBox(boxId, boxesPerQuestion(quiz.answersPerQuestion));
  const char* verdict = verdictForBox(quiz, boxId, answerBoxText(pane, boxId).c_str());
  if (!verdict) return;                               // an empty list has no boxes to judge
  if (std::strcmp(verdict, oldVerdict) == 0) return;  // unchanged: no reveal, no recount
  SetDlgItemTextA(pane, verdictLabelId(boxId), verdict);
  applyVerdictChange(session, pane, question, verdict);
}

void applyVerdictChange(Session& session, HWND pane, int question, const char* verdict) {
  const Quiz& quiz = session.quiz;
  const int mode = quiz.revealMode;
  const bool right = std::strcmp(verdict, kVerdictRight) == 0;
  const bool solved = right && revealsOnSolving(mode) && fullyAnswered(quiz, pane, question);
  const QuestionReveal reveal = revealForChange(mode, right, solved);
  if (reveal.hideText) {
    showControl(pane, kRevealLabelBase + question, SW_HIDE);
    session.allRevealed = false;
  }
  if (reveal.showText) showControl(pane, kRevealLabelBase + question, SW_SHOW);
  if (reveal.swapPicture) swapPicture(session, pane, question);
  if (showsAllTextsAtEnd(mode) && !session.allRevealed) revealAllAtEnd(session, pane);
  updateScore(session, pane);
}

int updateScore(Session& session, HWND pane) {
  const Quiz& quiz = session.quiz;
  const int score = scoreFrom(rightBoxes(quiz, pane), boxesPerQuestion(quiz.answersPerQuestion));
  if (HWND header = session.header) {
    SetDlgItemTextA(header, kScoreLabel, scoreText(score, quiz.questionCount).c_str());
    SetDlgItemTextA(header, kCodeBox, codeText(quiz, score));
  }
  return relayoutPane(session);
}


}  // namespace lumio
