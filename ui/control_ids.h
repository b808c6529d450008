// Control identifiers of the player's windows, one block per window. Judging, scoring,
// the progress file, scrolling and media all reach controls through these numbers.
// No windows.h: computing code and tests include it too.
#pragma once

namespace lumio {

// ---- Main window
constexpr int kVersionLabel = 8000;

// ---- Header bar (dialog 1002)
constexpr int kLinkLabel = 24;
constexpr int kByLabel = 25;
constexpr int kAuthorLabel = 26;
constexpr int kSaveButton = 27;
constexpr int kDescriptionLabel = 28;
constexpr int kTitleLabel = 29;
constexpr int kCodeBox = 30;
constexpr int kCodeCaption = 31;
constexpr int kScoreLabel = 32;
constexpr int kScoreRule = 120;
constexpr int kScoreBlockRule = 121;
constexpr int kAuthorBlockRule = 122;

// ---- Question pane (dialog 1001); n is the 1-based question number, k the box 1 or 2
constexpr int kCaptionLabels = 156;       // two per row of three, both with this id
constexpr int kNumberLabelBase = 2000;    // Text: every number label is 2000; others 2000 + n
constexpr int kQuestionTextLabel = 3000;  // Text: every question label
constexpr int kAnswerBoxBase = 4000;
constexpr int kVerdictOffset = 1000;      // verdict label = box id + 1000
constexpr int kPlayButtonBase = 6000;
constexpr int kStopButtonBase = 7000;
constexpr int kRevealLabelBase = 8000;
constexpr int kMediaHost = 9900;
constexpr int kPictureLabelBase = 9900;

// Answer boxes are numbered 4001, 4002, ... in creation order: question by question, first
// box before second. `answersPerQuestion` must already be 1 or 2 (the loader makes it so).
constexpr int answerBoxId(int question, int box, int answersPerQuestion) {
  return kAnswerBoxBase + (question - 1) * answersPerQuestion + box;
}
constexpr int verdictLabelId(int boxId) { return boxId + kVerdictOffset; }
constexpr int questionOfBox(int boxId, int answersPerQuestion) {
  return answersPerQuestion == 2 ? (boxId - 3999) / 2 : boxId - kAnswerBoxBase;
}
// 1 for the first (odd with two answers) box of a question, 2 for the second.
constexpr int answerOfBox(int boxId, int answersPerQuestion) {
  return answersPerQuestion == 2 && (boxId % 2) == 0 ? 2 : 1;
}

}  // namespace lumio
