// The progress file: typed answers saved beside the executable's name, one line per box.
#pragma once

#include <windows.h>

#include <string>

#include "content/quiz.h"
#include "judge/progress_format.h"

namespace lumio {

// The executable's file name (no directory) with its last three characters made "txt".
std::string progressFileName();

// Writes every answer box's text, CR LF after each, into the current folder; when that
// folder cannot take it and holds no progress file, into %APPDATA%\Lumio under the same
// name. Returns false when the file could not be written in either place (the previous
// file, if any, is then left as it was).
bool saveProgress(const Quiz& quiz);

// The explicit save ("Sauver", F2): saveProgress, and when it fails the message
// "Impossible d'enregistrer les r\xE9ponses." (caption "Lumio", OK, stop icon) owned by
// `owner`. The save on close calls saveProgress alone and stays silent.
void saveProgressOnRequest(const Quiz& quiz, HWND owner);

// Opens progressFileName() for the pane's construction, from the current folder or, when
// that holds none, from %APPDATA%\Lumio: a missing or unreadable file reads as empty.
// The bytes are released by closeProgressReader.
ProgressReader openProgressReader();
void closeProgressReader(ProgressReader& reader);

}  // namespace lumio
