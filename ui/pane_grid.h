// The grid of a Picture, Audio or Video quiz's pane: the sizes the pane builds its columns
// and rows with and the media part places the video by. No windows.h.
#pragma once

#include "pictures/fit.h"

namespace lumio {

// A column is as wide as the box a question picture is fitted into: the picture label, a
// Picture quiz's answer area and the video all take its width.
constexpr int kGridColumnWidth = kQuestionPictureBox;
// An Audio or Video quiz's answer area, right of the play and stop buttons.
constexpr int kMediaAnswerWidth = kGridColumnWidth - 20;
// Column c starts kGridPitch * c right of the first.
constexpr int kGridPitch = 290;
// The band a Video row leaves above its answer area, where its video shows.
constexpr int kVideoBand = 210;

}  // namespace lumio
