// The quiz the workbench edits: the builder's own QuizSource (Windows-1252 texts, media by
// name), the file it came from, and what the teacher must hear before it is written over.
// Reading, writing and checking all go through the builder's library. Computing code: no
// windows.h.
#pragma once

#include <string>
#include <vector>

#include "tools/maker/quiz_source.h"
#include "tools/maker/text_fit.h"

namespace lumio::workbench {

using maker::Diagnostic;

struct Document {
  std::string path;              // UTF-8; empty for a quiz never saved
  maker::QuizSource quiz;        // quiz.content holds the texts, quiz.media the files by name
  bool dirty = false;            // changed since opened or saved
  // The file on disk says more than the workbench writes back (comments, its own layout,
  // fields in error): saving over it must be confirmed.
  bool dropsOnSave = false;
  bool openedWithErrors = false;
  bool neverSaved = false;       // path is only a suggestion (a quiz made from a folder)
};

// Why a file could not be opened at all; the faults are those of the reader.
struct OpenResult {
  bool opened = false;
  std::vector<Diagnostic> errors;  // faults found while reading (the document may still open)
};

// A new quiz: one empty text question.
Document newDocument();

// A new quiz with one question per picture or clip among `names` (files of `folder`, by
// name): of the kind most of them are (pictures before sounds before videos on a tie), in the
// order of their names, each answer the file's name without its extension. Its path is
// suggested in the folder, named after it. *left: the files of another kind or beyond the
// player's limit, left out.
Document documentFromFiles(const std::string& folder, std::vector<std::string> names, size_t* left);

// A new quiz from a source made from a spreadsheet's list (maker::importList), to be saved
// at `path`: a suggestion only, as for a quiz made from a folder.
Document documentFromImport(const std::string& path, maker::QuizSource quiz);

// Reads a source file. A source with faults still opens when it has a [quiz] table and
// questions (its fields in error stay empty); one that cannot be parsed does not.
OpenResult openDocument(const std::string& path, Document* doc);

// The text the workbench writes for the document (UTF-8), by the builder's source writer.
std::string documentText(const Document& doc);

// What the check says about the document as it stands in memory (its media read from the
// folder of doc.path): errors first, then warnings and notes (marked note).
struct CheckResult {
  std::vector<Diagnostic> errors;
  std::vector<Diagnostic> warnings;
};
CheckResult checkDocument(const Document& doc, const maker::TextMeasure* measure);

// The 1-based question a diagnostic's field names ("question 3 answer" gives 3), or 0.
int questionOfField(const std::string& field);

// Editing the question list. `at` and the results are 0-based indexes.
int addQuestion(Document* doc, int after);  // returns the new question's index
void removeQuestion(Document* doc, int at);
bool moveQuestion(Document* doc, int at, int by);  // by = -1 or +1; false at an end

// The media field a question of this kind shows ("picture" or "clip"), or null for text.
maker::MediaFile* questionMedia(Document* doc, int at);
const maker::MediaFile* questionMedia(const Document& doc, int at);

// A media name as the source writes it: relative to the source's folder when the file lies
// in it or below, else the full path.
std::string mediaNameFor(const std::string& sourcePath, const std::string& mediaPath);

// The codes as one line each, and back (empty lines at the end are dropped).
std::string codesText(const QuizContent& content);
void setCodesFromText(Document* doc, const std::string& cp1252Lines);

}  // namespace lumio::workbench
