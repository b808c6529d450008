// Reading a quiz source. Every fault is collected with its file, line and field, so that a
// maker sees all of them at once; nothing is written while any is left.
#include "tools/maker/quiz_source.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string_view>

#include <toml++/toml.h>

#include "content/quiz.h"
#include "content/quiz_layout.h"
#include "pictures/png_decoder.h"
#include "tools/maker/catalogue.h"
#include "tools/maker/clip_structure.h"
#include "tools/maker/messages.h"
#include "tools/maker/source_nesting.h"
#include "tools/maker/text_encoding.h"
#include "tools/maker/toml_message.h"

namespace lumio::maker {

namespace {

// The position of a name is the number stored for it: choice writes the index into the content,
// and readQuizTable and readQuestion compare that number with Text, Picture, Audio and Video.
// Reordering this list changes what a source means. The lengths 4 and 5 are written out again in
// the choice calls and in kindName and revealModeName, so they must change along with the lists.
const char* const kKindNames[] = {"text", "picture", "audio", "video"};
const char* const kRevealNames[] = {"none", "swap-picture", "show-text",
                                    "show-text-and-swap-picture", "show-all-at-end"};

// The line needs no mapping, unlike the column: asciiSource keeps each line break where it was, so
// the parser's line is the teacher's line.
int lineOf(const toml::node* node) {
  return node ? static_cast<int>(node->source().begin.line) : 0;
}

// Where a fault is: line and column of the teacher's file (1-based; 0 when unknown).
struct Pos {
  int line = 0;
  int column = 0;
};

// The parser sees the source with its non-ASCII characters written as escapes (see
// asciiSource), so its columns are mapped back to characters of the teacher's line.
// columns[line - 1][parser column - 1] = the teacher's column.
using ColumnMap = std::vector<std::vector<int>>;

Pos mapPosition(const ColumnMap& map, const toml::source_position& at) {
  Pos p{static_cast<int>(at.line), static_cast<int>(at.column)};
  if (p.line >= 1 && static_cast<size_t>(p.line) <= map.size()) {
    const std::vector<int>& cols = map[p.line - 1];
    if (p.column >= 1 && static_cast<size_t>(p.column) <= cols.size()) p.column = cols[p.column - 1];
    else if (!cols.empty() && p.column >= 1) p.column = cols.back() + (p.column - static_cast<int>(cols.size()));
  }
  return p;
}

const std::vector<std::string> kQuizFields = {"title", "author", "description", "kind", "answers",
                                              "captions", "reveal", "background", "codes", "first-byte"};
const std::vector<std::string> kQuestionFields = {"prompt", "answer", "answers", "reveal",
                                                  "picture", "solved-picture", "clip"};

// The separator stays on the result so that a file name can be appended directly:
// "quizzes/birds.toml" gives "quizzes/". A path without a separator gives an empty text, which
// leaves the name relative to the working directory.
std::string directoryOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Both slash styles count, as does a drive followed by a slash, such as "C:/". "C:clip.avi" has no
// slash after the colon and is treated as relative.
bool isAbsolute(const std::string& p) {
  return (!p.empty() && (p[0] == '/' || p[0] == '\\')) ||
         (p.size() > 2 && p[1] == ':' && (p[2] == '/' || p[2] == '\\'));
}

// Whether the player's own decoder reads a PNG file: a damaged one would show as an empty
// frame. (JPEG, BMP and GIF are read by the system's picture service, which the builder
// does not run.)
bool pngDecodes(const std::vector<uint8_t>& bytes) {
  // The decoder is given a 32-bit length; without this test the cast below would cut a larger size
  // down to a wrong one.
  if (bytes.size() > UINT32_MAX) return false;
  PngDecoder decoder;
  reset(decoder);
  bool ok = loadFromBytes(decoder, bytes.data(), static_cast<uint32_t>(bytes.size())) && decode(decoder);
  // This runs after a failed load or decode as well, which is why the result is kept in ok instead
  // of being returned at once.
  release(decoder);
  return ok;
}

// The letter of the TOML escape that makes this control character ('f' for a form feed),
// or 0: a backslash of a Windows path before b, f, n, r or t becomes one of these.
char escapeLetter(char c) {
  switch (c) {
    case '\b': return 'b';
    case '\t': return 't';
    case '\n': return 'n';
    case '\f': return 'f';
    case '\r': return 'r';
    default: return 0;
  }
}

// A teacher's line `key = "...` whose text holds double quotes of its own: the text ends at
// its second quote, and what follows is no TOML. Returns the line written with the inner
// quotes escaped, and in *column the column of the quote that ends the text early; empty
// when the line is not of that shape.
std::string innerQuotesFixed(std::string_view line, int* column) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  size_t start = line.find_first_not_of(" \t");
  size_t equals = line.find('=');
  if (start == std::string_view::npos || equals == std::string_view::npos) return std::string();
  size_t open = line.find_first_not_of(" \t", equals + 1);
  if (open == std::string_view::npos || line[open] != '"' || line.substr(open, 3) == "\"\"\"") return std::string();
  if (line.back() != '"' || line.size() - 1 <= open) return std::string();
  std::string_view key = line.substr(start, equals - start);
  while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
  if (key.empty() || key.find_first_of(" \t\"'") != std::string_view::npos) return std::string();
  std::string_view inside = line.substr(open + 1, line.size() - open - 2);
  std::string escaped;
  size_t early = std::string_view::npos;
  for (size_t i = 0; i < inside.size(); ++i) {
    if (inside[i] == '\\' && i + 1 < inside.size()) {
      escaped += inside.substr(i, 2);
      ++i;
      continue;
    }
    if (inside[i] == '"') {
      if (early == std::string_view::npos) early = open + 1 + i;
      escaped += "\\\"";
      continue;
    }
    escaped += inside[i];
  }
  if (early == std::string_view::npos) return std::string();
  // Columns count characters: UTF-8 continuation bytes do not start one.
  int col = 0;
  for (size_t i = 0; i <= early; ++i)
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++col;
  *column = col;
  return std::string(key) + " = \"" + escaped + "\"";
}

// The teacher's line `number` (1-based) of `text`, without its line end.
std::string_view lineAt(std::string_view text, int number) {
  size_t begin = 0;
  for (int n = 1; n < number && begin != std::string_view::npos; ++n) {
    size_t next = text.find('\n', begin);
    begin = next == std::string_view::npos ? next : next + 1;
  }
  if (begin == std::string_view::npos || begin > text.size()) return std::string_view();
  size_t end = text.find('\n', begin);
  std::string_view line = text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// A line `picture = "images\italie.jpg"` (a field that names a file) written with '/' for
// its backslashes; empty for any other line.
std::string pathLineFixed(std::string_view line) {
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return std::string();
  line.remove_prefix(start);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  bool names = false;
  for (const char* key : {"picture", "solved-picture", "clip"})
    if (line.substr(0, std::strlen(key)) == key && line.find_first_not_of(" \t", std::strlen(key)) != std::string_view::npos &&
        line[line.find_first_not_of(" \t", std::strlen(key))] == '=')
      names = true;
  if (!names) return std::string();
  std::string fixed;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\') {
      fixed += line[i];
      continue;
    }
    fixed += '/';
    if (i + 1 < line.size() && line[i + 1] == '\\') ++i;  // "\\" was one backslash
  }
  return fixed;
}

