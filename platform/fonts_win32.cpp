/*
 * Makes GDI fonts from shapes.
 */
#include "platform/fonts.h"

#include <windows.h>

namespace lumio {

void* createFontFrom(const FontShape& shape) {
  // Width 0 lets GDI choose one that suits the height.
  return CreateFontA(shape.height, 0, 0, 0, shape.weight, shape.italic, shape.underline, FALSE, 0, 0, 0, 0, 0,
                     shape.face);
}

}  // namespace lumio
