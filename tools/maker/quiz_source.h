// The quiz source: a TOML file with a [quiz] table and one [[question]] table per question,
// read into the content the player reads (Windows-1252 texts) and the media of each
// question, with every limit of the player checked. The format is described in
// docs/quiz-format.md.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "content/quiz_writer.h"
#include "tools/maker/media_type.h"

namespace lumio::maker {

// One fault or warning, located: "file:line: field: message".
struct Diagnostic {
  std::string file;
  int line = 0;        // 0 when there is no line (an executable, a missing table)
  std::string field;   // "quiz title", "question 3 answer", ... or empty
  std::string message;
};
std::string formatDiagnostic(const Diagnostic& d);

struct MediaFile {
  std::string name;              // as written in the source, or the resource it came from
  int line = 0;
  MediaType type = MediaType::Unknown;
  std::vector<uint8_t> bytes;
  bool present() const { return !bytes.empty(); }
};

struct QuestionMedia {
  int line = 0;        // the [[question]] header
  int answerLine = 0;  // the answer or answers field
  MediaFile picture, solvedPicture, clip;
};

struct QuizSource {
  std::string path;                     // the source file or the executable it came from
  QuizContent content;                  // Windows-1252 texts, ready for writeQuizBytes
  std::vector<QuestionMedia> media;     // one per question, parallel to content.questions
  bool codesGiven = false;              // the source had a codes list
  std::vector<Diagnostic> warnings;     // found while reading (a file named .jpg holding PNG)
  std::map<std::string, int> fieldLines; // the line of each text field read, by field name
};

// Reads and checks a source; on any fault returns false with every fault found in *errors.
bool readQuizSource(const std::string& path, QuizSource* quiz, std::vector<Diagnostic>* errors);
// The same for source text already in memory; `path` names it in messages and locates its
// media files.
bool readQuizSourceText(const std::string& path, std::string_view text, QuizSource* quiz,
                        std::vector<Diagnostic>* errors);

// Texts of the reveal modes, as the source writes them.
const char* revealModeName(int mode);
const char* kindName(int kind);

// Reads a whole file (UTF-8 path). Platform part.
bool readWholeFile(const std::string& path, std::vector<uint8_t>* bytes);

}  // namespace lumio::maker