class SourceReader {
 public:
  SourceReader(const std::string& path, const ColumnMap& columns, QuizSource* quiz,
               std::vector<Diagnostic>* errors, const PictureStep& step)
      : path_(path), columns_(columns), quiz_(quiz), errors_(errors), step_(step) {}

  void read(const toml::table& root);

 private:
  Pos posOf(const toml::node* node) const {
    return node ? mapPosition(columns_, node->source().begin) : Pos();
  }
  void fail(Pos at, const std::string& field, const std::string& message) {
    errors_->push_back({path_, at.line, field, message, at.column});
  }
  void fail(const toml::node* node, const std::string& field, const std::string& message) {
    fail(posOf(node), field, message);
  }
  // Warnings go into the quiz and not into the error list, so they do not make the read fail.
  void warn(Pos at, const std::string& field, const std::string& message) {
    quiz_->warnings.push_back({path_, at.line, field, message, at.column});
  }

  void rejectUnknownKeys(const toml::table& table, const std::vector<std::string>& known,
                         const std::string& where);
  // A text field: converted to Windows-1252 and checked against the player's limits.
  bool text(const toml::table& table, const std::string& key, const std::string& field,
            std::string* out, bool required, Pos fallback);
  bool convertText(const std::string& utf8, Pos at, const std::string& field,
                   std::string* out, bool isCode);
  // A field whose content the player would never show: refused, so that nothing the
  // teacher wrote is silently lost.
  void refuseUnshown(const toml::table& table, const std::string& key, const std::string& field,
                     const std::string& why);
  bool choice(const toml::table& table, const std::string& key, const std::string& field,
              const char* const* names, int count, int* out);
  void mediaField(const toml::table& table, const std::string& key, const std::string& field,
             MediaFile* out);
  void readQuizTable(const toml::table& quiz);
  void readQuestion(const toml::table& q, int number);
  // An answer that no typed text can ever match is a fault: the question could never be solved.
  void requireReachable(const std::string& answer, const toml::node* node, const std::string& field);

