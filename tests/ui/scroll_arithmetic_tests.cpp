// The pane's scroll arithmetic over plain numbers (both trees); the same numbers driving the
// real pane are tested with the windows (scroll_keys_tests.cpp).
#include <gtest/gtest.h>

#include "ui/scroll_arithmetic.h"

namespace lumio::testing {
namespace {

TEST(TabTarget, ContentCoordinates) {
  struct Case {
    int top, bottom, position, visible, content, expected;
  };
  const Case cases[] = {
      {405, 425, 0, 400, 1005, 50},     // below: bottom edge + margin at the view's bottom
      {55, 75, 605, 400, 1005, 30},     // above: top - margin at the view's top
      {100, 120, 50, 400, 1005, 50},    // inside with the margin: stays
      {990, 1005, 0, 400, 1005, 605},   // never past content - visible
      {10, 30, 300, 400, 1005, 0},      // never below 0
      {500, 560, 0, 40, 1005, 475},     // a view smaller than the box: its top wins
  };
  for (const Case& c : cases)
    EXPECT_EQ(tabTargetFor(c.top, c.bottom, c.position, c.visible, c.content), c.expected)
        << c.top << " " << c.position;
}

}  // namespace
}  // namespace lumio::testing
