// The quiz source: a TOML file with a [quiz] table and one [[question]] table per question,
// read into the content the player reads (Windows-1252 texts) and the media of each
// question, with every limit of the player checked. The format is described in
// docs/quiz-format.md.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/quiz_writer.h"
#include "tools/maker/media_type.h"
#include "tools/maker/picture_facts.h"

namespace lumio::maker {

// One fault or warning, located; printed by formatDiagnostic (tools/maker/messages.h).
struct Diagnostic {
  std::string file;
  int line = 0;        // 0 when there is no line (an executable, a missing table)
  std::string field;   // "quiz title", "question 3 answer", ... or empty
  std::string message;
  int column = 0;      // 1-based, in characters of the line; 0 when unknown
  bool note = false;   // a note rather than a warning (something worth knowing, not a fault)
};

struct MediaFile {
  std::string name;              // as written in the source, or the resource it came from
  std::string path;              // where it was read from (empty for a resource)
  int line = 0;
  int column = 0;
  MediaType type = MediaType::Unknown;
  std::vector<uint8_t> bytes;
  // The file's size and transparency as given, kept when a fitted form has replaced its
  // bytes (the warnings speak of the file the teacher gave); none until then.
  std::optional<PictureFacts> given;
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

// What to do with each picture as soon as it is read and passes its checks, in the order of
// the source: the builder fits it there, so that no more than one picture as given is held
// at a time (they may be hundreds of megabytes together). A message it gives is a fault of
// that picture's line.
using PictureStep = std::function<std::string(MediaFile& picture)>;

// The most pixels a picture may have: decoding it takes up to 12 bytes a pixel (16-bit
// samples with alpha, then the bitmap), which the builder and the 32-bit player must find
// at once. A larger one is refused by its line, before anything tries to hold it.
constexpr int64_t kMaxPicturePixels = 30'000'000;

// Reads and checks a source; on any fault returns false with every fault found in *errors.
bool readQuizSource(const std::string& path, QuizSource* quiz, std::vector<Diagnostic>* errors,
                    const PictureStep& step = {});
// The same for source text already in memory; `path` names it in messages and locates its
// media files.
bool readQuizSourceText(const std::string& path, std::string_view text, QuizSource* quiz,
                        std::vector<Diagnostic>* errors, const PictureStep& step = {});

// Texts of the reveal modes, as the source writes them.
const char* revealModeName(int mode);
const char* kindName(int kind);

// Reads a whole file (UTF-8 path); on failure *problem (when given) says why in plain
// words: "is a folder, not a file", the system's own text. Platform part.
bool readWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* problem = nullptr);

}  // namespace lumio::maker
