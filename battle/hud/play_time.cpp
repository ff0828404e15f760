// The play time and the best time, MM:SS:cc in eight overlapping 32 x 32
// cells, on the battle HUD and in the ending.
#include "battle/hud/play_time.h"

#include "platform/ddraw.h"
#include "platform/windows.h"
#include "shared/battle_images.h"
#include "shared/battle_state.h"
#include "shared/graphics_slots.h"
#include "shared/options.h"
#include "shared/scene.h"

namespace {

constexpr int kCellCount = 8;
constexpr int kCellStep = 16;  // cells overlap by half; the colour key leaves the glyph
constexpr int kCellSize = 32;
constexpr int kSeparator = -1;

// Battle image 2's destinations for the label and the record sign, and its
// sources for them.
constexpr int kLabelRect = 4;
constexpr int kRecordRect = 5;
constexpr int kLabelSource = 14;
constexpr int kRecordSource = 15;

struct TimePlaces {
  int playLeft, playTop;
  int bestLeft, bestTop;
  RECT label;
};
constexpr TimePlaces kBattlePlaces = {496, 448, 496, 416, {400, 416, 592, 448}};
constexpr TimePlaces kEndingPlaces = {340, 290, 340, 258, {228, 258, 420, 290}};
// 202 wide from the 192-wide glyph.
constexpr RECT kRecordSign = {154, 290, 356, 322};

const TimePlaces& Places() { return g_sceneIndex == SCENE_ENDING ? kEndingPlaces : kBattlePlaces; }

// The glyph of each cell for t milliseconds; the tens of minutes stop at 9.
void TimeGlyphs(uint32_t t, int (&glyphs)[kCellCount]) {
  uint32_t tensOfMinutes = t / 600000u;
  if (tensOfMinutes > 9) tensOfMinutes = 9;
  const uint32_t seconds = (t / 1000u) % 60u;
  glyphs[0] = static_cast<int>(tensOfMinutes);
  glyphs[1] = static_cast<int>((t / 60000u) % 10u);
  glyphs[2] = kSeparator;
  glyphs[3] = static_cast<int>(seconds / 10u);
  glyphs[4] = static_cast<int>(seconds % 10u);
  glyphs[5] = kSeparator;
  glyphs[6] = static_cast<int>((t % 1000u) / 100u);
  glyphs[7] = static_cast<int>((t % 100u) / 10u);
}

void DrawTime(uint32_t t, int left, int top) {
  BattleImage& figures = g_battleImages[BATTLE_IMAGE_FIGURES];
  int glyphs[kCellCount];
  TimeGlyphs(t, glyphs);
  for (int i = 0; i < kCellCount; ++i) {
    const int x = left + kCellStep * i;
    SetRect(&figures.rects[i], x, top, x + kCellSize, top + kCellSize);
    // The separator's rectangle is kept with the backdrop's rectangles.
    RECT* source = glyphs[i] == kSeparator ? &g_battleImages[BATTLE_IMAGE_BACKGROUND].rects[19]
                                           : &figures.rects[10 + glyphs[i]];
    g_backBuffer->Blt(&figures.rects[i], figures.surface, source, DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
  }
}

void DrawHitImage(int destination, const RECT& place, int source) {
  BattleImage& hit = g_battleImages[BATTLE_IMAGE_HIT];
  hit.rects[destination] = place;
  g_backBuffer->Blt(&hit.rects[destination], hit.surface, &hit.rects[source], DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
}

}  // namespace

void DrawPlayTime() {
  // In the battle this shows the time stamped on the previous frame.
  const uint32_t t = g_playNowTime - g_playStartTime;
  if (g_sceneIndex == SCENE_ENDING) {
    if (g_bestTime >= t) {
      g_bestTime = t;
      DrawHitImage(kRecordRect, kRecordSign, kRecordSource);
    }
  } else {
    g_playNowTime = timeGetTime();
  }
  DrawTime(t, Places().playLeft, Places().playTop);
}

void DrawBestTime() {
  const uint32_t t = g_bestTime;
  DrawHitImage(kLabelRect, Places().label, kLabelSource);
  DrawTime(t, Places().bestLeft, Places().bestTop);
}
