#include "ui/progress_save.h"

#include <string>
#include <vector>

#include "content/quiz_layout.h"
#include "judge/progress.h"
#include "platform/message.h"
#include "ui/box_judge.h"

namespace lumio {

namespace {

const char kSaveFailedText[] = "Impossible d'enregistrer les r\xE9ponses.";
const char kSaveCaption[] = "Lumio";
const char kSavedPerUserText[] = "Les r\xE9ponses sont enregistr\xE9" "es dans ";

// Every box's text as the box shows it (up to 259 characters), in creation order.
std::vector<std::string> boxTexts(const Session& session) {
  const Quiz& quiz = session.quiz;
  HWND pane = session.pane;
  const int boxes = quiz.questionCount * boxesPerQuestion(quiz.answersPerQuestion);
  std::vector<std::string> texts;
  for (int i = 1; i <= boxes; ++i) texts.push_back(answerBoxText(pane, kAnswerBoxBase + i));
  return texts;
}

}  // namespace

// Without a pane there are no boxes to read: saving would replace the progress with empty
// lines, so nothing is written and the save reports failure.
SaveResult saveProgress(const Session& session) {
  if (!session.pane) return SaveResult();
  return writeProgress(boxTexts(session));
}

// Every save that does not reach the quiz's usual place says so, on close too: the answers
// went to the per-user folder (and where), or nowhere.
void saveProgressAndTell(const Session& session, HWND owner) {
  const SaveResult result = saveProgress(session);
  if (result.outcome == SaveOutcome::SavedPerUser) {
    const std::string text = kSavedPerUserText + result.perUserFile + ".";
    showMessage(owner, text.c_str(), kSaveCaption, kMessageOk | kMessageIconInfo);
  } else if (result.outcome == SaveOutcome::Failed) {
    showMessage(owner, kSaveFailedText, kSaveCaption, kMessageOk | kMessageIconError);
  }
}

}  // namespace lumio
