// The content loaded once at start-up: the effect textures, the battle HUD
// images with their fixed rectangles, and the sound effects. Each list stops
// at its first failure; WinMain then ends the start-up with its own box.
#include "battle/startup_content.h"

#include <string>

#include "media/bitmaps.h"
#include "media/sound.h"
#include "platform/d3d.h"
#include "platform/ddraw.h"
#include "platform/dsound.h"
#include "platform/windows.h"
#include "shared/graphics_slots.h"
#include "shared/release_slot.h"

namespace {

const char* const kEffectTextureFiles[20] = {
    "bmp/effect/impact.bmp",  "bmp/effect/flash.bmp",   "bmp/effect/attack.bmp",    "bmp/effect/ring.bmp",
    "bmp/effect/wind.bmp",    "bmp/effect/light.bmp",   "bmp/effect/fire.bmp",      "bmp/effect/water.bmp",
    "bmp/effect/water2.bmp",  "bmp/effect/thunder.bmp", "bmp/effect/thunder2.bmp",  "bmp/effect/bomb.bmp",
    "bmp/effect/magic.bmp",   "bmp/effect/book.bmp",    "bmp/effect/flash2.bmp",    "bmp/effect/zone.bmp",
    "bmp/effect/waterzone.bmp", "bmp/effect/fog.bmp",   "bmp/effect/ene_face.bmp",  "bmp/effect/satan.bmp",
};

struct BattleImageFile {
  const char* path;
  int videoMemory;
};
// The exit sign is loaded twice, as the blend's work surface and its overlay,
// both in system memory where the blend reads and writes them.
const BattleImageFile kBattleImageFiles[13] = {
    {"Bmp/Battle/森.bmp", 1},         {"Bmp/Battle/figure.bmp", 1}, {"Bmp/Battle/Hit.bmp", 1},
    {"Bmp/Battle/HP_frame.bmp", 1},   {"Bmp/Battle/HP_Bar.bmp", 1}, {"Bmp/Battle/Power.bmp", 1},
    {"Bmp/Battle/ItemWindow.bmp", 1}, {"Bmp/Battle/Item.bmp", 1},   {"Bmp/Battle/button.bmp", 1},
    {"Bmp/Battle/word.bmp", 1},       {"Bmp/Battle/word2.bmp", 1},  {"Bmp/go.bmp", 0},
    {"Bmp/go.bmp", 0},
};

// Some files are loaded twice so the same sound can play twice at once.
const char* const kSoundFiles[SOUND_COUNT] = {
    "Wave/cursor.wav",  "Wave/cursor2.wav",   "Wave/select.wav",   "Wave/churge.wav",  "Wave/attack.wav",
    "Wave/down.wav",    "Wave/churge.wav",    "Wave/fire.wav",     "Wave/fire.wav",    "Wave/Thunder.wav",
    "Wave/explosion.wav", "Wave/swing.wav",   "Wave/swing.wav",    "Wave/heal.wav",    "Wave/boss.wav",
    "Wave/stylist.wav", "Wave/spulss.wav",    "Wave/spulss2.wav",  "Wave/end.wav",     "Wave/Lattack.wav",
    "Wave/Rattack.wav", "Wave/button1.wav",   "Wave/button2.wav",  "Wave/back.wav",
};

// Destinations are rects 0..9, sources 10..19.
void SetImageRects(int id) {
  RECT* r = g_battleImages[id].rects;
  switch (id) {
    case BATTLE_IMAGE_BACKGROUND:
      SetRect(&r[10], 0, 0, 640, 480);
      SetRect(&r[0], 0, 0, 640, 480);
      break;
    case BATTLE_IMAGE_FIGURES:
      for (int k = 0; k < 10; ++k) SetRect(&r[10 + k], 32 * k, 0, 32 * k + 32, 32);
      // The strip's eleventh cell, the time displays' separator, is read
      // through the background image's last source rectangle.
      SetRect(&g_battleImages[BATTLE_IMAGE_BACKGROUND].rects[19], 320, 0, 352, 32);
      break;
    case BATTLE_IMAGE_HIT:
      SetRect(&r[10], 0, 0, 128, 32);
      SetRect(&r[11], 0, 32, 128, 64);
      SetRect(&r[12], 0, 64, 128, 96);
      SetRect(&r[13], 0, 96, 192, 128);
      SetRect(&r[14], 0, 128, 192, 160);
      SetRect(&r[15], 0, 160, 192, 192);
      SetRect(&r[0], 496, 104, 624, 136);
      SetRect(&r[1], 496, 140, 624, 172);
      SetRect(&r[2], 16, 104, 144, 136);
      SetRect(&r[3], 16, 140, 208, 172);
      break;
    case BATTLE_IMAGE_HP_FRAME:
      SetRect(&r[10], 0, 0, 640, 128);
      SetRect(&r[0], 0, 8, 640, 136);
      break;
    case BATTLE_IMAGE_ITEM_WINDOW:
      SetRect(&r[10], 0, 0, 256, 48);
      SetRect(&r[0], 20, 412, 276, 460);
      break;
    case BATTLE_IMAGE_ITEM:
      SetRect(&r[10], 0, 0, 32, 32);
      SetRect(&r[11], 32, 0, 64, 32);
      SetRect(&r[12], 0, 32, 32, 64);
      for (int k = 0; k < 5; ++k) SetRect(&r[k], 36 + 48 * k, 420, 68 + 48 * k, 452);
      for (int k = 5; k < 10; ++k) SetRect(&r[k], 28 + 48 * (k - 5), 412, 76 + 48 * (k - 5), 460);
      break;
    case BATTLE_IMAGE_BUTTON:
      SetRect(&r[10], 0, 0, 64, 64);
      SetRect(&r[11], 64, 0, 128, 64);
      SetRect(&r[12], 0, 64, 64, 128);
      SetRect(&r[13], 64, 64, 128, 128);
      SetRect(&r[0], 256, 376, 320, 440);
      SetRect(&r[1], 320, 376, 384, 440);
      SetRect(&r[2], 256, 376, 320, 440);
      SetRect(&r[3], 320, 376, 384, 440);
      break;
    case BATTLE_IMAGE_WORD:
      SetRect(&r[10], 0, 0, 256, 64);
      SetRect(&r[0], 384, 404, 640, 470);
      break;
    case BATTLE_IMAGE_WORD2:
      SetRect(&r[10], 0, 0, 144, 20);
      SetRect(&r[11], 152, 0, 172, 20);
      SetRect(&r[12], 185, 0, 205, 20);
      SetRect(&r[13], 218, 0, 238, 20);
      SetRect(&r[14], 152, 20, 172, 40);
      SetRect(&r[15], 185, 20, 205, 40);
      SetRect(&r[16], 218, 20, 238, 40);
      SetRect(&r[0], 0, 430, 144, 450);
      SetRect(&r[1], 152, 430, 172, 450);
      SetRect(&r[2], 185, 430, 205, 450);
      SetRect(&r[3], 218, 430, 238, 450);
      break;
    default:  // the HP bar and the gauges get theirs from the HUD; the exit sign none
      break;
  }
}

}  // namespace

