// The fonts the player makes, as their creation parameters. One home for the player, which
// creates them, and for the builder, which measures the quiz's texts with the very same
// fonts. No windows.h: the platform part (quiz_win32.cpp) turns a spec into a font.
#pragma once

namespace lumio {

struct FontSpec {
  int height;        // as CreateFont takes it: > 0 a cell height, < 0 a character height
  int weight;        // 100 thin, 400 normal, 700 bold
  bool italic;
  bool underline;
  const char* face;  // empty: the platform's default face
};

constexpr FontSpec kScoreFontSpec{25, 400, false, false, "Arial"};
constexpr FontSpec kTitleFontSpec{-15, 700, true, false, ""};
constexpr FontSpec kQuestionFontSpec{15, 100, false, false, ""};

// A new font (HFONT) made from the spec, owned by the caller; null when it cannot be made.
void* createFontFromSpec(const FontSpec& spec);

}  // namespace lumio
