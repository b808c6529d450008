/*
 * Turns a parser's fault description into a catalogue message by searching it for known fragments.
 * The tests run in order and the first match wins, so narrow fragments must stay ahead of broad
 * ones such as "value". Where one description covers several mistakes, the character at the fault
 * or the name quoted in the description decides between them. A description that matches nothing
 * still gets a general message.
 */
#include "tools/maker/toml_message.h"

#include <cstdio>

#include "tools/maker/catalogue.h"

namespace lumio::maker {

namespace {

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The name in the parser's "... existing string 'title'" (empty when there is none).
std::string quotedName(std::string_view description) {
  // A missing opening or closing quote both end with `close` at npos. In "string 'title'" the
  // quotes are at 7 and 13, so five characters are taken from 8.
  size_t open = description.find('\'');
  size_t close = open == std::string_view::npos ? open : description.find('\'', open + 1);
  if (close == std::string_view::npos) return std::string();
  return std::string(description.substr(open + 1, close - open - 1));
}

}  // namespace

std::string tomlFaultMessage(std::string_view d, char at) {
  if (has(d, "unescaped control characters") || (has(d, "parsing string") && has(d, "end-of-file"))) {
    // Reaching a line end or the end of the file means the closing quote never came; any other
    // character is itself the one refused, and is named by its code.
    if (at == '\n' || at == '\r' || at == 0)
      return say(MessageId::TomlUnclosedText);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(static_cast<unsigned char>(at)));
    return say(MessageId::TomlControlCharacter, code);
  }
  if (has(d, "parsing literal string"))
    return say(MessageId::TomlUnclosedLiteral);
  if (has(d, "escape sequence"))
    return say(MessageId::TomlUnknownEscape);
  if (has(d, "unicode surrogates")) return say(MessageId::TomlSurrogate);
  if (has(d, "unicode scalar")) return say(MessageId::TomlShortEscape);
  if (has(d, "expected '\\n' after '\\r'"))
    return say(MessageId::TomlLoneCarriageReturn);
  // Must come before the general "cannot redefine existing" test, which would report a repeated
  // table as a repeated field.
  if (has(d, "cannot redefine existing table") && has(d, "table header")) {
    const std::string name = quotedName(d);
    // [question] twice is [[question]] written with single brackets.
    if (name == "question") return say(MessageId::TomlQuestionBrackets);
    return say(name == "quiz" ? MessageId::TomlTableTwice : MessageId::TomlTableTwiceOther, name);
  }
  if (has(d, "cannot redefine existing array") && has(d, "as table"))
    return say(MessageId::TomlQuestionBrackets);
  if (has(d, "cannot redefine existing"))
    return say(MessageId::TomlFieldTwice, quotedName(d));
  if (has(d, "table header") || has(d, "blank bare keys"))
    return say(MessageId::TomlBadTableName);
  if (has(d, "parsing array") && has(d, "end-of-file"))
    return say(MessageId::TomlUnclosedList);
  if (has(d, "expected comma or closing ']'"))
    return say(MessageId::TomlListCommas);
  if (has(d, "expected '='"))
    return say(MessageId::TomlNoEquals);
  if (has(d, "root table"))
    return say(MessageId::TomlNoName);
  // Tested ahead of the bare "value" below, which would also match and lose the two finer
  // messages. In `title = # note` the fault is at '#', so the comment stands where the value
  // should be.
  if (has(d, "expected value")) {
    if (at == '#') return say(MessageId::TomlValueAfterHash);
    if (at == '\n' || at == '\r' || at == 0) return say(MessageId::TomlValueMissing);
    return say(MessageId::TomlBadValue);
  }
  if (has(d, "expected a comment or whitespace"))
    return say(MessageId::TomlAfterValue);
  // This and the next test precede "integer", so a description holding both fragments gets the
  // more precise message.
  if (has(d, "leading zeroes")) return say(MessageId::TomlLeadingZero);
  if (has(d, "not representable")) return say(MessageId::TomlNumberTooLarge);
  if (has(d, "parsing boolean") || has(d, "parsing floating-point") || has(d, "integer") ||
      has(d, "parsing date") || has(d, "parsing time") || has(d, "value"))
    return say(MessageId::TomlBadValue);
  if (has(d, "inline table")) return say(MessageId::TomlInlineTable);
  return say(MessageId::TomlOther);
}

}  // namespace lumio::maker
