// Judging one answer box over the pane's real controls, and what a changed verdict sets off:
// the reveal labels, the solved picture, the score and code in the header, the pane's
// re-layout. The rules themselves are judge/box_rules.h; this side reads and writes controls.
#pragma once

#include <windows.h>

#include <string>

#include "ui/session.h"

namespace lumio {

// What answer box `boxId` of `pane` shows (up to 259 characters); empty for a missing box.
std::string answerBoxText(HWND pane, int boxId);

// Judges box `boxId` of `pane`; sets its verdict label and runs applyVerdictChange only
// when the verdict text changes.
void judgeAnswer(Session& session, HWND pane, int boxId);

// Reveal rule for question n after its label changed to `verdict`, then updateScore.
void applyVerdictChange(Session& session, HWND pane, int question, const char* verdict);

// Recounts solved questions from the labels, writes score label 32 and code box 30 of
// session.header, then relayoutPane. Returns relayoutPane's result.
int updateScore(Session& session, HWND pane);

}  // namespace lumio