  std::string path_;
  const ColumnMap& columns_;
  QuizSource* quiz_;
  std::vector<Diagnostic>* errors_;
  const PictureStep& step_;
  Pos quizPos_;
  Pos questionPos_;
  bool codesListed_ = false;  // the codes field is a list (its length is worth comparing)
};

void SourceReader::requireReachable(const std::string& answer, const toml::node* node, const std::string& field) {
  // The judge trims the spaces (0x20) of the typed text, and an empty typed text is no answer.
  size_t first = answer.find_first_not_of(' ');
  if (first == std::string::npos) {
    fail(node, field, say(MessageId::SrcAnswerEmpty));
  } else if (answer.front() == ' ' || answer.back() == ' ') {
    const std::string trimmed = answer.substr(first, answer.find_last_not_of(' ') - first + 1);
    fail(node, field,
         say(MessageId::SrcAnswerEdgeSpace, "'" + windows1252ToUtf8(answer) + "'", "\"" + windows1252ToUtf8(trimmed) + "\""));
  }
}

void SourceReader::rejectUnknownKeys(const toml::table& table, const std::vector<std::string>& known,
                                     const std::string& where) {
  for (auto&& [key, node] : table) {
    std::string name(key.str());
    if (std::find(known.begin(), known.end(), name) != known.end()) continue;
    Pos at = key.source().begin.line ? mapPosition(columns_, key.source().begin) : posOf(&node);
    fail(at, where, say(MessageId::SrcUnknownField, name, didYouMean(name, known)));
  }
}

void SourceReader::refuseUnshown(const toml::table& table, const std::string& key, const std::string& field,
                                 const std::string& why) {
  if (const toml::node* n = table.get(key)) fail(n, field, say(MessageId::SrcRemoveLine, why));
}

bool SourceReader::convertText(const std::string& utf8, Pos line, const std::string& field,
                               std::string* out, bool isCode) {
  EncodingResult r = utf8ToWindows1252(utf8);
  if (!r.ok) {
    fail(line, field, r.problem);
    return false;
  }
  const std::string& s = r.text;
  if (s.find('\r') != std::string::npos || s.find('\n') != std::string::npos) {
    fail(line, field, say(isCode ? MessageId::SrcCodeLineBreak : MessageId::SrcTextLineBreak));
    return false;
  }
  if (s.find('\0') != std::string::npos) {
    fail(line, field, say(MessageId::SrcNul));
    return false;
  }
  if (!isCode && s.find('|') != std::string::npos) {
    fail(line, field, say(MessageId::SrcBar));
    return false;
  }
  if (s.size() > static_cast<size_t>(kMaxTextLength)) {
    fail(line, field, say(MessageId::SrcTooLong, s.size(), kMaxTextLength));
    return false;
  }
  *out = s;
  return true;
}

bool SourceReader::text(const toml::table& table, const std::string& key, const std::string& field,
                        std::string* out, bool required, Pos fallback) {
  const toml::node* node = table.get(key);
  if (!node) {
    if (required) fail(fallback, field, say(MessageId::SrcMissing));
    return !required;
  }
  if (!node->is_string()) {
    fail(node, field, say(MessageId::SrcNotText));
    return false;
  }
  quiz_->fieldLines[field] = lineOf(node);
  return convertText(std::string(node->as_string()->get()), posOf(node), field, out, false);
}

bool SourceReader::choice(const toml::table& table, const std::string& key, const std::string& field,
                          const char* const* names, int count, int* out) {
  const toml::node* node = table.get(key);
  if (!node) return true;  // the default stays
  std::string allowed;
  for (int i = 0; i < count; ++i) allowed += std::string(i ? ", " : "") + "\"" + names[i] + "\"";
  if (node->is_string()) {
    const std::string& v = node->as_string()->get();
    for (int i = 0; i < count; ++i)
      if (v == names[i]) {
        *out = i;
        return true;
      }
    fail(node, field, say(MessageId::SrcChoiceIs, v, allowed));
  } else {
    fail(node, field, say(MessageId::SrcChoiceMust, allowed));
  }
  return false;
}

