// The workbench window's control identifiers, in blocks by what they hold, and its class
// name; the tests find the controls by these.
#pragma once

namespace lumio::workbench {

constexpr wchar_t kWindowClass[] = L"LumioAtelier";
// The box the selected question's picture is fitted into.
constexpr int kThumbnailWidth = 76, kThumbnailHeight = 68;
// The box each row's picture is fitted into, in the table of a picture quiz; its rows are
// this much taller than the thumbnail.
constexpr int kRowThumbnailWidth = 40, kRowThumbnailHeight = 30, kRowThumbnailMargin = 2;

enum ControlId : int {
  // Commands on the file and the quiz
  kNewButton = 101,
  kOpenButton = 102,
  kSaveButton = 103,
  kSaveAsButton = 104,
  kCheckButton = 105,
  kPreviewButton = 106,
  kBuildButton = 107,
  kOpenFolderButton = 108,
  kFromFolderButton = 109,
  kImportButton = 110,
  // The quiz form
  kTitleEdit = 201,
  kAuthorEdit = 202,
  kDescriptionEdit = 203,
  kKindCombo = 204,
  kAnswersCombo = 205,
  kRevealCombo = 206,
  kColourButton = 207,
  kColourSwatch = 208,
  kCodesEdit = 209,
  // The question table and the row editor
  kQuestionTable = 301,
  kPromptEdit = 302,
  kAnswerEdit = 303,
  kSecondAnswerEdit = 304,
  kRevealTextEdit = 305,
  kMediaEdit = 306,
  kChooseMediaButton = 307,
  kAddButton = 308,
  kRemoveButton = 309,
  kMoveUpButton = 310,
  kMoveDownButton = 311,
  kUndoButton = 312,
  // Trying an answer
  kTryEdit = 401,
  kTryButton = 402,
  kVerdictLabel = 403,
  // The focused text as the pupil sees it: a label made as the player makes it, and what
  // of the text it shows
  kPreviewSample = 451,
  kPreviewNote = 452,
  kThumbnail = 453,  // the selected question's picture, fitted as the player fits it
  // The check's messages and the status line
  kMessageList = 501,
  kStatusLabel = 502,
  kBusyBar = 503,  // moves while a build or a preview's build runs
  // Labels of the fields (no commands)
  kFirstLabel = 601,
};

}  // namespace lumio::workbench
