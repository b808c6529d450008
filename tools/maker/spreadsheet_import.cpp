#include "tools/maker/spreadsheet_import.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>  // before the parser's header, which uses it without including it
#include <memory>
#include <tuple>
#include <utility>

// The reader's own thread reads ahead in 16 MB blocks of a file: a list in memory needs none.
#define CSV_IO_NO_THREAD
// The parser's header is a system header, whose warnings the compiler keeps to itself; one
// check that runs after inlining (a file name copied into its 256-byte error buffers with
// strncpy, then ended by hand) does not know the header's lines from ours. It is kept to
// the header's own lines.
// (GCC's check only: clang has no such one.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-truncation"
#endif
#include <libfccp/csv.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include "tools/maker/catalogue.h"
#include "tools/maker/media_type.h"
#include "tools/maker/messages.h"
#include "tools/maker/source_writer.h"
#include "tools/maker/text_encoding.h"

namespace lumio::maker {

namespace {

// The most columns a list may have: the five the builder knows and room for empty ones.
constexpr unsigned kMaxColumns = 12;

enum class Column { Prompt, Answer, SecondAnswer, Reveal, File, Ignored };

// A column's name as written, made comparable: lower case, accents dropped, runs of spaces,
// '_' and '-' as one space.
std::string plainName(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = static_cast<unsigned char>(utf8[i]);
    if (cp >= 0x80) {
      if (!decodeUtf8At(utf8, i, &cp)) {
        ++i;
        continue;
      }
    } else {
      ++i;
    }
    char c = 0;
    if (cp >= 'A' && cp <= 'Z') c = static_cast<char>(cp - 'A' + 'a');
    else if (cp < 0x80) c = static_cast<char>(cp);
    else if ((cp >= 0xE0 && cp <= 0xE5) || (cp >= 0xC0 && cp <= 0xC5)) c = 'a';
    else if ((cp >= 0xE8 && cp <= 0xEB) || (cp >= 0xC8 && cp <= 0xCB)) c = 'e';
    else if ((cp >= 0xEC && cp <= 0xEF) || (cp >= 0xCC && cp <= 0xCF)) c = 'i';
    else if ((cp >= 0xF2 && cp <= 0xF6) || (cp >= 0xD2 && cp <= 0xD6)) c = 'o';
    else if ((cp >= 0xF9 && cp <= 0xFC) || (cp >= 0xD9 && cp <= 0xDC)) c = 'u';
    else if (cp == 0xE7 || cp == 0xC7) c = 'c';
    else continue;
    if (c == '_' || c == '-' || c == '\t') c = ' ';
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

struct NamedColumn {
  const char* name;
  Column column;
};
const NamedColumn kColumnNames[] = {
    {"question", Column::Prompt},        {"enonce", Column::Prompt},         {"prompt", Column::Prompt},
    {"reponse", Column::Answer},         {"reponse 1", Column::Answer},      {"answer", Column::Answer},
    {"answer 1", Column::Answer},        {"reponse 2", Column::SecondAnswer}, {"answer 2", Column::SecondAnswer},
    {"second answer", Column::SecondAnswer}, {"revelation", Column::Reveal}, {"reveal", Column::Reveal},
    {"image", Column::File},             {"son", Column::File},              {"image / son", Column::File},
    {"image/son", Column::File},         {"video", Column::File},            {"picture", Column::File},
    {"sound", Column::File},             {"clip", Column::File},             {"picture / sound", Column::File},
    {"fichier", Column::File},           {"file", Column::File},
};

// The text as UTF-8: its signature dropped; bytes that are no UTF-8 read as Windows-1252,
// what spreadsheets save as "CSV" on a French Windows.
// The list as UTF-8. "Unicode text" is UTF-16 with its signature (little-endian as Windows
// writes it; big-endian taken too). False where a UTF-16 list holds half a character, with
// *text up to there and *cut when the file ends inside that character.
bool asUtf8(std::string_view bytes, std::string* text, bool* cut) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
    const std::string_view units = bytes.substr(2);
    size_t badAt = 0;
    if (utf16ToUtf8(units, bytes[0] == '\xFE', text, &badAt)) return true;
    *cut = units.size() % 2 == 1 && units.size() - badAt < 4;
    return false;
  }
  bool utf8 = true;
  for (size_t i = 0; i < bytes.size() && utf8;) {
    uint32_t cp = 0;
    if (static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    else utf8 = decodeUtf8At(bytes, i, &cp);
  }
  *text = utf8 ? std::string(bytes) : windows1252ToUtf8(std::string(bytes));
  return true;
}

// The records of the list, one a line: a line break inside a quoted cell (a cell written on
// several lines) becomes a space, as the quiz's texts are one line. The quotes themselves
// stay for the parser. *openAt: the record whose quote is never closed, or 0.
std::vector<std::string> records(const std::string& text, size_t* openAt) {
  std::vector<std::string> out(1);
  bool quoted = false;
  *openAt = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (quoted) out.back() += ' ';
      else out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  if (quoted) *openAt = out.size();
  if (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// The separator of the names' row: the most frequent of ';', ',' and tab outside quotes
// (';' first on a tie, as French spreadsheets write it), and how many cells it makes.
char separatorOf(const std::string& names, unsigned* cells) {
  size_t semicolons = 0, commas = 0, tabs = 0;
  bool quoted = false;
  for (char c : names) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    semicolons += c == ';';
    commas += c == ',';
    tabs += c == '\t';
  }
  char separator = ';';
  size_t most = semicolons;
  if (commas > most) separator = ',', most = commas;
  if (tabs > most) separator = '\t', most = tabs;
  *cells = static_cast<unsigned>(most + 1);
  return separator;
}

// Every row of the list as cells, read by the CSV parser with `count` columns; a row the
// parser refuses is a fault with its row number, and reading goes on with the next.
template <unsigned count, char separator>
void readCells(const std::string& path, const std::string& lines, std::vector<std::vector<std::string>>* rows,
               std::vector<int>* rowNumbers, std::vector<Diagnostic>* errors) {
  io::CSVReader<count, io::trim_chars<' '>, io::double_quote_escape<separator, '"'>> reader(
      path, lines.data(), lines.data() + lines.size());
  std::array<std::string, count> cells;
  for (int row = 1;; ++row) {
    try {
      const bool more = std::apply([&](auto&... c) { return reader.read_row(c...); }, cells);
      if (!more) break;
      rows->emplace_back(cells.begin(), cells.end());
      rowNumbers->push_back(row);
    } catch (const io::error::too_few_columns&) {
      errors->push_back({path, row, "", say(MessageId::ImpTooFewCells, count)});
    } catch (const io::error::too_many_columns&) {
      errors->push_back({path, row, "", say(MessageId::ImpTooManyCells, count)});
    } catch (const io::error::base& e) {
      errors->push_back({path, row, "", say(MessageId::ImpUnreadableRow, e.what())});
    }
  }
}

template <char separator, unsigned... n>
bool readCellsOf(unsigned count, std::integer_sequence<unsigned, n...>, const std::string& path,
                 const std::string& lines, std::vector<std::vector<std::string>>* rows, std::vector<int>* rowNumbers,
                 std::vector<Diagnostic>* errors) {
  return ((count == n + 1 ? (readCells<n + 1, separator>(path, lines, rows, rowNumbers, errors), true) : false) || ...);
}

bool readAllCells(char separator, unsigned count, const std::string& path, const std::string& lines,
                  std::vector<std::vector<std::string>>* rows, std::vector<int>* rowNumbers,
                  std::vector<Diagnostic>* errors) {
  const auto sizes = std::make_integer_sequence<unsigned, kMaxColumns>();
  if (separator == ',') return readCellsOf<','>(count, sizes, path, lines, rows, rowNumbers, errors);
  if (separator == '\t') return readCellsOf<'\t'>(count, sizes, path, lines, rows, rowNumbers, errors);
  return readCellsOf<';'>(count, sizes, path, lines, rows, rowNumbers, errors);
}

bool isAbsolutePath(const std::string& p) {
  return (!p.empty() && (p[0] == '/' || p[0] == '\\')) ||
         (p.size() > 2 && p[1] == ':' && (p[2] == '/' || p[2] == '\\'));
}

// What a file cell holds, told by its name (the file itself is read when the source is).
int kindOfFile(const std::string& name) {
  switch (typeFromExtension(name)) {
    case MediaType::Mp3: return 2;
    case MediaType::Avi: return 3;
    default: return 1;
  }
}

MessageId kindWord(int kind) {
  return kind == 2 ? MessageId::ImpKindSound : kind == 3 ? MessageId::ImpKindVideo : MessageId::ImpKindPicture;
}

}  // namespace

bool importSpreadsheet(const std::string& path, std::string_view bytes, const std::string& title,
                       const std::string& mediaFolder, ImportedQuiz* quiz, std::vector<Diagnostic>* errors) {
  *quiz = ImportedQuiz();
  const size_t before = errors->size();
  auto fault = [&](int row, const std::string& message) {
    errors->push_back({path, row, "", message});
    return false;
  };
  std::string text;
  size_t open = 0;
  if (bool cut = false; !asUtf8(bytes, &text, &cut)) {
    // The row is the record the text before the fault ends in.
    const int row = static_cast<int>(records(text, &open).size());
    return fault(row, say(cut ? MessageId::ImpUtf16Cut : MessageId::ImpUtf16HalfCharacter));
  }
  const std::vector<std::string> lines = records(text, &open);
  if (lines.empty() || std::all_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find_first_not_of(" \t;,") == std::string::npos;
      }))
    return fault(0, say(MessageId::ImpEmpty));
  if (open) return fault(static_cast<int>(open), say(MessageId::ImpQuoteNotClosed));
  unsigned count = 0;
  const char separator = separatorOf(lines[0], &count);
  if (count > kMaxColumns) return fault(1, say(MessageId::ImpTooManyColumns, count, kMaxColumns));
  // An empty line is a row of empty cells, which the parser would count as one cell.
  std::string joined;
  for (const std::string& l : lines) joined += (l.empty() ? std::string(count - 1, separator) : l) + "\n";

