// A TOML syntax fault said for a teacher: what is wrong on the line and how to write it,
// never the parser's own words (they name grammar productions, not fixes).
#pragma once

#include <string>
#include <string_view>

namespace lumio::maker {

// `description`: the parser's text of the fault; `atChar`: the source character at the
// fault's position (0 at the end of the file). Returns the message for the teacher.
std::string tomlFaultMessage(std::string_view description, char atChar);

}  // namespace lumio::maker
