// The pictures of the 2D screens (title, game over, ending).
#pragma once

#include <cstdint>

#include "shared/platform_types.h"

struct PictureSlot {
  IDirectDrawSurface* surface;  // 16-bit, system memory, top-left colour key; null when not loaded
  uint16_t* pixels;   // packed copy of the pixels (zeroed GlobalAlloc block), or null
  RECT rects[8];      // full-screen pictures: 0 and 4 (0,0,320,240), 1 and 5 (0,0,640,480)
  int loaded;         // set by the title's loader, cleared by its hand-over
};

// Record 0 is the 320x240 canvas every 2D frame draws into; record 14 is
// never used.
extern PictureSlot g_pictureSlots[15];

enum TitlePictureId {
  PICTURE_CANVAS = 0,
  PICTURE_TITLE = 1,
  PICTURE_TITLE2 = 2,
  PICTURE_TITLE3 = 3,
  PICTURE_OPTION = 4,
  PICTURE_OPTION_DARK = 5,
  PICTURE_LOADING = 6,
  PICTURE_LOGO = 7,
  PICTURE_PRESENTS = 8,
  PICTURE_PRESENTS_MASK = 9,
  PICTURE_SWORD_MASK = 10,
  PICTURE_ACTION = 11,
  PICTURE_ACTION_MASK = 12,
  PICTURE_SHINE = 13,
};
