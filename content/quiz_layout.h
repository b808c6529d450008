// How a quiz is laid out in the player's executable and windows: the resources the builder
// writes and the player reads, the player's own templates, cursor and icons, the control
// identifiers every part reaches the controls by, and the few rules of the layout that
// more than one part must agree on (boxes per question, what each reveal mode shows, the
// shortest answer that earns a hint). One home for each of these numbers: the player, the
// builder and the test fixtures all include this file.
//
// No windows.h: computing code includes it too.
#pragma once

#include <cstddef>

#include "content/quiz.h"
#include "resources/resource_ids.h"  // the player's own resources; the resource script reads it too

namespace lumio {

// ---- Resources the builder writes into a copy of the player

inline constexpr char kContentResourceType[] = "PATCH";  // the two packed content resources
constexpr int kQuizResourceId = 104;                     // the quiz
constexpr int kCodesResourceId = 105;                    // its code lines

inline constexpr char kMediaResourceType[] = "IMG";  // pictures (any format) and clips
// A PNG picture may stand under RT_RCDATA instead, read only when the IMG one is missing.
constexpr int kRcdataResourceType = 10;               // RT_RCDATA
inline constexpr char kRcdataResourceTypeName[] = "#10";  // its spelling for resource writers
constexpr int kQuestionMediaBase = 400;     // picture or clip of question n: 400 + n
constexpr int kSolvedPictureBase = 10400;   // picture shown once question n is solved: 10400 + n
constexpr int questionMediaId(int question) { return kQuestionMediaBase + question; }
constexpr int solvedPictureId(int question) { return kSolvedPictureBase + question; }

// ---- The player's own resources (resources/lumio.rc)

constexpr int kPaneTemplate = IDD_QUESTION_PANE;
constexpr int kHeaderTemplate = IDD_HEADER_BAR;
constexpr int kLinkCursor = IDC_LINK_HAND;
constexpr int kPlayIcon = IDI_PLAY;
constexpr int kStopIcon = IDI_STOP;

// ---- Control identifiers, one block per window

// Main window
constexpr int kVersionLabel = 8000;

// Header bar (template 1002)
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
// The static controls with these ids and between them take the header's colours.
constexpr int kHeaderColouredFirst = 20;
constexpr int kHeaderColouredLast = 33;

// Question pane (template 1001); n is the 1-based question number, k the box 1 or 2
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

// ---- Boxes per question

// The loader makes answersPerQuestion 1 or 2; any other value is read as 1, so a count of
// boxes is never 0 and the identifier rules below always hold.
constexpr int boxesPerQuestion(int answersPerQuestion) { return answersPerQuestion == 2 ? 2 : 1; }

// A Text quiz builds one box per question whatever its content says (its second answers are
// kept, but no box asks for them), so the pane, the judge, the score and the progress file
// all number its boxes 4000 + n. Other kinds: 2 only when two are stored, else 1.
constexpr int answersPerQuestionFor(int kind, bool twoStored) { return twoStored && kind != Text ? 2 : 1; }

// Answer boxes are numbered 4001, 4002, ... in creation order: question by question, first
// box before second. `answersPerQuestion` must already be 1 or 2 (the loader makes it so).
constexpr int answerBoxId(int question, int box, int answersPerQuestion) {
  return kAnswerBoxBase + (question - 1) * answersPerQuestion + box;
}
constexpr int verdictLabelId(int boxId) { return boxId + kVerdictOffset; }
constexpr int questionOfBox(int boxId, int answersPerQuestion) {
  return answersPerQuestion == 2 ? (boxId - kAnswerBoxBase + 1) / 2 : boxId - kAnswerBoxBase;
}
// 1 for the first (odd with two answers) box of a question, 2 for the second.
constexpr int answerOfBox(int boxId, int answersPerQuestion) {
  return answersPerQuestion == 2 && (boxId % 2) == 0 ? 2 : 1;
}

// ---- Reveal modes (the RevealMode values of content/quiz.h)

// The quiz content carries a reveal text per question (modes 2, 3 and 4)...
constexpr bool carriesRevealTexts(int mode) {
  return mode == ShowText || mode == ShowTextAndSwapPicture || mode == ShowAllTextsAtEnd;
}
// ...and, in mode 3, a second text after each that the player skips.
constexpr bool carriesSecondRevealTexts(int mode) { return mode == ShowTextAndSwapPicture; }
// The pane makes a hidden reveal-text label per question, and taller rows, from mode 2 up.
constexpr bool hasRevealLabels(int mode) { return mode >= ShowText; }
// Solving a question shows its reveal text (2, 3) or swaps in its solved picture (1, 3).
constexpr bool showsTextOnSolving(int mode) { return mode == ShowText || mode == ShowTextAndSwapPicture; }
constexpr bool swapsPictureOnSolving(int mode) { return mode == SwapPicture || mode == ShowTextAndSwapPicture; }
// Every reveal text appears once every box of the quiz is right (4).
constexpr bool showsAllTextsAtEnd(int mode) { return mode == ShowAllTextsAtEnd; }

// ---- Hints

// An accepted answer shorter than this many characters earns "BRAVO" or "FAUX", never a hint.
constexpr size_t kHintMinLength = 4;

}  // namespace lumio
