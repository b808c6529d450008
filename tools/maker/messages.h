// How the builder speaks: every located message is printed by formatDiagnostic, in the form
// editors jump to ("file:line:col: error: field: what to do"), with correct plurals and
// suggestions for misspelt names. Computing code: no windows.h.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/maker/quiz_source.h"

namespace lumio::maker {

enum class Severity { Error, Warning, Note };

// "q.toml:6:10: error: question 1 answer: contains '|'". The line and column are left out
// when unknown (0), the field when empty; a Diagnostic marked as a note prints as "note"
// whatever the severity asked for (a note rides along in a list of warnings).

std::string formatDiagnostic(const Diagnostic& d, Severity severity = Severity::Error);
void printDiagnostics(std::ostream& out, const std::vector<Diagnostic>& list, Severity severity);

// UTF-8 text as a message shows it: control characters (C0, DEL, C1) written as their TOML
// escape ("\f") or their code ("<U+0085>"), never as the raw bytes, which a console would
// act on (a form feed clears it). formatDiagnostic applies it to every message.
std::string printable(std::string_view utf8);

// "1 question", "2 questions", "0 questions": the noun given in the singular, plural by -s.
std::string plural(size_t count, std::string_view noun);

// The name among `known` that `typed` most likely misspells (a letter wrong, missing, added
// or two swapped, at most a third of the name), or empty when none is close.
std::string closestName(std::string_view typed, const std::vector<std::string>& known);
// " (did you mean 'answer'?)" or empty.
std::string didYouMean(std::string_view typed, const std::vector<std::string>& known);

}  // namespace lumio::maker
