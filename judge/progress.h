// The progress file: typed answers saved beside the executable's name, one line per box.
#pragma once

#include <string>

#include "content/quiz.h"
#include "judge/progress_format.h"

namespace lumio {

// The executable's file name (no directory) with its last three characters made "txt".
std::string progressFileName();

// Writes every answer box's text, CR LF after each. Returns false when the file could not
// be written (the previous file, if any, is then left as it was).
bool saveProgress(const Quiz& quiz);

// Opens progressFileName() for the pane's construction: a missing or unreadable file reads
// as empty. The bytes are released by closeProgressReader.
ProgressReader openProgressReader();
void closeProgressReader(ProgressReader& reader);

}  // namespace lumio