  std::vector<std::vector<std::string>> rows;
  std::vector<int> rowNumbers;
  readAllCells(separator, count, path, joined, &rows, &rowNumbers, errors);
  if (rows.empty() || rowNumbers[0] != 1) return errors->size() == before ? fault(1, say(MessageId::ImpEmpty)) : false;

  // The names' row: each column is one the builder knows, once; an unnamed one is left out.
  std::vector<Column> columns;
  std::vector<std::string> known;
  for (const NamedColumn& n : kColumnNames) known.push_back(n.name);
  bool hasAnswer = false, hasSecond = false;
  for (const std::string& name : rows[0]) {
    const std::string plain = plainName(name);
    Column column = Column::Ignored;
    for (const NamedColumn& n : kColumnNames)
      if (plain == n.name) column = n.column;
    if (plain.empty()) {
      columns.push_back(Column::Ignored);
      continue;
    }
    if (column == Column::Ignored) {
      fault(1, say(MessageId::ImpUnknownColumn, name, didYouMean(plain, known)));
    } else if (std::find(columns.begin(), columns.end(), column) != columns.end()) {
      fault(1, say(MessageId::ImpColumnTwice, name));
    }
    hasAnswer = hasAnswer || column == Column::Answer;
    hasSecond = hasSecond || column == Column::SecondAnswer;
    columns.push_back(column);
  }
  if (!hasAnswer) fault(1, say(MessageId::ImpNoAnswerColumn));
  if (errors->size() != before) return false;

