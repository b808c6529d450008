// The progress file: typed answers saved beside the executable's name, one line per box.
#pragma once

#include <windows.h>

#include <string>

#include "content/quiz.h"
#include "judge/progress_format.h"

namespace lumio {

// The executable's file name (no directory) with its last three characters made "txt".
std::string progressFileName();

// Writes every answer box's text, CR LF after each. Returns false when the file could not
// be written (the previous file, if any, is then left as it was).
bool saveProgress(const Quiz& quiz);

// The explicit save ("Sauver", F2): saveProgress, and when it fails the message
// "Impossible d'enregistrer les r\xE9ponses." (caption "Lumio", OK, stop icon) owned by
// `owner`. The save on close calls saveProgress alone and stays silent.
void saveProgressOnRequest(const Quiz& quiz, HWND owner);

// Opens progressFileName() for the pane's construction: a missing or unreadable file reads
// as empty. The bytes are released by closeProgressReader.
ProgressReader openProgressReader();
void closeProgressReader(ProgressReader& reader);

}  // namespace lumio
