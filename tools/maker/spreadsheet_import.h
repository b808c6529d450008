// A quiz source made from a spreadsheet's list of questions, saved as CSV or tab-separated
// text: comma, semicolon or tab between cells; UTF-8 with or without its signature, UTF-16
// with its signature ("Unicode text", either byte order), or Windows-1252; quoted cells with
// line breaks (a cell's line break becomes a space, as a quiz text is one line). The first
// row names the columns, in French or English (question, réponse, réponse 2, révélation,
// image / son). The cells are read by a well-kept CSV
// parser (Debian's libfccp); this file finds the records, the separator and the columns,
// and writes the source. Computing code: no windows.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/maker/quiz_source.h"

namespace lumio::maker {

struct ImportedQuiz {
  std::string source;              // the quiz source (UTF-8 TOML)
  std::vector<int> questionLines;  // the [[question]] line of each question in `source`
  std::vector<int> rows;           // the spreadsheet's row of each question (1: the names)
};

// Reads the list's bytes; `path` names it in messages, `title` becomes the quiz's title and
// `mediaFolder` is put before relative file names (empty, or ending in '/'). On a fault,
// returns false with every fault found in *errors, each with its row as its line.
bool importSpreadsheet(const std::string& path, std::string_view bytes, const std::string& title,
                       const std::string& mediaFolder, ImportedQuiz* quiz, std::vector<Diagnostic>* errors);

// Messages about the source `quiz` made, told of the list instead: the file becomes `path`,
// the line the row of the question it falls in (none before the first question), no column.
void locateInSpreadsheet(const ImportedQuiz& quiz, const std::string& path, std::vector<Diagnostic>* messages);

}  // namespace lumio::maker