  // The questions: every row below with a cell filled in. The files tell the quiz's kind.
  struct Row {
    int number;
    std::string cell[5];
  };
  std::vector<Row> questions;
  int kind = 0, kindRow = 0;  // 0: text (no file yet)
  for (size_t r = 1; r < rows.size(); ++r) {
    Row q{rowNumbers[r], {}};
    bool any = false;
    for (size_t c = 0; c < columns.size() && c < rows[r].size(); ++c) {
      if (columns[c] == Column::Ignored) continue;
      q.cell[static_cast<int>(columns[c])] = rows[r][c];
      any = any || !rows[r][c].empty();
    }
    if (!any) continue;
    const std::string& file = q.cell[static_cast<int>(Column::File)];
    if (!file.empty()) {
      const int k = kindOfFile(file);
      if (kind == 0) {
        kind = k;
        kindRow = q.number;
      } else if (k != kind) {
        fault(q.number, say(MessageId::ImpMixedKinds, say(kindWord(k)), kindRow, say(kindWord(kind))));
      }
    }
    questions.push_back(q);
  }
  if (errors->size() != before) return false;
  if (questions.empty()) return fault(0, say(MessageId::ImpEmpty));
  const bool two = hasSecond && std::any_of(questions.begin(), questions.end(), [](const Row& q) {
                     return !q.cell[static_cast<int>(Column::SecondAnswer)].empty();
                   });
  const bool reveals = kind != 0 && std::any_of(questions.begin(), questions.end(), [](const Row& q) {
                         return !q.cell[static_cast<int>(Column::Reveal)].empty();
                       });

