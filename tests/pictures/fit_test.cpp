// The fitting arithmetic: the limiting side becomes the box's, the other is truncated.

#include <gtest/gtest.h>

#include "pictures/fit.h"

namespace lumio {
namespace {

TEST(FitExtent, BoxExamples) {
  struct Case {
    int32_t width, height, fittedWidth, fittedHeight;
  };
  const Case cases[] = {
      {300, 200, 260, 173}, {640, 480, 260, 195}, {100, 50, 260, 130}, {520, 1040, 130, 260},
      {3, 7, 111, 260},     {77, 77, 260, 260},   {2000, 3, 260, 0},   {3, 2000, 0, 260},
      {260, 260, 260, 260}, {1, 1, 260, 260},     {0x7FFFFFFF, 0x7FFFFFFE, 260, 259},
      // Height-limited with a fraction of one half or more: 185.7 and 0.78 are truncated.
      {5, 7, 185, 260},     {3, 1000, 0, 260},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const PictureExtent e = fitExtent(c.width, c.height, 260, 260);
    EXPECT_EQ(e.width, c.fittedWidth);
    EXPECT_EQ(e.height, c.fittedHeight);
  }
}

TEST(FitExtent, NonSquareBoxAndDegenerateSizes) {
  EXPECT_EQ(fitExtent(400, 100, 200, 100).width, 200);
  EXPECT_EQ(fitExtent(400, 100, 200, 100).height, 50);
  EXPECT_EQ(fitExtent(100, 400, 200, 100).width, 25);
  EXPECT_EQ(fitExtent(0, 10, 260, 260).width, 0);
  EXPECT_EQ(fitExtent(10, -1, 260, 260).height, 0);
}

}  // namespace
}  // namespace lumio
