#include "ui/progress_save.h"

#include <string>
#include <vector>

#include "content/message.h"
#include "content/quiz_layout.h"
#include "judge/progress.h"
#include "ui/box_judge.h"

namespace lumio {

namespace {

const char kSaveFailedText[] = "Impossible d'enregistrer les r\xE9ponses.";
const char kSaveFailedCaption[] = "Lumio";

// Every box's text as the box shows it (up to 259 characters), in creation order.
std::vector<std::string> boxTexts(const Quiz& quiz) {
  HWND pane = static_cast<HWND>(quiz.paneWindow);
  const int boxes = quiz.questionCount * boxesPerQuestion(quiz.answersPerQuestion);
  std::vector<std::string> texts;
  for (int i = 1; i <= boxes; ++i) texts.push_back(answerBoxText(pane, kAnswerBoxBase + i));
  return texts;
}

}  // namespace

// Without a pane there are no boxes to read: saving would replace the progress with empty
// lines, so nothing is written and the save reports failure.
bool saveProgress(const Quiz& quiz) {
  if (!quiz.paneWindow) return false;
  return writeProgress(boxTexts(quiz));
}

// An explicit save that cannot write says so; the save on close stays silent, since the
// player is leaving and could do nothing about it.
void saveProgressOnRequest(const Quiz& quiz, HWND owner) {
  if (!saveProgress(quiz)) showMessage(owner, kSaveFailedText, kSaveFailedCaption, kMessageOk | kMessageIconError);
}

}  // namespace lumio
