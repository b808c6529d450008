// The judge over the pane's real controls: it reads the answer box and the verdict label,
// asks the verdict rules, and when the verdict changes applies the reveal rule and brings
// the header's score and code up to date.
//
// Verdicts live only in the label texts and typed answers only in the boxes: everything
// here reads the controls back instead of keeping a copy.
#include "judge/judge.h"

#include <cstdio>
#include <cstring>

#include "judge/verdict.h"
#include "pictures/fit.h"
#include "pictures/picture_loader.h"
#include "ui/control_ids.h"
#include "ui/pane_scroll.h"

namespace lumio {

namespace {

constexpr int kSolvedPictureBase = 10400;
constexpr int kPictureBox = kQuestionPictureBox;  // the solved picture, like the question picture
constexpr int kLabelTextSize = 255;      // a label is read up to 254 characters
const char kNoCode[] = "      ";         // the code box at a score of 0: six spaces

bool swappedFlags[kMaxQuestions + 1] = {};
HMODULE pictureModule = nullptr;

bool hasFlag(int question) { return question >= 1 && question <= kMaxQuestions; }

// The loader makes answersPerQuestion 1 or 2; any other value is read as 1, the way the
// identifier rules read it, so a count of boxes can never be 0.
int boxesPerQuestion(const Quiz& quiz) { return quiz.answersPerQuestion == 2 ? 2 : 1; }

std::string boxText(HWND pane, int boxId) {
  char text[kTextSize] = {};
  GetDlgItemTextA(pane, boxId, text, kTextSize);
  return text;
}

bool labelReads(HWND pane, int labelId, const char* verdict) {
  char text[kLabelTextSize] = {};
  GetDlgItemTextA(pane, labelId, text, kLabelTextSize);
  return std::strcmp(text, verdict) == 0;
}

void showControl(HWND pane, int id, int command) {
  if (HWND control = GetDlgItem(pane, id)) ShowWindow(control, command);
}

const char* acceptedAnswer(const Question& q, int answer) { return answer == 2 ? q.secondAnswer : q.firstAnswer; }

// Every box of question n holds its accepted answer (by the judge's forms). Reads the boxes,
// not the labels; a box not created yet does not hold its answer.
bool fullyAnswered(const Quiz& quiz, HWND pane, int question) {
  const Question* q = questionAt(quiz, question);
  if (!q) return false;
  const int per = boxesPerQuestion(quiz);
  for (int k = 1; k <= per; ++k) {
    int id = answerBoxId(question, k, per);
    if (!GetDlgItem(pane, id)) return false;
    if (typedForm(boxText(pane, id).c_str()) != acceptedForm(acceptedAnswer(*q, k))) return false;
  }
  return true;
}

HMODULE solvedPictureModule() { return pictureModule ? pictureModule : GetModuleHandleA(nullptr); }

// Gives picture label `label` the bitmap `picture` and releases the one it held. The label
// owns its bitmap from here on (whoever destroys the pane releases the last one). A static
// control that makes its own copy (it may for a bitmap with alpha) leaves ours to us, and
// what STM_SETIMAGE hands back, if it is not the bitmap read before, is released too.
void putPicture(HWND label, HBITMAP picture) {
  HBITMAP held = reinterpret_cast<HBITMAP>(SendMessageA(label, STM_GETIMAGE, IMAGE_BITMAP, 0));
  HBITMAP returned = reinterpret_cast<HBITMAP>(
      SendMessageA(label, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture)));
  HBITMAP shown = reinterpret_cast<HBITMAP>(SendMessageA(label, STM_GETIMAGE, IMAGE_BITMAP, 0));
  if (shown != picture && shown == held) {  // the label did not take it: keep what it shows
    DeleteObject(picture);
    return;
  }
  if (held) DeleteObject(held);
  if (returned && returned != held && returned != picture) DeleteObject(returned);
  if (shown != picture) DeleteObject(picture);
}

// Mode 1: the first time question n is solved its picture label shows IMG 10400 + n. With
// no such picture nothing changes and the flag stays clear, so the next solving tries again.
// Without a picture label (text, audio and video quizzes) nothing is loaded at all.
// A question solved by its restored answers gets its solved picture while the pane is being
// built; the pane leaves a label that already holds a picture as it is, so the question
// starts with its solved picture shown.
void swapPicture(HWND pane, int question) {
  if (hasFlag(question) && swappedFlags[question]) return;
  HWND label = GetDlgItem(pane, kPictureLabelBase + question);
  if (!label) return;
  HBITMAP picture = loadPicture(solvedPictureModule(), kSolvedPictureBase + question, "IMG", kPictureBox, kPictureBox);
  if (!picture) return;
  if (hasFlag(question)) swappedFlags[question] = true;
  putPicture(label, picture);
}

void revealAllAtEnd(Quiz& quiz, HWND pane) {
  const int boxes = quiz.questionCount * boxesPerQuestion(quiz);
  for (int i = 1; i <= boxes; ++i)
    if (!labelReads(pane, verdictLabelId(kAnswerBoxBase + i), kVerdictRight)) return;
  quiz.allRevealed = 1;
  for (int n = 1; n <= quiz.questionCount; ++n) showControl(pane, kRevealLabelBase + n, SW_SHOW);
}

}  // namespace

