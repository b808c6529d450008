// The progress file on disk: typed answers saved under the executable's name, one line per
// box. The box texts come in as plain data; reading them from the pane is the window side's
// (ui/progress_save).
#pragma once

#include <string>
#include <vector>

#include "judge/progress_format.h"

namespace lumio {

// The executable's file name (no directory) with its last three characters made "txt".
std::string progressFileName();

// Writes the answer boxes' texts (progressBytes) into the current folder; when that folder
// cannot take them and holds no progress file, into %APPDATA%\Lumio under the same name.
// Returns false when the file could not be written in either place (the previous file, if
// any, is then left as it was).
bool writeProgress(const std::vector<std::string>& boxTexts);

// Opens progressFileName() for the pane's construction, from the current folder or, when
// that holds none, from %APPDATA%\Lumio: a missing or unreadable file reads as empty.
// The bytes are released by closeProgressReader.
ProgressReader openProgressReader();
void closeProgressReader(ProgressReader& reader);

}  // namespace lumio
