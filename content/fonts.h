// The fonts the player makes, as their creation parameters. One home for the player, which
// creates them, and for the builder, which measures the quiz's texts with the very same
// fonts. No windows.h: the platform part (quiz_win32.cpp) turns such a shape into a font.
#pragma once

namespace lumio {

struct FontShape {
  int height;        // as CreateFont takes it: > 0 a cell height, < 0 a character height
  int weight;        // 100 thin, 400 normal, 700 bold
  bool italic;
  bool underline;
  const char* face;  // empty: the platform's default face
};

constexpr FontShape kScoreFontShape{25, 400, false, false, "Arial"};
constexpr FontShape kTitleFontShape{-15, 700, true, false, ""};
constexpr FontShape kQuestionFontShape{15, 100, false, false, ""};

// A new font (HFONT) made from the shape, owned by the caller; null when it cannot be made.
void* createFontFrom(const FontShape& shape);

}  // namespace lumio
