// Every text the builder shows a teacher, in English and in French, side by side in one
// table (catalogue.cpp): the command line's messages and help, the source's faults, the
// check's warnings. A window program takes its texts from here too. Texts are UTF-8 with
// numbered placeholders {1}, {2}, ... filled in by text(). Computing code: no windows.h.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace lumio::maker {

enum class Language { English, French };

// Named by what the message says; the order is the table's.
enum class MessageId {
  // How a located message is marked, and counted nouns (one, many).
  SeverityError, SeverityWarning, SeverityNote,
  CountQuestionOne, CountQuestionMany, CountErrorOne, CountErrorMany,
  CountWarningOne, CountWarningMany, CountNoteOne, CountNoteMany,
  CountByteOne, CountByteMany, CountCodeOne, CountCodeMany,
  DidYouMean,
  // The command line.
  HelpApp, HelpFooter, HelpFlag, OptQuiet, OptVersion,
  CmdBuild, ArgSource, OptOutput, OptPlayer, OptForce, OptKeepOriginals,
  CmdPreview, CmdUnpack, ArgExecutable, OptUnpackOutput, OptUnpackForce,
  CmdCheck, ArgQuiz, OptCheckKeepOriginals, CmdTry, ArgQuestion, ArgTyped, OptBox,
  CmdHelp, ArgCommand,
  LabelUsage, LabelOptionsBadge, LabelCommandBadge, LabelPositionals, LabelOptions,
  LabelCommands, LabelRequired, TypeText, TypeInt,
  NotACommand, NotACommandListed, UsageMistake, UsageMistakeOf, UsageRequired, UsageNotExpected, ExplorerUsage, PressAKey,
  VersionNoPlayer, VersionPlayer, VersionPlayerUnknown,
  // build, preview, unpack, check, try.
  OutputIsSource, OutputIsMedia, OutputIsPlayer, OutputIsFolder, OutputFolderIsFile,
  OutputFolderMissing, OutputIsOtherFile, OutputNotExe, NotWritten, NothingOpened, Outcome,
  PlayerUnreadable, PlayerNotProgram, NoPlayerCarried, CannotWriteInFolder, StalePlayer, Wrote,
  WroteQuestions, NoTemporaryFolder, CannotMakeTemporaryFolder, CannotStartQuiz, PreviewOpened,
  TemporaryNotRemoved, PreviewClosed, UnpackWouldReplace, UnpackIntoFile, CannotCreateFolder,
  UnpackNoCodes, CheckPacked, CheckOk, CheckNoWarnings, TryNoQuestion, TryNoQuestionRange,
  TryOneBox, TryTypedAnswer,
  // Reading a source.
  SrcUnknownField, SrcRemoveLine, SrcCodeLineBreak, SrcTextLineBreak, SrcNul, SrcBar, SrcTooLong,
  SrcMissing, SrcNotText, SrcChoiceIs, SrcChoiceMust, SrcNotFileName, SrcCannotRead, SrcFileEmpty,
  SrcMisnamed, SrcTextQuizReveals, SrcAnswersRange, SrcTextQuizOneAnswer, SrcCaptionsUnshown,
  SrcCaptionsTwo, SrcColour, SrcFirstByte, SrcCodesList, SrcPromptPicture, SrcPromptAudio,
  SrcPromptVideo, SrcWriteAnswer, SrcWriteAnswers, SrcAnswersTwo, SrcTextQuizNoReveal,
  SrcRevealNeedsMode, SrcNotPicture, SrcPictureTooLarge, KeptPicturesTooLarge, SrcDamagedPng, SrcPictureUndecodable, SrcPictureMissing, SrcSolvedNeverShown,
  SrcClipsBelong, SrcPicturesBelong, SrcSolvedBelong, SrcClipMissingAudio, SrcClipMissingVideo,
  SrcClipWrongAudio, SrcClipWrongVideo, SrcClipNotWhole, SrcNeedsQuiz, SrcQuestionsAreTables, SrcQuestionCount,
  SrcCodeCount, SrcNotUtf8, SrcOutsideQuotes, SrcSingleQuoted, SrcBackslash, SrcCannotReadSource,
  SrcUtf16, SrcEmptyFile, EncNotUtf8, EncNoWindows1252,
  // TOML syntax faults.
  TomlUnclosedText, TomlControlCharacter, TomlUnclosedLiteral, TomlUnknownEscape,
  TomlSurrogate, TomlShortEscape, TomlLoneCarriageReturn, TomlTableTwice, TomlQuestionBrackets,
  TomlFieldTwice, TomlBadTableName, TomlUnclosedList, TomlListCommas, TomlNoEquals, TomlNoName,
  TomlValueAfterHash, TomlValueMissing, TomlBadValue, TomlAfterValue, TomlLeadingZero,
  TomlNumberTooLarge, TomlInlineTable, TomlOther,
  // Packing the content.
  PackContent, PackCodes, PackTooLong, PackTooLarge, PackNoMemory, PackLimits,
  // Files.
  FileIsFolder, FileTooLarge, FileUnreadable, FileNoReason, FileCannotWrite,
  // The check's warnings and notes, and its summary.
  ChkAmpersand, ChkNothingFits, ChkOnlyFits, ChkCutBothEnds, ChkDescriptionWhen,
  ChkPictureLarge, ChkTransparent, ChkTransparentFlattened, ChkAnswerEmpty, ChkAnswerSpace, ChkAccentedCapital,
  ChkSameAnswer, ChkHintPair, ChkPromptEmpty, ChkRevealMissing, ChkSolvedMissing,
  ChkSolvedNeverShown, ChkSwapsNoPictures, ChkCodesMissing, ChkLowerAccent, ChkShortAnswer,
  ChkBytes, ChkKilobytes, ChkMegabytes,
  SumTitle, SumAuthor, SumKindOne, SumKindTwo, SumQuestions, SumReveal, SumBackground, SumCodes,
  SumPictures, SumClips,
  // The comments of a source written back by unpack.
  UnpackedHeader, UnpackedNoCaptions, UnpackedTextQuizReveal, UnpackedNoPrompt, UnpackedNeverSwapped,
  // Clips, players and written quizzes, and the system's failures in plain words.
  FileSystemNoReason, FileDiskFull, OutOfMemory, ClipId3Damaged, ClipId3NoSound, ClipNoMpegFrame,
  ClipMpegFramesBreakOff, ClipNoRiffAvi, ClipRiffPastEnd, ClipChunkPastEnd, ClipNoHeaderList,
  ClipNoMovieList, PeNotWindows, PeNot32Bit, PeSectionTablePastHeaders, PeSectionPastEnd,
  PeSectionOverHeaders, PeSectionsOverlap, PeEntryOutsideCode, SrcNestedTooDeep, PlayerUnusable,
  PlayerNotLumio, PlayerNoRoom, PlayerCarried, WrittenNotWorking, WrittenUnreadable,
  WrittenPlayerFault, WrittenEntryChanged, WrittenResourcesUnreadable, WrittenResourceDiffers,
  WrittenExtraResources, CannotUpdatePlayerCopy,
  // The workbench's own texts: its buttons, fields, columns, questions and status lines.
  WbAppTitle, WbNewQuiz, WbFromFolder, WbChooseFolder, WbStatusFromFolder, WbLeftOut,
  WbImport, WbFilterList, WbStatusImported, WbCannotImport, WbAtRow,
  WbNoMediaInFolder, WbNew, WbOpen, WbSave, WbSaveAs, WbCheck, WbPreview, WbBuild, WbOpenFolder,
  WbTitle, WbAuthor, WbDescription, WbKind, WbAnswers, WbReveal, WbColour, WbCodes, WbKindText,
  WbKindPicture, WbKindAudio, WbKindVideo, WbRevealNone, WbRevealSwap, WbRevealShowText,
  WbRevealShowTextAndSwap, WbRevealAllAtEnd, WbColumnNumber, WbColumnPrompt, WbColumnAnswers,
  WbColumnRevealText, WbColumnMedia, WbColumnCheck, WbPrompt, WbAnswer, WbSecondAnswer,
  WbRevealText, WbMedia, WbChooseMedia, WbAdd, WbRemove, WbMoveUp, WbMoveDown, WbUndo, WbTryLabel,
  WbTry, WbTryOneBox, WbTryTwoBoxes, WbTryNoQuestion, WbTryBadCharacter, WbColumnSeverity,
  WbColumnWhere, WbColumnMessage, WbError, WbWarning, WbNote, WbRowOk, WbWhereQuestion, WbWhereQuiz,
  WbWhereFile, WbAtLine, WbStatusNew, WbStatusOpened, WbStatusSaved, WbStatusChecked, WbStatusReady,
  WbSourceHeading, WbStatusBuilding, WbStatusBuildingPictures, WbStatusBuilt, WbStatusBuildFailed, WbStatusPreviewing, WbStatusPreviewClosed,
  WbStatusPreviewFailed, WbErrorsOne, WbErrorsMany, WbWarningsOne, WbWarningsMany, WbHandWritten,
  WbOpenedWithErrors, WbCannotOpen, WbAskSaveChanges, WbAskOverwriteHandWritten,
  WbAskOverwriteWithErrors, WbSaveFailed, WbAskSaveBefore, WbAskReplaceQuiz, WbAskReplaceHazard,
  WbAskReplaceOther, WbTaskRunning, WbBadCharacter, WbLastQuestion, WbFilterQuiz, WbFilterMedia,
  WbFilterAll, WbDroppedNothing, WbFixErrorsFirst, WbPreviewLabel, WbPreviewWhole, WbPreviewCut,
  WbPreviewCutBothEnds, WbPreviewNothing, WbPreviewNone,
  // What a build would break, and faults named for what they are.
  HzOtherQuiz, HzOtherQuizRemedy, HzSavedAnswers, HzSavedAnswersRemedy, HzInsertedOne, HzInsertedMany, HzRemovedOne, HzRemovedMany, HzChanged,
  HzGoneOne, HzGoneMany, HzBoxes,
  SrcAnswerEmpty, SrcAnswerEdgeSpace, SrcEscapeInName, TomlUnknownEscapePath, TomlInnerQuotes,
  TomlTableTwiceOther, UsageUnquotedPath, SrcNotepadTxt, FileInUse, SrcNotUtf8Windows1252, SrcCodesListOf,
  ChkHintGroup, ListAnd, ChkInCodeBox, ChkCapitalCut, ChkPictureEnlarged,
  // import: a spreadsheet's list.
  CmdImport, ArgSpreadsheet, OptImportOutput, OptImportForce, OptTitle, ImpUtf16HalfCharacter, ImpUtf16Cut,
  ImpEmpty, ImpQuoteNotClosed,
  ImpTooManyColumns, ImpTooFewCells, ImpTooManyCells, ImpUnreadableRow, ImpUnknownColumn, ImpColumnTwice,
  ImpNoAnswerColumn, ImpMixedKinds, ImpKindPicture, ImpKindSound, ImpKindVideo, ImpOutputExists,
  Count  // not a message: how many there are
};

