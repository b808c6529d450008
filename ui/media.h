// Media playback of Audio and Video quizzes: clips written out from the resources and
// played in a hosted media player, or opened through the shell without one.
#pragma once

#include <windows.h>

#include <string>

#include "content/quiz.h"

namespace lumio {

void startMedia(const Quiz& quiz);
// The pane's media set-up: icons, host 9900, the player (or the "no player" message).
void setupPaneMedia(const Quiz& quiz, HWND pane);
HICON playIcon();
HICON stopIcon();
// Play 6000 + n and stop 7000 + n; returns true when the command was one of them.
bool handleMediaCommand(const Quiz& quiz, HWND pane, WPARAM command);
// Writes clip `id` (400 + n) of type 1 (audio) or 2 (video) into a file of its own; true when
// written. The file is "lumio<n>.mp3" / ".avi" in the current directory, or, where that
// name cannot be created new, in a folder of this run in the user's temporary folder.
bool extractClip(int id, int type);
// The file that extractClip wrote for clip n of that type and that still stands (the name in
// the current directory, or a full path); empty when there is none.
std::string writtenClipPath(int n, int type);
// After the windows are gone (the pane's host and the player's container with them): the
// player's references, the clip files of this run, the component library.
void stopMedia(const Quiz& quiz);

// The module the clip resources (IMG 400 + n) are read from; null, the default, means the
// executable. Tests point it at a fixture module.
void setMediaModule(HMODULE module);

// The shell "open" of a clip when there is no player. Tests install a recorder instead of
// letting the shell launch an application; null restores ShellExecuteA. Returns the previous.
using ShellOpener = void (*)(HWND owner, const char* verb, const char* file, int show);
ShellOpener setShellOpener(ShellOpener opener);

}  // namespace lumio
