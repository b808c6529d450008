// The verdict rules of the answer judge. Pure byte-string code: the shell reads the box and
// the label, this file decides what the label should say.
//
// Every text is a Windows-1252 byte string compared byte for byte. Only 'a'..'z' are raised
// and only the space 0x20 is trimmed, so accented letters, tabs and other blanks count as
// ordinary characters.
#include "judge/verdict.h"

#include <algorithm>
#include <vector>

#include "content/quiz_layout.h"  // kHintMinLength

namespace lumio {

const char kVerdictNone[] = "?";
const char kVerdictRight[] = "BRAVO";
const char kVerdictWrong[] = "FAUX";
const char kVerdictAnagram[] = "Anagramme";
const char kVerdictOneEdit[] = "Quasiment";
const char kVerdictTwoEdits[] = "Presque";
const char kVerdictTooLong[] = "Trop long";
const char kVerdictTooShort[] = "Trop court";
const char kVerdictNotFar[] = "pas loin";
const char kVerdictSomeIdea[] = "y a de l'id\xE9" "e";

namespace {

// A piece of an accepted answer shorter than this never earns a length hint.
constexpr size_t kPieceMinLength = 10;

void raiseAsciiLetters(std::string& s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

// The same bytes, each as often: equal byte histograms are the same as equal sorted forms.
bool sameBytes(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  int counts[256] = {};
  for (unsigned char c : a) ++counts[c];
  for (unsigned char c : b)
    if (--counts[c] < 0) return false;
  return true;
}

}  // namespace

std::string typedForm(const char* boxText) {
  std::string s = boxText ? boxText : "";
  size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  size_t last = s.find_last_not_of(' ');
  s = s.substr(first, last - first + 1);
  raiseAsciiLetters(s);
  return s;
}

std::string acceptedForm(const char* answer) {
  std::string s = answer ? answer : "";
  raiseAsciiLetters(s);
  return s;
}

// Levenshtein distance over bytes. Only two rows of the (|a|+1) x (|b|+1) table are kept;
// each row is filled left to right from the one above, so the result is the table's.
int editDistance(const std::string& a, const std::string& b) {
  if (a.empty()) return static_cast<int>(b.size());
  if (b.empty()) return static_cast<int>(a.size());
  std::vector<int> above(b.size() + 1), row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) above[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    row[0] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      int substitute = above[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      row[j] = std::min({above[j] + 1, row[j - 1] + 1, substitute});
    }
    std::swap(above, row);
  }
  return above[b.size()];
}

// A forward scan that never steps back: after a failed partial run it carries on at the byte
// that failed, so an occurrence starting inside that run is missed (AAAAAAB is not found in
// AAAAAAAAAB). The judge's hints depend on exactly this behaviour; do not replace it by a full
// substring search.
Piece findPiece(const std::string& accepted, const std::string& typed) {
  const bool typedShorter = typed.size() < accepted.size();
  const std::string& s = typedShorter ? typed : accepted;  // searched for
  const std::string& l = typedShorter ? accepted : typed;  // searched in
  const Piece found = typedShorter ? Piece::TypedIsPiece : Piece::TypedContainsAccepted;
  // An empty string is a piece of anything. The judge never asks (an empty typed form is "?"
  // and a short accepted form takes no hints), but the answer must still be defined.
  if (s.empty()) return found;
  size_t i = 0;
  for (;;) {
    size_t j = 0;
    while (i < l.size() && l[i] != s[j]) ++i;
    if (i == l.size()) return Piece::Neither;
    while (j < s.size() && i < l.size() && s[j] == l[i]) {
      ++i;
      ++j;
    }
    if (j == s.size()) return found;
  }
}

// The first rule that applies wins; the thresholds are the strict percentages in whole
// numbers (r > 70, r > 50, likeness > 80), so no rounding can move a case across a boundary.
const char* chooseVerdict(const std::string& accepted, const std::string& typed) {
  if (typed.empty()) return kVerdictNone;
  if (accepted.size() < kHintMinLength) return typed == accepted ? kVerdictRight : kVerdictWrong;

  const int d = editDistance(accepted, typed);
  if (d == 0) return kVerdictRight;
  if (sameBytes(accepted, typed)) return kVerdictAnagram;
  if (d == 1) return kVerdictOneEdit;
  if (d == 2) return kVerdictTwoEdits;

  const size_t lenE = accepted.size();
  const size_t lenT = typed.size();
  switch (findPiece(accepted, typed)) {
    case Piece::TypedIsPiece:
      if (lenE < kPieceMinLength) return kVerdictWrong;
      if (10 * lenT > 7 * lenE) return kVerdictTooShort;
      if (2 * lenT > lenE) return kVerdictNotFar;
      return kVerdictWrong;
    case Piece::TypedContainsAccepted:
      return kVerdictTooLong;
    case Piece::Neither:
      break;
  }
  const size_t m = std::max(lenE, lenT);
  return m > 5 * static_cast<size_t>(d) ? kVerdictSomeIdea : kVerdictWrong;
}

}  // namespace lumio