struct CatalogueEntry {
  MessageId id;
  const char* english;
  const char* french;
};

// The whole table, in the order of MessageId.
const std::vector<CatalogueEntry>& catalogueEntries();

// The message in `language` with {n} replaced by args[n - 1]. A placeholder without its
// argument stays as written.
std::string textWith(MessageId id, Language language, std::initializer_list<std::string_view> args);

namespace detail {
inline std::string_view asText(std::string_view s) { return s; }
inline std::string_view asText(const std::string& s) { return s; }
inline std::string_view asText(const char* s) { return s; }
template <class N, class = std::enable_if_t<std::is_integral_v<N>>>
std::string asText(N n) { return std::to_string(n); }
}  // namespace detail

template <class... Args>
std::string text(MessageId id, Language language, const Args&... args) {
  // Integers become strings that must outlive the call.
  const auto held = std::make_tuple(detail::asText(args)...);
  return std::apply([&](const auto&... a) { return textWith(id, language, {std::string_view(a)...}); }, held);
}

// The language of this process's messages, chosen once at start from the user's language
// (English until then). Process-wide because every message of a run speaks the same one.
Language messageLanguage();
void setMessageLanguage(Language language);

// text() in this process's language.
template <class... Args>
std::string say(MessageId id, const Args&... args) {
  return text(id, messageLanguage(), args...);
}

// "1 question", "2 questions" in this process's language (French counts 0 and 1 as one).
std::string counted(size_t count, MessageId one, MessageId many);

// The language of a Windows language id (LANGID: French whatever the country), and of a
// POSIX locale name ("fr_FR.UTF-8", "fr", "fr-CA"); English for every other and for none.
Language languageOfLangId(unsigned langId);
Language languageOfLocaleName(std::string_view name);
// The language of a run: `chosen` (LUMIO_LANGUAGE, which the Linux wrapper sets from the
// locale, because Wine maps a locale to a Windows language only when Linux has it installed)
// when given, else the Windows user interface language.
Language chooseLanguage(const char* chosen, unsigned uiLangId);

}  // namespace lumio::maker
