// Fonts from their shapes: the one place a FontShape becomes a font, for the player's paint
// set and the builder's text measure alike.
#include <windows.h>

#include "content/fonts.h"

namespace lumio {

void* createFontFrom(const FontShape& shape) {
  return CreateFontA(shape.height, 0, 0, 0, shape.weight, shape.italic, shape.underline, FALSE, 0, 0, 0, 0, 0,
                     shape.face);
}

}  // namespace lumio
