#include "tools/maker/messages.h"

#include <algorithm>
#include <cstdio>

#include "tools/maker/catalogue.h"

namespace lumio::maker {



namespace {

std::string severityName(Severity s) {
  switch (s) {
    case Severity::Error: return say(MessageId::SeverityError);
    case Severity::Warning: return say(MessageId::SeverityWarning);
    case Severity::Note: return say(MessageId::SeverityNote);
  }
  return say(MessageId::SeverityError);
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Edit distance with adjacent swaps counted as one edit ("bulid" is one from "build").
size_t editDistance(std::string_view a, std::string_view b) {
  // d[i][j] is the distance between the first i characters of a and the first j of b; row and
  // column 0 stand for pure deletions and insertions.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      // For "bulid" and "build" at i = j = 4 the crossed letters match, so the cell becomes
      // d[2][2] + 1 = 1 instead of 2.
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[a.size()][b.size()];
}

}  // namespace

std::string printable(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    const bool c1 = c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
    if (c >= 0x20 && c != 0x7F && !c1) {
      out += static_cast<char>(c);
      continue;
    }
    const char* escape = c == '\b' ? "\\b" : c == '\t' ? "\\t" : c == '\n' ? "\\n" : c == '\f' ? "\\f"
                         : c == '\r' ? "\\r" : nullptr;
    if (escape) {
      out += escape;
      continue;
    }
    const unsigned code = c1 ? static_cast<unsigned char>(utf8[++i]) : c;
    char text[16];
    std::snprintf(text, sizeof text, "<U+%04X>", code);
    out += text;
  }
  return out;
}

std::string formatDiagnostic(const Diagnostic& d, Severity severity) {
  std::string s = d.file.empty() ? std::string("lumio-maker") : d.file;
  if (d.line > 0) {
    s += ":" + std::to_string(d.line);
    if (d.column > 0) s += ":" + std::to_string(d.column);
  }
  // French sets its colons apart; the location before them stays as editors read it.
  const char* colon = messageLanguage() == Language::French ? " : " : ": ";
  s += ": " + severityName(d.note ? Severity::Note : severity) + colon;
  if (!d.field.empty()) s += printable(d.field) + colon;
  return s + printable(d.message);
}

void printDiagnostics(std::ostream& out, const std::vector<Diagnostic>& list, Severity severity) {
  for (const Diagnostic& d : list) out << formatDiagnostic(d, severity) << "\n";
}

std::string plural(size_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string closestName(std::string_view typed, const std::vector<std::string>& known) {
  std::string best;
  size_t bestDistance = 0;
  for (const std::string& k : known) {
    size_t dist = editDistance(typed, k);
    // Five letters allow 5 / 3 = 1 edit, eight allow 2; the floor of 1 keeps names under three
    // letters correctable.
    size_t allowed = std::max<size_t>(1, std::max(typed.size(), k.size()) / 3);
    // An exact match is no misspelling and is skipped, but "Build" for "build" has distance 0 and
    // is still offered.
    if (k == typed || dist > allowed) continue;
    // The strict comparison keeps the earlier name on a tie, so the order of known matters.
    if (best.empty() || dist < bestDistance) {
      best = k;
      bestDistance = dist;
    }
  }
  return best;
}

std::string didYouMean(std::string_view typed, const std::vector<std::string>& known) {
  std::string c = closestName(typed, known);
  return c.empty() ? std::string() : say(MessageId::DidYouMean, c);
}

}  // namespace lumio::maker
