// The verdict rules: one table of judged answers in rule order, the exact bytes of the texts,
// the normalised forms, the forward piece scan, and the edit distance against a plain table.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "judge/verdict.h"

namespace lumio {
namespace {

struct JudgeCase {
  const char* accepted;  // as stored in the quiz
  const char* typed;     // as the box holds it
  const char* verdict;
  const char* why;
};

// Each row is one judgement, typed text and accepted answer as the controls and the quiz
// hold them; the rows are grouped by the rule that decides them.
const JudgeCase kJudgeCases[] = {
    // Nothing typed.
    {"Paris", "", kVerdictNone, "empty box"},
    {"Paris", "   ", kVerdictNone, "spaces only"},
    {"Nil", "  ", kVerdictNone, "spaces only, short accepted answer"},
    {"", "", kVerdictNone, "empty accepted answer, empty box"},
    // Right: trimmed of spaces, a-z raised.
    {"Paris", "  paris ", kVerdictRight, "spaces trimmed, case raised"},
    {"Paris", "PARIS", kVerdictRight, "upper case"},
    {"New York", "new york", kVerdictRight, "inner space kept on both sides"},
    {"\xC9" "dith", "\xC9" "DITH", kVerdictRight, "accented capital matches itself"},
    {"Nil", "nil ", kVerdictRight, "short accepted answer, trailing space trimmed"},
    // Accepted answers of at most three characters: no hints.
    {"Nil", "Nile", kVerdictWrong, "one edit away but too short for hints"},
    {"Nil", "Lin", kVerdictWrong, "anagram but too short for hints"},
    {"Nil", "Nil\t", kVerdictWrong, "a tab is not trimmed"},
    {"", "x", kVerdictWrong, "empty accepted answer: anything typed is wrong"},
    {"", "  Paris ", kVerdictWrong, "empty accepted answer, long typed text"},
    // Anagram comes before the one- and two-edit hints.
    {"Paris", "Prais", kVerdictAnagram, "distance 2, but the anagram rule is first"},
    {"Rome", "more", kVerdictAnagram, "four characters are enough for hints"},
    {"Le Caire", "caire le", kVerdictAnagram, "spaces count as characters"},
    // One edit, two edits.
    {"Paris", "Pari", kVerdictOneEdit, "one deletion"},
    {"Paris", "Parisx", kVerdictOneEdit, "one insertion: distance before 'contains'"},
    {"Paris", "\tParis", kVerdictOneEdit, "a leading tab stays in the typed form"},
    {"\xC9" "dith", "\xE9" "dith", kVerdictOneEdit, "the e acute is not raised to E acute"},
    {"\xC9" "dith", "Edith", kVerdictOneEdit, "E and E acute differ"},
    {"Rome ", "Rome", kVerdictOneEdit, "accepted trailing space is kept, never BRAVO"},
    {"Rome ", "Rome ", kVerdictOneEdit, "typed trailing space is trimmed, accepted one is not"},
    {" Oslo", " oslo", kVerdictOneEdit, "accepted leading space is kept"},
    {"Paris", "Par", kVerdictTwoEdits, "two deletions"},
    {"Rome", "Ro", kVerdictTwoEdits, "two deletions from four"},
    {"Constantinople", "Constantinop", kVerdictTwoEdits, "distance before the piece rules"},
    // Pieces of the accepted answer.
    {"Paris", "Pa", kVerdictWrong, "a piece, but fewer than 10 characters accepted"},
    {"Napoleon", "Napo", kVerdictWrong, "a piece of 8 characters"},
    {"abcdefghi", "abcdef", kVerdictWrong, "a piece of exactly 9 characters"},
    {"Constantinople", "Constantin", kVerdictTooShort, "ratio 71.4"},
    {"Constantinople", "Constant", kVerdictNotFar, "ratio 57.1"},
    {"Constantinople", "Const", kVerdictWrong, "ratio 35.7"},
    {"abcdefghij", "abcdefg", kVerdictNotFar, "ratio exactly 70 is not above 70"},
    {"abcdefghij", "abcde", kVerdictWrong, "ratio exactly 50 is not above 50"},
    {"abcdefghij", "bcdef", kVerdictWrong, "ratio 50 in the middle"},
    {"ABCDEFGHIJKLMNOPQRST", "abcdefghijklmnopq", kVerdictTooShort,
     "piece before likeness (likeness 85 would say something else)"},
    // The typed form contains the accepted answer.
    {"Napoleon", "Napoleon Bonaparte", kVerdictTooLong, "contains and more"},
    {"Paris", "Paris!!!", kVerdictTooLong, "three more characters"},
    {"Christophe Colomb", "Christophe Colomb!!!", kVerdictTooLong,
     "contains before likeness (likeness 85)"},
    // Neither: likeness.
    {"Christophe Colomb", "Christofe Kolomb", kVerdictSomeIdea, "distance 3, likeness 82.4"},
    {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLXYZ", kVerdictWrong, "likeness exactly 80"},
    {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMXYZ", kVerdictSomeIdea, "likeness 81.25"},
    {"Mississippi", "Misisipi", kVerdictWrong, "not a piece by the scan, likeness 72.7"},
    {"AAAAAAAAAB", "AAAAAAB", kVerdictWrong,
     "the forward scan misses the piece; likeness 70 (a full search would say pas loin)"},
    {"Paris", "Londres", kVerdictWrong, "nothing alike"},
};

TEST(Judge, EveryCaseOfTheTableGetsItsVerdict) {
  for (const JudgeCase& c : kJudgeCases) {
    const char* got = chooseVerdict(acceptedForm(c.accepted), typedForm(c.typed));
    EXPECT_STREQ(c.verdict, got) << "accepted '" << c.accepted << "', typed '" << c.typed << "': " << c.why;
  }
}

TEST(Judge, VerdictTextsAreExactBytes) {
  struct Text {
    const char* verdict;
    std::vector<unsigned char> bytes;
  };
  const Text texts[] = {
      {kVerdictNone, {'?'}},
      {kVerdictRight, {'B', 'R', 'A', 'V', 'O'}},
      {kVerdictWrong, {'F', 'A', 'U', 'X'}},
      {kVerdictAnagram, {'A', 'n', 'a', 'g', 'r', 'a', 'm', 'm', 'e'}},
      {kVerdictOneEdit, {'Q', 'u', 'a', 's', 'i', 'm', 'e', 'n', 't'}},
      {kVerdictTwoEdits, {'P', 'r', 'e', 's', 'q', 'u', 'e'}},
      {kVerdictTooLong, {'T', 'r', 'o', 'p', ' ', 'l', 'o', 'n', 'g'}},
      {kVerdictTooShort, {'T', 'r', 'o', 'p', ' ', 'c', 'o', 'u', 'r', 't'}},
      {kVerdictNotFar, {'p', 'a', 's', ' ', 'l', 'o', 'i', 'n'}},
      {kVerdictSomeIdea, {'y', ' ', 'a', ' ', 'd', 'e', ' ', 'l', '\'', 'i', 'd', 0xE9, 0x65}},
  };
  for (const Text& t : texts) {
    std::vector<unsigned char> got(t.verdict, t.verdict + std::strlen(t.verdict));
    EXPECT_EQ(t.bytes, got) << t.verdict;
  }
}

TEST(Judge, NormalisedForms) {
  struct Form {
    const char* in;
    std::string typed;
    std::string accepted;
  };
  const Form forms[] = {
      {"  paris ", "PARIS", "  PARIS "},
      {"\tparis ", "\tPARIS", "\tPARIS "},
      {"   ", "", "   "},
      {"", "", ""},
      {" a  b ", "A  B", " A  B "},
      {"\xE9t\xE9", "\xE9T\xE9", "\xE9T\xE9"},
      {"@`{z}[a]", "@`{Z}[A]", "@`{Z}[A]"},
      {"\xA0x\xA0", "\xA0X\xA0", "\xA0X\xA0"},  // a no-break space is not trimmed
  };
  for (const Form& f : forms) {
    EXPECT_EQ(f.typed, typedForm(f.in)) << "'" << f.in << "'";
    EXPECT_EQ(f.accepted, acceptedForm(f.in)) << "'" << f.in << "'";
  }
  EXPECT_EQ("", typedForm(nullptr));
  EXPECT_EQ("", acceptedForm(nullptr));
}

TEST(Judge, FindPieceScansForwardWithoutSteppingBack) {
  struct PieceCase {
    const char* accepted;
    const char* typed;
    Piece piece;
  };
  const PieceCase cases[] = {
      {"ABCDEFGHIJ", "CDE", Piece::TypedIsPiece},
      {"ABCDEFGHIJ", "HIJ", Piece::TypedIsPiece},  // at the very end
      {"ABABC", "ABC", Piece::TypedIsPiece},       // found after a failed run
      {"AAB", "AB", Piece::TypedIsPiece},          // the failing byte is tested again
      {"AAAAAAAAAB", "AAAAAAB", Piece::Neither},   // starts inside a failed run: missed
      {"ABABAC", "ABAC", Piece::Neither},          // missed the same way
      {"MISSISSIPPI", "MISISIPI", Piece::Neither},
      {"ABCDEFGHIJ", "ABCX", Piece::Neither},
      {"ROME", "ROMEO", Piece::TypedContainsAccepted},
      {"ROME", "XROMEX", Piece::TypedContainsAccepted},
      {"ROME", "RORROME", Piece::TypedContainsAccepted},
      {"ABCD", "ABCD", Piece::TypedContainsAccepted},  // equal lengths search for E
      {"ABCD", "DCBA", Piece::Neither},
      {"PARIS", "LONDRES", Piece::Neither},
      {"ABC", "", Piece::TypedIsPiece},
      {"", "ABC", Piece::TypedContainsAccepted},
      {"", "", Piece::TypedContainsAccepted},
  };
  for (const PieceCase& c : cases)
    EXPECT_EQ(c.piece, findPiece(c.accepted, c.typed)) << c.accepted << " / " << c.typed;
}

// The plain (|a|+1) x (|b|+1) table, filled as the rule describes.
int referenceDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<int>(i);
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      int best = d[i - 1][j] + 1;
      if (d[i][j - 1] + 1 < best) best = d[i][j - 1] + 1;
      int sub = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      if (sub < best) best = sub;
      d[i][j] = best;
    }
  return d[a.size()][b.size()];
}

TEST(Judge, EditDistanceKnownValues) {
  EXPECT_EQ(0, editDistance("", ""));
  EXPECT_EQ(3, editDistance("ABC", ""));
  EXPECT_EQ(3, editDistance("", "ABC"));
  EXPECT_EQ(3, editDistance("KITTEN", "SITTING"));
  EXPECT_EQ(2, editDistance("PARIS", "PRAIS"));
  EXPECT_EQ(3, editDistance("CHRISTOPHE COLOMB", "CHRISTOFE KOLOMB"));
  EXPECT_EQ(1, editDistance("\xC9" "DITH", "\xE9" "DITH"));
  EXPECT_EQ(259, editDistance(std::string(259, 'A'), std::string(259, 'B')));
}

TEST(Judge, EditDistanceAgreesWithThePlainTable) {
  std::mt19937 random(20261220);
  // Small alphabets give many equal bytes; the full byte range covers high bytes.
  const int alphabets[] = {2, 4, 26, 256};
  for (int round = 0; round < 4000; ++round) {
    int alphabet = alphabets[round % 4];
    size_t maxLength = round % 50 == 0 ? 259 : 24;
    auto make = [&] {
      std::string s(std::uniform_int_distribution<size_t>(0, maxLength)(random), '\0');
      for (char& c : s) c = static_cast<char>(std::uniform_int_distribution<int>(0, alphabet - 1)(random) + (alphabet == 256 ? 0 : 'A'));
      return s;
    };
    std::string a = make(), b = make();
    ASSERT_EQ(referenceDistance(a, b), editDistance(a, b)) << "'" << a << "' / '" << b << "'";
  }
}

}  // namespace
}  // namespace lumio
