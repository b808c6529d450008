// The question pictures of a Picture quiz that the pane lays out before it decodes them.
// The picture service takes milliseconds a JPEG, so only the pictures within the opening
// window's height of the top are decoded while the pane is built; a JPEG further down gets its label
// at the size its frame header gives, fitted as the picture would be, and waits. A waiting
// picture is decoded before it can come into view (a scroll, a resize or a re-layout
// decodes what will be within a screen of the visible part first) and, a row at a time,
// whenever the player has nothing else to do, until none waits.
#pragma once

#include <windows.h>

namespace lumio {

// The fitted size of picture `id` without decoding it: true for a JPEG stored for the
// picture service whose frame header gives a size that fits to no zero side; false for
// anything else, which is decoded at once.
bool waitingPictureSize(HMODULE module, int id, SIZE* fitted);

// Gives question n's label its question picture, unless the label already shows one (the
// solved picture the judging put there) or the picture is null; `picture` is handed over
// either way.
void placeQuestionPicture(HWND pane, int n, HBITMAP picture);

// Starts the idle decoding of the pane's waiting pictures (nothing when none waits).
void startWaitingPictures(HWND pane);

// The pane's WM_TIMER for the idle decoding: the next row's waiting pictures; stops the
// timer once none waits. False for a timer that is not this one.
bool onWaitingPicturesTimer(HWND pane, UINT_PTR timer);

// Decodes every waiting picture whose label, once the content has moved by (dx, dy), lies
// within the visible part, or within a client height of it once the pane shows: called
// before the content moves.
void decodePicturesNearView(HWND pane, int dx, int dy);

}  // namespace lumio