void SourceReader::mediaField(const toml::table& table, const std::string& key,
                              const std::string& field, MediaFile* out) {
  const toml::node* node = table.get(key);
  if (!node) return;
  out->line = lineOf(node);
  out->column = posOf(node).column;
  if (!node->is_string() || node->as_string()->get().empty()) {
    fail(node, field, say(MessageId::SrcNotFileName));
    return;
  }
  out->name = node->as_string()->get();
  // A Windows path's backslash before b, f, n, r or t made a TOML escape: no file has such a
  // name, and the fix is certain.
  std::string slashed, first;
  bool certain = true, escaped = false;
  for (char c : out->name) {
    char letter = escapeLetter(c);
    if (letter) {
      if (!escaped) first = std::string("\\") + letter;
      escaped = true;
      slashed += '/';
      slashed += letter;
    } else {
      certain = certain && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
      slashed += c;
    }
  }
  if (escaped && certain) {
    fail(node, field, say(MessageId::SrcEscapeInName, first, "\"" + slashed + "\""));
    return;
  }
  out->path = isAbsolute(out->name) ? out->name : directoryOf(path_) + out->name;
  std::vector<uint8_t> bytes;
  std::string why;
  if (!readWholeFile(out->path, &bytes, &why)) {
    fail(node, field, say(MessageId::SrcCannotRead, out->name, why));
    return;
  }
  if (bytes.empty()) {
    fail(node, field, say(MessageId::SrcFileEmpty, out->name));
    return;
  }
  out->type = detectMediaType(bytes);
  out->bytes = std::move(bytes);
  MediaType named = typeFromExtension(out->name);
  if (out->type != MediaType::Unknown && named != MediaType::Unknown && named != out->type)
    warn(posOf(node), field,
         say(MessageId::SrcMisnamed, out->name, mediaTypeName(named), mediaTypeName(out->type)));
}

void SourceReader::readQuizTable(const toml::table& q) {
  QuizContent& c = quiz_->content;
  rejectUnknownKeys(q, kQuizFields, "quiz");
  text(q, "title", "quiz title", &c.title, true, quizPos_);
  text(q, "author", "quiz author", &c.author, false, quizPos_);
  text(q, "description", "quiz description", &c.description, false, quizPos_);
  choice(q, "kind", "quiz kind", kKindNames, 4, &c.kind);
  choice(q, "reveal", "quiz reveal", kRevealNames, 5, &c.revealMode);
  // A text quiz's rows have neither a reveal label nor a picture: every mode but "none"
  // would reveal nothing.
  if (c.kind == Text && c.revealMode != 0)
    fail(q.get("reveal"), "quiz reveal", say(MessageId::SrcTextQuizReveals));

  if (const toml::node* n = q.get("answers")) {
    std::optional<int64_t> v = n->value_exact<int64_t>();
    if (!v || (*v != 1 && *v != 2))
      fail(n, "quiz answers", say(MessageId::SrcAnswersRange));
    else
      c.answersPerQuestion = static_cast<int>(*v);
  }
  if (c.kind == Text && c.answersPerQuestion == 2) {
    fail(q.get("answers"), "quiz answers", say(MessageId::SrcTextQuizOneAnswer));
    c.answersPerQuestion = 1;  // its questions are read as they would be laid out: no second fault each
  }

  // The captions stand beside the two boxes of a picture, audio or video quiz; with one box
  // per question the pane has no place for them.
  if (c.answersPerQuestion != 2 || c.kind == Text)
    refuseUnshown(q, "captions", "quiz captions", say(MessageId::SrcCaptionsUnshown));
  else if (const toml::node* n = q.get("captions")) {
    const toml::array* a = n->as_array();
    if (!a || a->size() != 2 || !(*a)[0].is_string() || !(*a)[1].is_string()) {
      fail(n, "quiz captions", say(MessageId::SrcCaptionsTwo));
    } else {
      quiz_->fieldLines["quiz captions"] = lineOf(n);
      convertText(std::string((*a)[0].as_string()->get()), posOf(n), "quiz captions", &c.firstAnswerLabel, false);
      convertText(std::string((*a)[1].as_string()->get()), posOf(n), "quiz captions", &c.secondAnswerLabel, false);
    }
  }

  if (const toml::node* n = q.get("background")) {
    unsigned r = 0, g = 0, b = 0;
    char end = 0;
    const std::string* s = n->is_string() ? &n->as_string()->get() : nullptr;
    if (!s || s->size() != 7 || (*s)[0] != '#' ||
        std::sscanf(s->c_str() + 1, "%2x%2x%2x%c", &r, &g, &b, &end) != 3 ||
        s->find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
      fail(n, "quiz background", say(MessageId::SrcColour));
    } else {
      c.red = static_cast<uint8_t>(r);
      c.green = static_cast<uint8_t>(g);
      c.blue = static_cast<uint8_t>(b);
    }
  }

  if (const toml::node* n = q.get("first-byte")) {
    std::optional<int64_t> v = n->value_exact<int64_t>();
    if (!v || *v < 0 || *v > 255)
      fail(n, "quiz first-byte", say(MessageId::SrcFirstByte));
    else
      c.firstByte = static_cast<uint8_t>(*v);
  }

  if (const toml::node* n = q.get("codes")) {
    quiz_->codesGiven = true;
    quiz_->fieldLines["quiz codes"] = lineOf(n);
    const toml::array* a = n->as_array();
    codesListed_ = a != nullptr;
    if (!a && n->is_string()) {
      // One code for the whole quiz, as a teacher first thinks of it: the list it belongs in.
      fail(n, "quiz codes", say(MessageId::SrcCodesListOf, "\"" + std::string(n->as_string()->get()) + "\""));
    } else if (!a) {
      fail(n, "quiz codes", say(MessageId::SrcCodesList));
    } else {
      for (size_t i = 0; i < a->size(); ++i) {
        const toml::node& e = (*a)[i];
        std::string field = "quiz codes, code " + std::to_string(i + 1);
        std::string code;
        if (!e.is_string())
          fail(&e, field, say(MessageId::SrcNotText));
        else if (convertText(std::string(e.as_string()->get()), posOf(&e), field, &code, true))
          c.codes.push_back(code);
        else
          c.codes.push_back(std::string());
      }
    }
  }
}

