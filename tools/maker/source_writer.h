// Writing a quiz source from a quiz read out of an executable (`unpack`) or edited in the
// workbench: the reverse of readQuizSource, so that building what it writes gives the same
// resources.
#pragma once

#include <string>

#include "tools/maker/quiz_source.h"

namespace lumio::maker {

// The TOML text (UTF-8), opening with `heading` as a comment line (empty: the unpack command's
// heading, in the user's language). Media are referred to by
// their MediaFile::name, whether or not their file could be read.
std::string writeQuizSourceText(const QuizSource& quiz,
                                const std::string& heading = std::string());

// A TOML basic string with its quotes, from Windows-1252 bytes.
std::string tomlString(const std::string& cp1252);
// The same from UTF-8 text.
std::string tomlStringUtf8(const std::string& utf8);

}  // namespace lumio::maker
