// Saving the progress from the question pane's answer boxes: the close's silent save and the
// explicit one ("Sauver", F2) that says when it fails. The file itself is judge/progress.
#pragma once

#include <windows.h>

#include "content/quiz.h"

namespace lumio {

// Writes every answer box's text of quiz.paneWindow to the progress file (writeProgress).
// Returns false when it could not be written; without a pane nothing is written at all.
bool saveProgress(const Quiz& quiz);

// The explicit save ("Sauver", F2): saveProgress, and when it fails the message
// "Impossible d'enregistrer les r\xE9ponses." (caption "Lumio", OK, stop icon) owned by
// `owner`. The save on close calls saveProgress alone and stays silent.
void saveProgressOnRequest(const Quiz& quiz, HWND owner);

}  // namespace lumio
