// Media playback of Audio and Video quizzes: clips written out from the resources and
// played in a hosted media player, or opened through the shell without one.
#pragma once

#include <windows.h>

#include "content/quiz.h"

namespace lumio {

void startMedia(const Quiz& quiz);
// The pane's media set-up: icons, host 9900, the player (or the "no player" message).
void setupPaneMedia(const Quiz& quiz, HWND pane);
HICON playIcon();
HICON stopIcon();
// Play 6000 + n and stop 7000 + n; returns true when the command was one of them.
bool handleMediaCommand(const Quiz& quiz, HWND pane, WPARAM command);
// Writes clip `id` (400 + n) of type 1 (audio) or 2 (video); 1 when written.
int extractClip(int id, int type);
void stopMedia(const Quiz& quiz, HWND mainWindow);

// The module the clip resources (IMG 400 + n) are read from; null, the default, means the
// executable. Tests point it at a fixture module.
void setMediaModule(HMODULE module);

// The shell "open" of a clip when there is no player. Tests install a recorder instead of
// letting the shell launch an application; null restores ShellExecuteA. Returns the previous.
using ShellOpener = void (*)(HWND owner, const char* verb, const char* file, int show);
ShellOpener setShellOpener(ShellOpener opener);

}  // namespace lumio
