// Writing a quiz source from a quiz read out of an executable (`unpack`): the reverse of
// readQuizSource, so that building what it writes gives the same resources.
#pragma once

#include <string>

#include "tools/maker/quiz_source.h"

namespace lumio::maker {

// The TOML text (UTF-8). Media are referred to by their MediaFile::name.
std::string writeQuizSourceText(const QuizSource& quiz);

// A TOML basic string with its quotes, from Windows-1252 bytes.
std::string tomlString(const std::string& cp1252);
// The same from UTF-8 text.
std::string tomlStringUtf8(const std::string& utf8);

}  // namespace lumio::maker
