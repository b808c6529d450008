// A font as its creation parameters, and the one function that makes a font from them. No
// windows.h: the builder's computing code reads the shapes too, to measure the quiz's texts
// with the very fonts the player makes.
#pragma once

namespace lumio {

struct FontShape {
  int height;        // as CreateFont takes it: > 0 a cell height, < 0 a character height
  int weight;        // 100 thin, 400 normal, 700 bold
  bool italic;
  bool underline;
  const char* face;  // empty: the platform's default face
};

// A new font (HFONT) made from the shape, owned by the caller; null when it cannot be made.
void* createFontFrom(const FontShape& shape);

}  // namespace lumio