void SourceReader::readQuestion(const toml::table& q, int number) {
  QuizContent& c = quiz_->content;
  QuestionContent content;
  QuestionMedia media;
  media.line = lineOf(&q);
  questionPos_ = posOf(&q);
  std::string where = "question " + std::to_string(number);
  rejectUnknownKeys(q, kQuestionFields, where);

  // Only a text quiz shows prompts; the other kinds show a picture or play buttons instead.
  if (c.kind == Text)
    text(q, "prompt", where + " prompt", &content.prompt, true, questionPos_);
  else
    refuseUnshown(q, "prompt", where + " prompt",
                  say(c.kind == Picture ? MessageId::SrcPromptPicture
                      : c.kind == Audio ? MessageId::SrcPromptAudio
                                        : MessageId::SrcPromptVideo));

  if (c.answersPerQuestion == 1) {
    if (q.get("answers"))
      fail(q.get("answers"), where + " answers", say(MessageId::SrcWriteAnswer));
    else if (text(q, "answer", where + " answer", &content.firstAnswer, true, questionPos_) && q.get("answer"))
      requireReachable(content.firstAnswer, q.get("answer"), where + " answer");
    media.answerLine = q.get("answer") ? lineOf(q.get("answer")) : media.line;
  } else {
    const toml::node* n = q.get("answers");
    media.answerLine = n ? lineOf(n) : media.line;
    if (q.get("answer")) {
      fail(q.get("answer"), where + " answer", say(MessageId::SrcWriteAnswers));
    } else if (!n) {
      fail(questionPos_, where + " answers", say(MessageId::SrcMissing));
    } else {
      const toml::array* a = n->as_array();
      if (!a || a->size() != 2 || !(*a)[0].is_string() || !(*a)[1].is_string())
        fail(n, where + " answers", say(MessageId::SrcAnswersTwo));
      else {
        if (convertText(std::string((*a)[0].as_string()->get()), posOf(n), where + " answers", &content.firstAnswer, false))
          requireReachable(content.firstAnswer, n, where + " answers");
        if (convertText(std::string((*a)[1].as_string()->get()), posOf(n), where + " answers", &content.secondAnswer, false))
          requireReachable(content.secondAnswer, n, where + " answers");
      }
    }
  }

  bool showsText = carriesRevealTexts(c.revealMode);
  if (c.kind == Text)
    refuseUnshown(q, "reveal", where + " reveal", say(MessageId::SrcTextQuizNoReveal));
  else if (q.get("reveal") && !showsText)
    fail(q.get("reveal"), where + " reveal", say(MessageId::SrcRevealNeedsMode));
  else
    text(q, "reveal", where + " reveal", &content.revealText, false, questionPos_);

  mediaField(q, "picture", where + " picture", &media.picture);
  mediaField(q, "solved-picture", where + " solved-picture", &media.solvedPicture);
  mediaField(q, "clip", where + " clip", &media.clip);

  auto requirePicture = [&](MediaFile& m, const std::string& field, const toml::node* node) {
    if (!m.present()) return;
    const PictureFacts facts = readPictureFacts(m.type, m.bytes);
    if (!isPicture(m.type))
      fail(node, field, say(MessageId::SrcNotPicture, m.name));
    else if (facts.sized && (facts.width > kMaxPicturePixels || facts.height > kMaxPicturePixels ||
                             facts.width * facts.height > kMaxPicturePixels))
      fail(node, field, say(MessageId::SrcPictureTooLarge, m.name, facts.width, facts.height,
                            kMaxPicturePixels / 1'000'000));
    else if (m.type == MediaType::Png && !pngDecodes(m.bytes))
      fail(node, field, say(MessageId::SrcDamagedPng, m.name));
    else if (step_)
      if (const std::string fault = step_(m); !fault.empty()) fail(node, field, fault);
  };
  bool swaps = swapsPictureOnSolving(c.revealMode);
  if (c.kind == Picture) {
    if (!q.get("picture"))
      fail(questionPos_, where + " picture", say(MessageId::SrcPictureMissing));
    requirePicture(media.picture, where + " picture", q.get("picture"));
    requirePicture(media.solvedPicture, where + " solved-picture", q.get("solved-picture"));
    if (q.get("solved-picture") && !swaps)
      fail(q.get("solved-picture"), where + " solved-picture",
           say(MessageId::SrcSolvedNeverShown, revealModeName(c.revealMode)));
    if (q.get("clip")) fail(q.get("clip"), where + " clip", say(MessageId::SrcClipsBelong));
  } else {
    if (q.get("picture")) fail(q.get("picture"), where + " picture", say(MessageId::SrcPicturesBelong));
    if (q.get("solved-picture"))
      fail(q.get("solved-picture"), where + " solved-picture", say(MessageId::SrcSolvedBelong));
  }
  if (c.kind == Audio || c.kind == Video) {
    MediaType wanted = c.kind == Audio ? MediaType::Mp3 : MediaType::Avi;
    if (!q.get("clip"))
      fail(questionPos_, where + " clip",
           say(c.kind == Audio ? MessageId::SrcClipMissingAudio : MessageId::SrcClipMissingVideo));
    else if (media.clip.present() && media.clip.type != wanted)
      fail(q.get("clip"), where + " clip",
           say(c.kind == Audio ? MessageId::SrcClipWrongAudio : MessageId::SrcClipWrongVideo, media.clip.name,
               mediaTypeName(wanted)));
    else if (media.clip.present()) {
      // Only the first bytes decided its type: the rest must be built as such a clip is.
      const std::string problem = wanted == MediaType::Mp3 ? mp3StructureProblem(media.clip.bytes)
                                                            : aviStructureProblem(media.clip.bytes);
      if (!problem.empty())
        fail(q.get("clip"), where + " clip", say(MessageId::SrcClipNotWhole, media.clip.name, mediaTypeName(wanted), problem));
    }
  } else if (c.kind == Text && q.get("clip")) {
    fail(q.get("clip"), where + " clip", say(MessageId::SrcClipsBelong));
  }

  c.questions.push_back(content);
  quiz_->media.push_back(std::move(media));
}

