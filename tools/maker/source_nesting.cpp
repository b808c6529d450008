// A scan of TOML's nesting without parsing it: strings and comments are stepped over (their
// brackets and dots are text), and a dot counts only in a key, where it opens one more table
// (in a value it is a number's or a date's). Whether the text is valid TOML is the library's
// business: the scan only bounds how deep the library would have to go.
#include "tools/maker/source_nesting.h"

#include <vector>

namespace lumio::maker {

namespace {

enum class Scan { Plain, Comment, Basic, Literal, MultiBasic, MultiLiteral };

bool startsWith(std::string_view text, size_t at, std::string_view what) {
  return text.substr(at, what.size()) == what;
}

}  // namespace

bool findDeepNesting(std::string_view text, int limit, int* line, int* column) {
  Scan scan = Scan::Plain;
  std::vector<char> open;  // '[' (a table header or an array) and '{' (an inline table)
  bool inKey = true;       // a key is read (dots open tables) rather than a value
  int keyDots = 0;
  int atLine = 1, atColumn = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    ++atColumn;
    if (c == '\n') {
      ++atLine;
      atColumn = 0;
      keyDots = 0;
      if (scan == Scan::Comment || scan == Scan::Basic || scan == Scan::Literal) scan = Scan::Plain;
      if (scan == Scan::Plain) inKey = open.empty() || open.back() == '{';
      continue;
    }
    switch (scan) {
      case Scan::Comment: continue;
      case Scan::Basic:
      case Scan::MultiBasic:
        if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') {
          ++i;
          ++atColumn;
        } else if (scan == Scan::Basic && c == '"') {
          scan = Scan::Plain;
        } else if (scan == Scan::MultiBasic && startsWith(text, i, "\"\"\"")) {
          scan = Scan::Plain;
          i += 2;
          atColumn += 2;
        }
        continue;
      case Scan::Literal:
        if (c == '\'') scan = Scan::Plain;
        continue;
      case Scan::MultiLiteral:
        if (startsWith(text, i, "'''")) {
          scan = Scan::Plain;
          i += 2;
          atColumn += 2;
        }
        continue;
      case Scan::Plain: break;
    }
    switch (c) {
      case '#': scan = Scan::Comment; break;
      case '"':
        scan = startsWith(text, i, "\"\"\"") ? Scan::MultiBasic : Scan::Basic;
        if (scan == Scan::MultiBasic) i += 2, atColumn += 2;
        break;
      case '\'':
        scan = startsWith(text, i, "'''") ? Scan::MultiLiteral : Scan::Literal;
        if (scan == Scan::MultiLiteral) i += 2, atColumn += 2;
        break;
      case '[':
        open.push_back('[');
        break;  // a header's name is a key; an array holds values
      case '{':
        open.push_back('{');
        inKey = true;
        keyDots = 0;
        break;
      case ']':
      case '}':
        if (!open.empty()) open.pop_back();
        inKey = false;
        break;
      case '=':
        inKey = false;
        keyDots = 0;
        break;
      case ',':
        inKey = !open.empty() && open.back() == '{';
        keyDots = 0;
        break;
      case '.':
        if (inKey) ++keyDots;
        break;
      default: break;
    }
    if (static_cast<int>(open.size()) + keyDots > limit) {
      *line = atLine;
      *column = atColumn;
      return true;
    }
  }
  return false;
}

}  // namespace lumio::maker