void setPictureModule(HMODULE module) { pictureModule = module; }

void judgeAnswer(Quiz& quiz, HWND pane, int boxId) {
  char oldVerdict[kLabelTextSize] = {};
  GetDlgItemTextA(pane, verdictLabelId(boxId), oldVerdict, kLabelTextSize);

  const int per = boxesPerQuestion(quiz);
  const int question = questionOfBox(boxId, per);
  const Question* q = questionAt(quiz, question);
  if (!q) return;  // an empty list has no boxes to judge
  const char* accepted = acceptedAnswer(*q, answerOfBox(boxId, per));

  const char* verdict = chooseVerdict(acceptedForm(accepted), typedForm(boxText(pane, boxId).c_str()));
  if (std::strcmp(verdict, oldVerdict) == 0) return;  // unchanged: no reveal, no recount
  SetDlgItemTextA(pane, verdictLabelId(boxId), verdict);
  applyVerdictChange(quiz, pane, question, verdict);
}

void applyVerdictChange(Quiz& quiz, HWND pane, int question, const char* verdict) {
  const bool right = std::strcmp(verdict, kVerdictRight) == 0;
  if (!right) {
    showControl(pane, kRevealLabelBase + question, SW_HIDE);
    quiz.allRevealed = 0;
  }
  const int mode = quiz.revealMode;
  if (right && (mode == SwapPicture || mode == ShowText || mode == ShowTextAndSwapPicture) &&
      fullyAnswered(quiz, pane, question)) {
    if (mode == ShowText || mode == ShowTextAndSwapPicture) showControl(pane, kRevealLabelBase + question, SW_SHOW);
    if (mode == SwapPicture || mode == ShowTextAndSwapPicture) swapPicture(pane, question);
  }
  if (mode == ShowAllTextsAtEnd && !quiz.allRevealed) revealAllAtEnd(quiz, pane);
  updateScore(quiz, pane);
}

int updateScore(Quiz& quiz, HWND pane) {
  const int per = boxesPerQuestion(quiz);
  int score = 0;
  for (int n = 1; n <= quiz.questionCount; ++n) {
    int right = 0;
    for (int k = 1; k <= per; ++k)
      if (labelReads(pane, verdictLabelId(answerBoxId(n, k, per)), kVerdictRight)) ++right;
    if (right == per) ++score;
  }
  HWND header = static_cast<HWND>(quiz.headerWindow);
  if (header) {
    char text[32];
    std::snprintf(text, sizeof text, " %d / %d", score, static_cast<int>(quiz.questionCount));
    SetDlgItemTextA(header, kScoreLabel, text);
    // The loader keeps one code per question and the score never exceeds the count; the
    // bound only guards the array.
    const char* code = score >= 1 && score <= kMaxQuestions ? quiz.codes[score - 1] : kNoCode;
    SetDlgItemTextA(header, kCodeBox, code);
  }
  return relayoutPane(quiz);
}

bool pictureSwapped(int question) { return hasFlag(question) && swappedFlags[question]; }

void clearPictureSwapped() {
  for (bool& flag : swappedFlags) flag = false;
}

}  // namespace lumio
