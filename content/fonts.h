// The fonts the player makes, as their shapes. One home for the player, which creates them,
// and for the builder, which measures the quiz's texts with the very same fonts.
#pragma once

#include "platform/fonts.h"

namespace lumio {

constexpr FontShape kScoreFontShape{25, 400, false, false, "Arial"};
constexpr FontShape kTitleFontShape{-15, 700, true, false, ""};
constexpr FontShape kQuestionFontShape{15, 100, false, false, ""};

}  // namespace lumio