int LoadEffectTextures() {
  for (int id = 0; id < 20; ++id) {
    if (!LoadTextureFromBmp(kEffectTextureFiles[id], g_d3dDevice, &g_effectTextures[id])) return 0;
  }
  return 1;
}

int LoadBattleImages() {
  for (int id = 0; id < 13; ++id) {
    const BattleImageFile& file = kBattleImageFiles[id];
    if (!LoadBitmapSurface(file.path, &g_battleImages[id].surface, 1, file.videoMemory)) {
      MessageBoxA(nullptr, std::to_string(id).c_str(), "", MB_TOPMOST);
      return 0;
    }
    SetImageRects(id);
  }
  return 1;
}

int LoadSoundEffects() {
  for (int id = 0; id < SOUND_COUNT; ++id) {
    if (!LoadWaveBuffer(kSoundFiles[id], &g_soundBuffers[id])) return 0;
  }
  return 1;
}

void ResetBattleImages() {
  // The rectangles too: the camera sets the background's for each frame.
  for (BattleImage& image : g_battleImages) image = BattleImage{};
}

void ReleaseBattleImages() {
  for (BattleImage& image : g_battleImages) ReleaseSlot(image.surface);
}

void ReleaseEffectTextures() {
  for (TextureSlot& slot : g_effectTextures) ReleaseSlot(slot.texture);
}
