// The builder's catalogue: every message in both languages with the same placeholders, the
// French bytes as the console receives them, the choice of language, and French reaching a
// located message with its file:line:col as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/maker/catalogue.h"
#include "tools/maker/messages.h"
#include "tools/maker/quiz_source.h"
#include "tools/maker/text_encoding.h"

using namespace lumio::maker;

namespace {

std::vector<std::string> placeholders(const char* text) {
  std::vector<std::string> found;
  for (const char* p = text; *p; ++p)
    if (p[0] == '{' && p[1] >= '1' && p[1] <= '9' && p[2] == '}') found.push_back(std::string(p, 3));
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

bool validUtf8(const char* text) {
  std::string_view s(text);
  for (size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    uint32_t cp = 0;
    if (!decodeUtf8At(s, i, &cp)) return false;
  }
  return true;
}

// Sets the process's language for one scope.
struct SpeakingIn {
  explicit SpeakingIn(Language l) : before(messageLanguage()) { setMessageLanguage(l); }
  ~SpeakingIn() { setMessageLanguage(before); }
  Language before;
};

TEST(Catalogue, EveryMessageHasBothLanguagesWithTheSamePlaceholders) {
  const std::vector<CatalogueEntry>& entries = catalogueEntries();
  ASSERT_EQ(entries.size(), static_cast<size_t>(MessageId::Count)) << "a message id has no line in the table";
  for (size_t i = 0; i < entries.size(); ++i) {
    const CatalogueEntry& e = entries[i];
    SCOPED_TRACE("message " + std::to_string(i) + ": " + (e.english ? e.english : "(none)"));
    ASSERT_EQ(static_cast<size_t>(e.id), i) << "the table is out of the ids' order";
    ASSERT_TRUE(e.english && *e.english) << "no English";
    ASSERT_TRUE(e.french && *e.french) << "no French";
    EXPECT_EQ(placeholders(e.english), placeholders(e.french));
    EXPECT_TRUE(validUtf8(e.english));
    EXPECT_TRUE(validUtf8(e.french));
  }
}

TEST(Catalogue, FillsPlaceholdersAndGivesUtf8Bytes) {
  EXPECT_EQ(text(MessageId::NotWritten, Language::English, "q.exe"), "q.exe was not written");
  EXPECT_EQ(text(MessageId::NotWritten, Language::French, "q.exe"), "q.exe n'a pas \xC3\xA9t\xC3\xA9 \xC3\xA9" "crit");
  EXPECT_EQ(text(MessageId::TryNoQuestionRange, Language::French, 99, "20 questions", 20),
            "la question 99 n'existe pas ; le quiz a 20 questions, de 1 \xC3\xA0 20");
  // A placeholder's value is never read again for placeholders.
  EXPECT_EQ(text(MessageId::SrcFileEmpty, Language::English, "{2}"), "the file '{2}' is empty");
  // Missing arguments leave the placeholder standing rather than reading past the list.
  EXPECT_EQ(text(MessageId::SrcCannotRead, Language::English, "a.jpg"), "cannot read 'a.jpg': {2}");
}

// What a console window of its own shows (started from Explorer) keeps to its 80 columns:
// a longer line breaks in the middle of a word.
TEST(Catalogue, ConsoleWindowTextsFitEightyColumns) {
  for (MessageId id : {MessageId::ExplorerUsage, MessageId::PressAKey})
    for (Language l : {Language::English, Language::French}) {
      const std::string t = text(id, l);
      size_t column = 0;
      for (size_t i = 0; i < t.size();) {
        uint32_t cp = 0;
        if (!decodeUtf8At(t, i, &cp)) cp = static_cast<unsigned char>(t[i++]);
        column = cp == '\n' ? 0 : column + 1;
        EXPECT_LT(column, 80u) << t;
      }
    }
}

TEST(Catalogue, CountsInEachLanguagesOwnWay) {
  struct Case { Language language; size_t n; const char* want; } cases[] = {
      {Language::English, 0, "0 errors"}, {Language::English, 1, "1 error"}, {Language::English, 2, "2 errors"},
      {Language::French, 0, "0 erreur"},  {Language::French, 1, "1 erreur"}, {Language::French, 2, "2 erreurs"},
  };
  for (const Case& c : cases) {
    SpeakingIn in(c.language);
    EXPECT_EQ(counted(c.n, MessageId::CountErrorOne, MessageId::CountErrorMany), c.want);
  }
}

TEST(Catalogue, ChoosesTheLanguageFromTheSystemOrTheWrapper) {
  struct IdCase { unsigned id; Language want; } ids[] = {
      {0x040C, Language::French},  {0x0C0C, Language::French},  {0x080C, Language::French},
      {0x100C, Language::French},  {0x0409, Language::English}, {0x0407, Language::English},
      {0x0000, Language::English}, {0x000C, Language::French},
  };
  for (const IdCase& c : ids) EXPECT_EQ(languageOfLangId(c.id), c.want) << std::hex << c.id;
  struct NameCase { const char* name; Language want; } names[] = {
      {"fr_FR.UTF-8", Language::French}, {"fr", Language::French},        {"fr-CA", Language::French},
      {"FR_be", Language::French},       {"fr@euro", Language::French},    {"fr_CH.ISO-8859-1", Language::French},
      {"C.UTF-8", Language::English},    {"", Language::English},          {"fri", Language::English},
      {"en_US.UTF-8", Language::English}, {"de_DE.UTF-8", Language::English}, {"POSIX", Language::English},
  };
  for (const NameCase& c : names) EXPECT_EQ(languageOfLocaleName(c.name), c.want) << c.name;
  // The wrapper's word comes first; without it, the user interface language.
  EXPECT_EQ(chooseLanguage("en_US.UTF-8", 0x040C), Language::English);
  EXPECT_EQ(chooseLanguage("fr_FR.UTF-8", 0x0409), Language::French);
  EXPECT_EQ(chooseLanguage(nullptr, 0x040C), Language::French);
  EXPECT_EQ(chooseLanguage("", 0x040C), Language::French);
  EXPECT_EQ(chooseLanguage(nullptr, 0x0409), Language::English);
}

// A faulty source read in French: the message is the catalogue's French, the place is the
// same file:line:col an editor jumps to.
TEST(Catalogue, ASourcesFaultsSpeakFrenchWithTheirPlaceUnchanged) {
  const std::string source = "[quiz]\ntitle = \"\xC5\x8C" "saka\"\n\n[[question]]\nprompt = \"P\"\nanwser = \"x\"\n";
  std::vector<std::string> said[2];
  for (Language l : {Language::English, Language::French}) {
    SpeakingIn in(l);
    QuizSource quiz;
    std::vector<Diagnostic> errors;
    EXPECT_FALSE(readQuizSourceText("q.toml", source, &quiz, &errors));
    for (const Diagnostic& d : errors) said[static_cast<int>(l)].push_back(formatDiagnostic(d));
  }
  EXPECT_EQ(said[0], (std::vector<std::string>{
                         "q.toml:2:9: error: quiz title: has the character '\xC5\x8C' (U+014C), which has no "
                         "Windows-1252 form",
                         "q.toml:6:1: error: question 1: unknown field 'anwser' (did you mean 'answer'?)",
                         "q.toml:4:1: error: question 1 answer: is missing",
                     }));
  EXPECT_EQ(said[1], (std::vector<std::string>{
                         "q.toml:2:9: erreur : quiz title : contient le caract\xC3\xA8" "re '\xC5\x8C' (U+014C), qui "
                         "n'existe pas en Windows-1252",
                         "q.toml:6:1: erreur : question 1 : champ inconnu 'anwser' (vouliez-vous \xC3\xA9" "crire "
                         "'answer' ?)",
                         "q.toml:4:1: erreur : question 1 answer : manque",
                     }));
}

// The console writer sends whole characters only; a character cut between two writes waits.
TEST(Catalogue, ConsoleTextIsCutOnlyBetweenCharacters) {
  struct Case { std::string bytes; size_t whole; } cases[] = {
      {"", 0},
      {"abc", 3},
      {"caf\xC3\xA9", 5},
      {"caf\xC3", 3},                       // é cut after its first byte
      {"\xE2\x82\xAC", 3},                 // the euro sign, whole
      {"x\xE2\x82", 1},                     // cut after two of three
      {"\xF0\x9F\x98\x80!", 5},           // four bytes, then ASCII
      {"\xF0\x9F\x98", 0},                 // cut after three of four
      {"\x80\x80", 2},                      // no lead byte at all: the console's to show
      {"a\x80\x80\x80\x80", 5},           // more continuation bytes than any sequence has
  };
  for (const Case& c : cases) EXPECT_EQ(wholeUtf8Prefix(c.bytes), c.whole) << testing::PrintToString(c.bytes);
}

}  // namespace
