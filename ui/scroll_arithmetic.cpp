#include "ui/scroll_arithmetic.h"

namespace lumio {

int tabTargetFor(int boxTop, int boxBottom, int position, int visibleHeight, int contentHeight) {
  int target = position;
  if (boxBottom + kTabMargin > position + visibleHeight)
    target = boxBottom + kTabMargin - visibleHeight;  // lands just above the bottom edge
  if (boxTop - kTabMargin < target)
    target = boxTop - kTabMargin;  // above the view, or a view too small for the box: its top wins
  int largest = contentHeight - visibleHeight;
  if (target > largest) target = largest;
  if (target < 0) target = 0;
  return target;
}

}  // namespace lumio
