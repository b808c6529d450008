/*
 * Picks a teacher's message by searching the parser's description for known phrases, with the
 * character at the fault deciding between some messages. The first match wins, so the order of the
 * tests is part of the logic: narrow phrases stand before wider ones that could also match. A
 * description that matches nothing gets a general hint, so the result is never empty.
 */
#include "tools/maker/toml_message.h"

#include <cstdio>

namespace lumio::maker {

namespace {

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The name in the parser's "... existing string 'title'" (empty when there is none).
std::string quotedName(std::string_view description) {
  // Takes what lies between the first two apostrophes. In "existing string 'title'" they are at 16
  // and 22, so five characters from 17 give title; a lone apostrophe gives an empty name.
  size_t open = description.find('\'');
  size_t close = open == std::string_view::npos ? open : description.find('\'', open + 1);
  if (close == std::string_view::npos) return std::string();
  return std::string(description.substr(open + 1, close - open - 1));
}

}  // namespace

std::string tomlFaultMessage(std::string_view d, char at) {
  const std::string kTexts = "write texts between \"double quotes\", numbers as digits (2), "
                             "lists as [\"a\", \"b\"]";
  // A quoted TOML text cannot run over a line end, so a forgotten closing quote shows up as a
  // control character fault at the line break, or as the end of the file (0).
  if (has(d, "unescaped control characters") || (has(d, "parsing string") && has(d, "end-of-file"))) {
    if (at == '\n' || at == '\r' || at == 0)
      return "this text has no closing \"; end it with a \" on the same line";
    char code[16];
    // Going through unsigned char first stops a negative char from being sign-extended: 0x85 would
    // otherwise print as U+FFFFFF85.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(static_cast<unsigned char>(at)));
    return std::string("this text holds an invisible control character (") + code + "); delete it";
  }
  if (has(d, "parsing literal string"))
    return "this 'single-quoted' text has no closing '; end it with a ' on the same line";
  if (has(d, "escape sequence"))
    return "a backslash starts an escape here that TOML does not know; write a backslash as \\\\";
  if (has(d, "unicode surrogates")) return "this \\u escape names no character";
  if (has(d, "unicode scalar")) return "a \\u escape takes four hexadecimal digits, e.g. \\u00E9 for \xC3\xA9";
  if (has(d, "expected '\\n' after '\\r'"))
    return "a line ends in a lone carriage return; save the file with ordinary line ends (LF or CR LF)";
  // Must come before both the general "cannot redefine existing" test and the plain "table header"
  // test, since either would match this description too.
  if (has(d, "cannot redefine existing table") && has(d, "table header"))
    return "the table [" + quotedName(d) + "] is written twice; a source has one [quiz] table";
  if (has(d, "cannot redefine existing array") && has(d, "as table"))
    return "questions are written [[question]], with two brackets on each side";
  if (has(d, "cannot redefine existing"))
    return "the field '" + quotedName(d) + "' is given twice in this table; keep one";
  if (has(d, "table header") || has(d, "blank bare keys"))
    return "this table name is not written right; write [quiz] or [[question]] alone on the line";
  if (has(d, "parsing array") && has(d, "end-of-file"))
    return "this list has no closing ]; end it with ]";
  if (has(d, "expected comma or closing ']'"))
    return "the items of a list are separated by commas: [\"a\", \"b\"]";
  if (has(d, "expected '='"))
    return "a field is written name = value, with '=' after the name (names have no spaces)";
  if (has(d, "root table"))
    return "a field is written name = value; this line has no name before '='";
  if (has(d, "expected value")) {
    // An unquoted colour such as #ff8000 is read as a comment, which leaves the field without a
    // value.
    if (at == '#') return "the value is missing after '=' (a # starts a comment: write colours as \"#rrggbb\")";
    if (at == '\n' || at == '\r' || at == 0) return "the value is missing after '='";
    return "this value is not valid: " + kTexts;
  }
  if (has(d, "expected a comment or whitespace"))
    return "something follows the value on this line; write one field per line, and only a # comment after it";
  if (has(d, "leading zeroes")) return "a number does not start with 0: write 1, not 01";
  if (has(d, "not representable")) return "this number is far too large";
  // The bare "integer" and "value" match widely, so more specific number and value faults have to
  // be tested above this line.
  if (has(d, "parsing boolean") || has(d, "parsing floating-point") || has(d, "integer") ||
      has(d, "parsing date") || has(d, "parsing time") || has(d, "value"))
    return "this value is not valid: " + kTexts;
  if (has(d, "inline table")) return "this { } table is not written right: write each field on a line of its own";
  return "this line is not valid TOML; check its quotes, its '=' and its brackets";
}

}  // namespace lumio::maker
