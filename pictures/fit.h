// The fitting arithmetic of the picture loader: the size a picture takes in its box.
//
// Computing code (no windows.h), so the exact integer rule is tested natively.
#pragma once

#include <cstdint>

namespace lumio {

// The square box a question picture is fitted into, in the player and (ahead of time) in the
// quiz builder: both must use the same one for the pupil to see the same pixels.
constexpr int32_t kQuestionPictureBox = 260;

struct PictureExtent {
  int32_t width;
  int32_t height;
};

// The limiting side becomes exactly the box's side; the other is scaled by the same factor
// and truncated toward zero. Smaller pictures are enlarged by the same rule. Sizes that are
// not positive give 0 x 0 (there is nothing to scale).
PictureExtent fitExtent(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight);

}  // namespace lumio
