// Where a picture of fixed shape goes on a drawable of any size: as large as
// fits, its shape kept, centred, with black bars on the other two sides.
#pragma once

namespace platform {

struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// An empty rectangle when either size has no area.
ScreenRect LetterboxRect(int pictureWidth, int pictureHeight, int drawableWidth, int drawableHeight);

}  // namespace platform