void SourceReader::read(const toml::table& root) {
  rejectUnknownKeys(root, {"quiz", "question"}, "");
  const toml::node* quizNode = root.get("quiz");
  if (!quizNode || !quizNode->is_table()) {
    fail(quizNode, "quiz", say(MessageId::SrcNeedsQuiz));
    return;
  }
  quizPos_ = posOf(quizNode);
  readQuizTable(*quizNode->as_table());

  const toml::node* qs = root.get("question");
  const toml::array* list = qs ? qs->as_array() : nullptr;
  if (qs && (!list || !list->is_array_of_tables())) {
    // One [question] table, written with single brackets: the usual slip.
    fail(qs, "question", say(qs->is_table() ? MessageId::TomlQuestionBrackets : MessageId::SrcQuestionsAreTables));
    return;
  }
  size_t count = list ? list->size() : 0;
  if (count < 1 || count > static_cast<size_t>(kMaxQuestions)) {
    fail(count ? posOf(&(*list)[kMaxQuestions]) : Pos(), "question",
         say(MessageId::SrcQuestionCount, kMaxQuestions, count));
    if (count == 0) return;
  }
  for (size_t i = 0; i < count && i < static_cast<size_t>(kMaxQuestions); ++i)
    readQuestion(*(*list)[i].as_table(), static_cast<int>(i + 1));

  const QuizContent& c = quiz_->content;
  if (codesListed_ && c.codes.size() != c.questions.size() && count <= static_cast<size_t>(kMaxQuestions))
    fail(quizNode->as_table()->get("codes"), "quiz codes",
         say(MessageId::SrcCodeCount, counted(c.codes.size(), MessageId::CountCodeOne, MessageId::CountCodeMany),
             counted(c.questions.size(), MessageId::CountQuestionOne, MessageId::CountQuestionMany)));
}

