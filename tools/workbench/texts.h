// Every text the workbench shows of its own, in French: one table, kept apart from the
// builder's messages (which it shows as the builder words them). UTF-16, for the W calls;
// the accented letters are written as \u escapes so that the bytes do not depend on how this
// file is read.
#pragma once

#include <initializer_list>
#include <string>

namespace lumio::workbench {

enum class Text {
  AppTitle, NewQuiz,
  FromFolder, ChooseFolder, StatusFromFolder, LeftOut, NoMediaInFolder,
  New, Open, Save, SaveAs, Check, Preview, Build, OpenFolder,
  Title, Author, Description, Kind, Answers, Reveal, Colour, Codes,
  KindText, KindPicture, KindAudio, KindVideo,
  RevealNone, RevealSwap, RevealShowText, RevealShowTextAndSwap, RevealAllAtEnd,
  ColumnNumber, ColumnPrompt, ColumnAnswers, ColumnRevealText, ColumnMedia, ColumnCheck,
  Prompt, Answer, SecondAnswer, RevealText, Media, ChooseMedia,
  Add, Remove, MoveUp, MoveDown, Undo,
  TryLabel, Try, TryOneBox, TryTwoBoxes, TryNoQuestion, TryBadCharacter,
  ColumnSeverity, ColumnWhere, ColumnMessage,
  Error, Warning, Note, RowOk, WhereQuestion, WhereQuiz, WhereFile, AtLine,
  StatusNew, StatusOpened, StatusSaved, StatusChecked, StatusReady, StatusBuilding, StatusBuilt,
  StatusBuildFailed, StatusPreviewing, StatusPreviewClosed, StatusPreviewFailed,
  ErrorsOne, ErrorsMany, WarningsOne, WarningsMany,
  HandWritten, OpenedWithErrors, CannotOpen,
  AskSaveChanges, AskOverwriteHandWritten, AskOverwriteWithErrors, SaveFailed, AskSaveBefore,
  AskReplaceQuiz, AskReplaceOtherQuiz, AskReplaceOther, TaskRunning, BadCharacter, LastQuestion,
  FilterQuiz, FilterMedia, FilterAll, DroppedNothing, FixErrorsFirst,
  PreviewLabel, PreviewWhole, PreviewCut, PreviewCutBothEnds, PreviewNothing, PreviewNone,
  Count  // not a text: the size of the table
};

// The text; never null.
const wchar_t* text(Text id);

// The text with each "%s" replaced, in order, by the next argument.
std::wstring fill(Text id, std::initializer_list<std::wstring> args);

}  // namespace lumio::workbench
