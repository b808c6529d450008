// The progress file's name rule, the bytes of a save and its line reader, over hand-made
// file contents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "judge/progress_format.h"

namespace lumio {
namespace {

TEST(ProgressName, FromTheExecutablePath) {
  struct NameCase {
    const char* path;
    const char* name;
  };
  const NameCase cases[] = {
      {"C:\\dir\\Capitals.exe", "Capitals.txt"},
      {"Capitals.exe", "Capitals.txt"},
      {"C:\\Geo.exe", "Geo.txt"},
      {"C:\\a.b\\c\\Quiz.EXE", "Quiz.txt"},
      {"Z:\\x\\Capit\xE0les.exe", "Capit\xE0les.txt"},
      {"C:\\dir\\Quiz", "Qtxt"},            // the last three characters, whatever they are
      {"C:\\dir\\Quiz.e", "Quitxt"},
      {"C:\\dir/sub\\x.exe", "x.txt"},      // only the backslash separates
      {"C:/dir/Capitals.exe", "C:/dir/Capitals.txt"},
      {"C:\\dir\\abc", "txt"},              // exactly three characters
      {"C:\\dir\\exe", "txt"},
      // Fewer than three characters: ".txt" is appended.
      {"C:\\dir\\ab", "ab.txt"},
      {"C:\\dir\\a", "a.txt"},
      {"C:\\dir\\", ".txt"},
      {"", ".txt"},
      // The rule would name the executable itself: ".txt" is appended.
      {"C:\\dir\\Quiz.txt", "Quiz.txt.txt"},
      {"C:\\dir\\QUIZ.TXT", "QUIZ.TXT.txt"},
      {"C:\\dir\\txt", "txt.txt"},
  };
  for (const NameCase& c : cases) EXPECT_EQ(c.name, progressFileNameFor(c.path)) << c.path;
}

// The per-user file: the progress name with the path's hash beside it, the same for the same
// path in any case, another for another copy of the same name.
TEST(ProgressName, PerUserNameIsKeyedByTheFullPath) {
  const std::string capitals = perUserProgressNameFor("C:\\classe\\Capitales.exe");
  ASSERT_EQ(capitals.size(), std::string("Capitales-12345678.txt").size()) << capitals;
  EXPECT_EQ(capitals.substr(0, 10), "Capitales-");
  EXPECT_EQ(capitals.substr(18), ".txt");
  EXPECT_EQ(capitals.find_first_not_of("0123456789abcdef", 10), 18u) << capitals;
  EXPECT_EQ(perUserProgressNameFor("c:\\CLASSE\\Capitales.exe"), capitals) << "paths compare without case";
  const char* others[] = {"D:\\classe\\Capitales.exe", "C:\\classe2\\Capitales.exe", "C:\\Capitales.exe",
                          "\\\\serveur\\classe\\Capitales.exe"};
  for (const char* other : others) {
    const std::string name = perUserProgressNameFor(other);
    EXPECT_NE(name, capitals) << other;
    EXPECT_EQ(name.substr(0, 10), "Capitales-") << other;
  }
  // Names that the progress rule makes without ".txt" keep the hash before "txt".
  EXPECT_EQ(perUserProgressNameFor("C:\\d\\Quiz").substr(0, 2), "Q-");
  EXPECT_EQ(perUserProgressNameFor("C:\\d\\Quiz").substr(10), "txt");
}

TEST(ProgressName, SharePaths) {
  const struct {
    const char* folder;
    bool share;
  } cases[] = {
      {"\\\\serveur\\classe", true},        {"\\\\serveur\\classe\\cm2", true},
      {"\\\\?\\UNC\\serveur\\classe", true}, {"\\\\?\\unc\\serveur\\classe", true},
      {"\\\\?\\C:\\classe", false},          {"\\\\.\\C:\\classe", false},
      {"C:\\classe", false},                  {"Z:\\", false},
      {"\\classe", false},                    {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isSharePath(c.folder), c.share) << c.folder;
}

struct LineCase {
  std::string file;
  size_t boxes;  // nextLine calls, one per answer box
  std::vector<std::string> lines;
  const char* why;
};

std::vector<std::string> readLines(const std::string& file, size_t boxes) {
  ProgressReader reader;
  reader.bytes = reinterpret_cast<const uint8_t*>(file.data());
  reader.size = file.size();
  std::vector<std::string> lines;
  for (size_t i = 0; i < boxes; ++i) {
    lines.push_back(nextLine(reader));
    EXPECT_LE(reader.position, reader.size);
  }
  return lines;
}

// What a save writes: every box text as it is (spaces, case, accents, empty), cut at 259
// characters, CR LF after each; and the reader gives the same texts back.
TEST(ProgressBytes, OneLinePerBox) {
  const std::string longest(259, 'z');
  struct BytesCase {
    std::vector<std::string> texts;
    std::string bytes;
  };
  const BytesCase cases[] = {
      {{}, ""},
      {{"", "", "", "", "", ""}, "\r\n\r\n\r\n\r\n\r\n\r\n"},
      {{"  Paris ", "", "itALie", "\xC9" "dith"}, "  Paris \r\n\r\nitALie\r\n\xC9" "dith\r\n"},
      {{std::string(300, 'z'), "a"}, longest + "\r\na\r\n"},
      {{longest}, longest + "\r\n"},
  };
  for (const BytesCase& c : cases) {
    const std::string bytes = progressBytes(c.texts);
    EXPECT_EQ(c.bytes, bytes);
    ProgressReader reader;
    reader.bytes = reinterpret_cast<const uint8_t*>(bytes.data());
    reader.size = bytes.size();
    for (const std::string& text : c.texts) EXPECT_EQ(text.substr(0, 259), nextLine(reader));
    EXPECT_EQ(reader.position, reader.size);
  }
}

TEST(ProgressReader, LinesAsTheBoxesReceiveThem) {
  const std::string x300(300, 'x');
  const std::string x259(259, 'x');
  const std::string x260(260, 'x');
  const LineCase cases[] = {
      {"Paris\r\nRome\r\n", 3, {"Paris", "Rome", ""}, "CR LF lines, fewer lines than boxes"},
      {"a\r\nb\r\nc\r\n", 2, {"a", "b"}, "more lines than boxes"},
      {"\r\n\r\nx\r\n", 3, {"", "", "x"}, "empty lines"},
      {"  Paris \r\n", 1, {"  Paris "}, "spaces kept"},
      {"\xC9" "dith\r\n", 1, {"\xC9" "dith"}, "high bytes kept"},
      {"a\nb\n", 2, {"a\nb\n", ""}, "LF only: one line to the end of the file"},
      {"\n\r\n", 2, {"\n", ""}, "a lone LF is text"},
      {"a\rjunk\nb\r\n", 2, {"a", "b"}, "bytes between CR and LF dropped"},
      {"a\r\r\nb\r\n", 2, {"a", "b"}, "a second CR before the LF dropped"},
      {"a\rjunk", 2, {"a", ""}, "a CR without LF drops the rest of the file"},
      {"a\r", 2, {"a", ""}, "CR at the end"},
      {"a", 2, {"a", ""}, "no line end"},
      {std::string("a\0b\r\n\0\r\n", 8), 2, {"ab", ""}, "NUL bytes add nothing"},
      {"", 2, {"", ""}, "empty file"},
      {x259 + "\r\nnext\r\n", 2, {x259, "next"}, "259 characters kept whole"},
      {x260 + "\r\nnext\r\n", 2, {x259, "next"}, "260 characters cut to 259"},
      {x300 + "\r\nnext\r\n", 2, {x259, "next"}, "300 characters cut, rest skipped to the CR"},
      {std::string(10, '\0') + x259 + "y\r\n", 1, {x259}, "NUL bytes do not count toward the cut"},
      {x300, 2, {x259, ""}, "an overlong last line without CR"},
  };
  for (const LineCase& c : cases) EXPECT_EQ(c.lines, readLines(c.file, c.boxes)) << c.why;
}

TEST(ProgressReader, ExhaustedOrEmptyReaderGivesEmptyText) {
  ProgressReader none;
  EXPECT_EQ("", nextLine(none));
  EXPECT_EQ(0u, none.position);

  const std::string file = "a\r\n";
  ProgressReader reader;
  reader.bytes = reinterpret_cast<const uint8_t*>(file.data());
  reader.size = file.size();
  EXPECT_EQ("a", nextLine(reader));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ("", nextLine(reader));
    EXPECT_EQ(file.size(), reader.position);
  }

  reader.position = 1000;  // a position past the end reads nothing
  EXPECT_EQ("", nextLine(reader));
  EXPECT_EQ(file.size(), reader.position);
}

}  // namespace
}  // namespace lumio