// The source made pure ASCII before it reaches the parser: every non-ASCII character of a
// double-quoted text becomes its \u or \U escape (the same text to TOML). The parser
// (toml++ 3.3) reaches undefined behaviour when it tests some non-ASCII characters for being
// whitespace, so it is never given one. Non-ASCII characters outside texts are refused (with
// a message saying where), as are those in 'single-quoted' texts, which have no escapes;
// those in comments become '?'. Lines stay where they were; *columns maps the parser's
// columns back to the teacher's. Returns 0 on success, else the position of the fault with
// *problem set.
Pos asciiSource(std::string_view t, std::string* out, ColumnMap* columns, std::string* problem) {
  enum { Normal, Comment, Basic, Literal, MultiBasic, MultiLiteral } state = Normal;
  int line = 1, column = 1;
  out->clear();
  columns->assign(1, {});
  auto at = [&](size_t i, const char* s) { return t.substr(i, std::strlen(s)) == s; };
  auto emit = [&](std::string_view bytes) {
    out->append(bytes);
    columns->back().insert(columns->back().end(), bytes.size(), column);
  };
  for (size_t i = 0; i < t.size();) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    if (c >= 0x80) {
      size_t start = i;
      uint32_t cp = 0;
      if (!decodeUtf8At(t, i, &cp)) {
        // Notepad's "ANSI" is Windows-1252: the byte, read that way, is what the teacher typed.
        // (Five bytes it leaves undefined, and then nothing is said of them.)
        const bool defined = c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D;
        *problem = defined ? say(MessageId::SrcNotUtf8Windows1252, windows1252ToUtf8(std::string(1, static_cast<char>(c))))
                           : say(MessageId::SrcNotUtf8);
        return {line, column};
      }
      std::string shown(t.substr(start, i - start));
      if (state == Basic || state == MultiBasic) {
        char escape[16];
        std::snprintf(escape, sizeof escape, cp > 0xFFFF ? "\\U%08X" : "\\u%04X", static_cast<unsigned>(cp));
        emit(escape);
      } else if (state == Comment) {
        emit("?");
      } else if (state == Normal) {
        int early = 0;
        const std::string fixed = innerQuotesFixed(lineAt(t, line), &early);
        if (!fixed.empty()) {
          *problem = say(MessageId::TomlInnerQuotes, fixed);
          return {line, early};
        }
        *problem = say(MessageId::SrcOutsideQuotes, shown, codePointName(cp));
        return {line, column};
      } else {
        *problem = say(MessageId::SrcSingleQuoted, shown, codePointName(cp));
        return {line, column};
      }
      ++column;
      continue;
    }
    size_t take = 1;
    if ((state == Basic || state == MultiBasic) && c == '\\' && i + 1 < t.size() &&
        static_cast<unsigned char>(t[i + 1]) >= 0x80) {
      *problem = say(MessageId::SrcBackslash);
      return {line, column};
    }
    if (c == '\n') {
      emit("\n");
      ++i;
      ++line;
      column = 1;
      columns->emplace_back();
      if (state == Comment || state == Basic || state == Literal) state = Normal;
      continue;
    }
    if (state == Normal) {
      if (c == '#') state = Comment;
      else if (at(i, "\"\"\"")) { state = MultiBasic; take = 3; }
      else if (c == '"') state = Basic;
      else if (at(i, "'''")) { state = MultiLiteral; take = 3; }
      else if (c == '\'') state = Literal;
    } else if (state == Basic) {
      if (c == '\\' && i + 1 < t.size() && t[i + 1] == '"') take = 2;
      else if (c == '\\' && i + 1 < t.size() && t[i + 1] == '\\') take = 2;
      else if (c == '"') state = Normal;
    } else if (state == Literal) {
      if (c == '\'') state = Normal;
    } else if (state == MultiBasic) {
      if (c == '\\' && i + 1 < t.size() && (t[i + 1] == '"' || t[i + 1] == '\\')) take = 2;
      else if (at(i, "\"\"\"")) { state = Normal; take = 3; }
    } else if (state == MultiLiteral) {
      if (at(i, "'''")) { state = Normal; take = 3; }
    }
    for (size_t k = 0; k < take; ++k) {
      emit(t.substr(i + k, 1));
      ++column;
    }
    i += take;
  }
  return {};
}

}  // namespace

