// The workbench's own texts (buttons, fields, columns, questions, status lines) come from the
// builder's catalogue, in English and French like every message a teacher sees; these two
// calls give them in UTF-16 for the W calls, in the language of the builder's messages.
#pragma once

#include <initializer_list>
#include <string>

#include "tools/maker/catalogue.h"

namespace lumio::workbench {

// A workbench text is a catalogue entry (its ids begin with Wb); Text::Count stands for none.
using Text = maker::MessageId;

// The text; never null. It lives as long as the program.
const wchar_t* text(Text id);

// The text with each placeholder {1}, {2}, … replaced by the argument of that rank.
std::wstring fill(Text id, std::initializer_list<std::wstring> args);

}  // namespace lumio::workbench
