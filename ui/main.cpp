// The player's entry point. The command line and the show state are ignored: the player
// reads its quiz from its own resources and always opens its window normally.
#include <windows.h>

#include "ui/startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return lumio::runPlayer(instance); }