// A number outside the list gives "?" instead of reading past the array.
const char* revealModeName(int mode) {
  return mode >= 0 && mode < 5 ? kRevealNames[mode] : "?";
}

const char* kindName(int kind) { return kind >= 0 && kind < 4 ? kKindNames[kind] : "?"; }

bool readQuizSource(const std::string& path, QuizSource* quiz, std::vector<Diagnostic>* errors,
                    const PictureStep& step) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!readWholeFile(path, &bytes, &why)) {
    *quiz = QuizSource();
    quiz->path = path;
    // Notepad saves "x.toml" as "x.toml.txt" unless told otherwise, and Explorer hides the .txt.
    std::vector<uint8_t> besides;
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (readWholeFile(path + ".txt", &besides))
      errors->push_back({path, 0, "", say(MessageId::SrcNotepadTxt, name + ".txt", name)});
    else
      errors->push_back({path, 0, "", say(MessageId::SrcCannotReadSource, why)});
    return false;
  }
  return readQuizSourceText(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                            quiz, errors, step);
}

bool readQuizSourceText(const std::string& path, std::string_view text, QuizSource* quiz,
                        std::vector<Diagnostic>* errors, const PictureStep& step) {
  *quiz = QuizSource();
  quiz->path = path;
  auto fault = [&](Pos at, const std::string& message) {
    errors->push_back({path, at.line, "", message, at.column});
    return false;
  };
  // What editors on Windows write: a UTF-8 signature is taken as it is, UTF-16 is not UTF-8.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (text.size() >= 2 && (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF"))
    return fault({}, say(MessageId::SrcUtf16));
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
    return fault({}, say(MessageId::SrcEmptyFile));
  std::string ascii, problem;
  ColumnMap columns;
  Pos bad = asciiSource(text, &ascii, &columns, &problem);
  if (bad.line) return fault(bad, problem);
  // Bounded before the parser, whose recursion would overflow the stack of a deep source.
  int deepLine = 0, deepColumn = 0;
  if (findDeepNesting(ascii, kMaxSourceNesting, &deepLine, &deepColumn))
    return fault(mapPosition(columns, toml::source_position{static_cast<toml::source_index>(deepLine),
                                                             static_cast<toml::source_index>(deepColumn)}),
                 say(MessageId::SrcNestedTooDeep, kMaxSourceNesting));
  toml::table root;
  try {
    root = toml::parse(ascii, path);
  } catch (const toml::parse_error& e) {
    const toml::source_position& where = e.source().begin;
    // The character at the fault, found in the parser's text by line and column.
    char atChar = 0;
    size_t offset = 0;
    for (uint32_t line = 1; line < where.line && offset != std::string::npos; ++line)
      offset = ascii.find('\n', offset) == std::string::npos ? std::string::npos : ascii.find('\n', offset) + 1;
    if (offset != std::string::npos && where.column >= 1 && offset + where.column - 1 < ascii.size())
      atChar = ascii[offset + where.column - 1];
    const Pos at = mapPosition(columns, where);
    const std::string_view teachers = lineAt(text, at.line);
    int early = 0;
    const std::string quotesFixed = innerQuotesFixed(teachers, &early);
    if (!quotesFixed.empty()) return fault({at.line, early}, say(MessageId::TomlInnerQuotes, quotesFixed));
    std::string message = tomlFaultMessage(e.description(), atChar);
    const std::string pathFixed = pathLineFixed(teachers);
    if (message == say(MessageId::TomlUnknownEscape) && !pathFixed.empty())
      message = say(MessageId::TomlUnknownEscapePath, pathFixed);
    return fault(at, message);
  }
  size_t before = errors->size();
  SourceReader(path, columns, quiz, errors, step).read(root);
  return errors->size() == before;
}

}  // namespace lumio::maker