  // The source, each question with its row noted above it for the teacher.
  static const char* const kKinds[] = {"text", "picture", "audio", "video"};
  std::string& s = quiz->source;
  int line = 1;
  auto add = [&](const std::string& l) {
    s += l + "\n";
    ++line;
  };
  add("# Quiz source made by lumio-maker import from " + tomlStringUtf8(path) + ";");
  add("# each question says which row of the list it comes from.");
  add("");
  add("[quiz]");
  add("title = " + tomlStringUtf8(title));
  add(std::string("kind = \"") + kKinds[kind] + "\"");
  if (two) add("answers = 2");
  if (reveals) add("reveal = \"show-text\"");
  for (const Row& q : questions) {
    add("");
    add("# row " + std::to_string(q.number));
    quiz->questionLines.push_back(line);
    quiz->rows.push_back(q.number);
    add("[[question]]");
    const std::string& prompt = q.cell[static_cast<int>(Column::Prompt)];
    if (kind == 0 || !prompt.empty()) add("prompt = " + tomlStringUtf8(prompt));
    const std::string& first = q.cell[static_cast<int>(Column::Answer)];
    const std::string& second = q.cell[static_cast<int>(Column::SecondAnswer)];
    if (two) add("answers = [" + tomlStringUtf8(first) + ", " + tomlStringUtf8(second) + "]");
    else add("answer = " + tomlStringUtf8(first));
    const std::string& reveal = q.cell[static_cast<int>(Column::Reveal)];
    if (!reveal.empty()) add("reveal = " + tomlStringUtf8(reveal));
    std::string file = q.cell[static_cast<int>(Column::File)];
    if (!file.empty()) {
      if (!isAbsolutePath(file)) file = mediaFolder + file;
      add(std::string(kind == 1 ? "picture" : "clip") + " = " + tomlStringUtf8(file));
    }
  }
  return true;
}

void locateInSpreadsheet(const ImportedQuiz& quiz, const std::string& path, std::vector<Diagnostic>* messages) {
  for (Diagnostic& d : *messages) {
    int row = 0;
    for (size_t k = 0; k < quiz.questionLines.size(); ++k)
      if (d.line >= quiz.questionLines[k]) row = quiz.rows[k];
    d.file = path;
    d.line = row;
    d.column = 0;
  }
}

}  // namespace lumio::maker
