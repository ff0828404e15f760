// Where the 640x480 picture lands on a window or screen of any size.
#include <gtest/gtest.h>

#include "backend/letterbox.h"

namespace {

// Two tables feed sizes to LetterboxRect and compare the rectangle it returns, first varying the
// drawable around a 640x480 picture, then the picture. The expected rows fit the tighter side,
// round the other to the nearest pixel and halve what is left, rounding down: 1920x1080 gives 1080
// * 640 / 480 = 1440 wide, with x = (1920 - 1440) / 2 = 240.
TEST(Letterbox, ThePictureFillsOneSideCentredWithItsShapeKept) {
  const struct {
    const char* name;
    int drawableWidth, drawableHeight;
    int x, y, width, height;
  } cases[] = {
      {"exact 640x480", 640, 480, 0, 0, 640, 480},
      {"twice the size", 1280, 960, 0, 0, 1280, 960},
      {"5:4 screen: bars above and below", 1280, 1024, 0, 32, 1280, 960},
      {"16:9 screen: bars left and right", 1920, 1080, 240, 0, 1440, 1080},
      {"800x600 is 4:3", 800, 600, 0, 0, 800, 600},
      {"tall narrow window", 300, 900, 0, 337, 300, 225},
      {"one pixel wider rounds back to 4:3", 641, 480, 0, 0, 640, 480},
      {"odd sizes round to the nearest pixel", 801, 601, 0, 0, 801, 601},
      {"odd height, bars split with the odd pixel below", 640, 483, 0, 1, 640, 480},
      {"one pixel", 1, 1, 0, 0, 1, 1},
      {"a line", 1000, 1, 499, 0, 1, 1},
      {"too thin for a row", 1, 1000, 0, 499, 1, 1},
      {"zero width", 0, 480, 0, 0, 0, 0},
      {"zero height", 640, 0, 0, 0, 0, 0},
      {"negative sizes", -640, -480, 0, 0, 0, 0},
      {"sides whose products pass 32 bits", 8000000, 7000000, 0, 500000, 8000000, 6000000},
  };
  for (const auto& c : cases) {
    // The EXPECT checks below carry on after a failure, so the trace tells which row each message
    // belongs to.
    SCOPED_TRACE(c.name);
    const platform::ScreenRect rect = platform::LetterboxRect(640, 480, c.drawableWidth, c.drawableHeight);
    EXPECT_EQ(rect.x, c.x);
    EXPECT_EQ(rect.y, c.y);
    EXPECT_EQ(rect.width, c.width);
    EXPECT_EQ(rect.height, c.height);
    // Never outside the drawable, never negative.
    EXPECT_GE(rect.x, 0);
    EXPECT_GE(rect.y, 0);
    // A negative drawable counts as 0 here: its expected rectangle is empty at the origin, and 0
    // <= -640 would fail.
    EXPECT_LE(rect.x + rect.width, c.drawableWidth > 0 ? c.drawableWidth : 0);
    EXPECT_LE(rect.y + rect.height, c.drawableHeight > 0 ? c.drawableHeight : 0);
  }
}

TEST(Letterbox, APictureWithoutAreaPlacesNothing) {
  const struct {
    const char* name;
    int pictureWidth, pictureHeight;
  } cases[] = {{"zero width", 0, 480}, {"zero height", 640, 0}, {"negative", -1, 480}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The drawable is a valid 1280x1024, so an empty result can only come from the picture's size.
    const platform::ScreenRect rect = platform::LetterboxRect(c.pictureWidth, c.pictureHeight, 1280, 1024);
    // Only the size is pinned down; x and y are left open for an empty picture.
    EXPECT_EQ(rect.width, 0);
    EXPECT_EQ(rect.height, 0);
  }
}

}  // namespace
