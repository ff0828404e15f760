#include "backend/letterbox.h"

#include <cstdint>

namespace platform {

ScreenRect LetterboxRect(int pictureWidth, int pictureHeight, int drawableWidth, int drawableHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0) return {};
  // 64-bit products, so that no size can overflow them.
  const int64_t pw = pictureWidth, ph = pictureHeight, dw = drawableWidth, dh = drawableHeight;
  ScreenRect rect;
  if (dw * ph <= dh * pw) {  // narrower than the picture: bars above and below
    rect.width = drawableWidth;
    rect.height = static_cast<int>((dw * ph + pw / 2) / pw);
  } else {  // wider: bars left and right
    rect.height = drawableHeight;
    rect.width = static_cast<int>((dh * pw + ph / 2) / ph);
  }
  // Rounded to the nearest pixel, the scaled side still fits: it is at most
  // the drawable's side, itself a whole number.
  rect.x = (drawableWidth - rect.width) / 2;
  rect.y = (drawableHeight - rect.height) / 2;
  return rect;
}

}  // namespace platform
