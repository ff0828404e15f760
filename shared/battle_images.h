// The battle HUD bitmaps, loaded once at start-up.
#pragma once

#include "shared/platform_types.h"

struct BattleImage {
  IDirectDrawSurface* surface;  // colour key on (top-left pixel); null when not loaded
  RECT rects[20];               // 0-9 destinations on the back buffer, 10-19 sources in the picture
};

// Records 0..12 are loaded; 13 and 14 stay empty.
extern BattleImage g_battleImages[15];

enum BattleImageId {
  BATTLE_IMAGE_BACKGROUND = 0,   // Bmp/Battle/森.bmp; source 19 is the figure strip's separator
  BATTLE_IMAGE_FIGURES = 1,      // Bmp/Battle/figure.bmp, digits 0..9 in sources 10..19
  BATTLE_IMAGE_HIT = 2,          // Bmp/Battle/Hit.bmp, counter and best-time labels
  BATTLE_IMAGE_HP_FRAME = 3,     // Bmp/Battle/HP_frame.bmp
  BATTLE_IMAGE_HP_BAR = 4,       // Bmp/Battle/HP_Bar.bmp
  BATTLE_IMAGE_POWER = 5,        // Bmp/Battle/Power.bmp, charge gauges
  BATTLE_IMAGE_ITEM_WINDOW = 6,  // Bmp/Battle/ItemWindow.bmp
  BATTLE_IMAGE_ITEM = 7,         // Bmp/Battle/Item.bmp
  BATTLE_IMAGE_BUTTON = 8,       // Bmp/Battle/button.bmp
  BATTLE_IMAGE_WORD = 9,         // Bmp/Battle/word.bmp
  BATTLE_IMAGE_WORD2 = 10,       // Bmp/Battle/word2.bmp
  BATTLE_IMAGE_GO_WORK = 11,     // Bmp/go.bmp, work surface of the exit-sign blend
  BATTLE_IMAGE_GO_OVERLAY = 12,  // Bmp/go.bmp, the overlay blended onto it
};
