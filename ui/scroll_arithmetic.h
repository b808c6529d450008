// The question pane's scroll arithmetic over plain numbers, apart from the scroll bars that
// use it, so that it builds natively and is tested without a window.
#pragma once

namespace lumio {

// The vertical position that brings a box into the visible part of the pane, in the pane's
// content coordinates: the box's content top and bottom, the current position, the visible
// height and the content height. Already visible (with the margin): the position itself.
constexpr int kTabMargin = 25;
int tabTargetFor(int boxTop, int boxBottom, int position, int visibleHeight, int contentHeight);

}  // namespace lumio
