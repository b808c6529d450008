// Saving the progress from the question pane's answer boxes, and telling the pupil when the
// answers did not reach their usual place. The file itself is judge/progress.
#pragma once

#include <windows.h>

#include "ui/session.h"
#include "judge/progress.h"

namespace lumio {

// Writes every answer box's text of session.pane to the progress file (writeProgress).
// Without a pane nothing is written at all, and the result says Failed.
SaveResult saveProgress(const Session& session);

// Every save of the player (on close, "Sauver", F2): saveProgress, and when the answers did
// not reach the quiz's usual place, a message owned by `owner` (caption "Lumio", OK): "Les
// r\xE9ponses sont enregistr\xE9es dans <file>." with an information icon when they went to
// the per-user folder instead, "Impossible d'enregistrer les r\xE9ponses." with a stop icon
// when they went nowhere.
void saveProgressAndTell(const Session& session, HWND owner);

}  // namespace lumio
