// The HUD's combo counters and power gauges. A counter pops up 15 pixels
// larger on every side when its combo grows, shrinks back by 2 a frame and
// stays for 40 frames after its last change; the first blow of a combo does
// not start it.
#include "battle/hud/hud_counters.h"

#include "platform/ddraw.h"
#include "platform/windows.h"
#include "shared/battle_images.h"
#include "shared/battle_state.h"
#include "shared/graphics_slots.h"
#include "shared/options.h"
#include "shared/player.h"

int g_hitCounterTicks;
int g_hitCounterZoom;
int g_hitCounterShown;
int g_damageCounterTicks;
int g_damageCounterZoom;
int g_damageCounterShown;
int g_damageCounterHitsShown;

void ResetHudCounters() {
  g_hitCounterTicks = g_hitCounterZoom = g_hitCounterShown = 0;
  g_damageCounterTicks = g_damageCounterZoom = g_damageCounterShown = g_damageCounterHitsShown = 0;
}

namespace {

constexpr int kPopTicks = 40;
constexpr int kPopZoom = 15;
constexpr int kZoomStep = 2;
constexpr int kMaxHits = 99;
constexpr int kMaxDamage = 999;

// Labels of the hit picture: source 10 + n drawn into destination n.
enum CounterLabel {
  LABEL_HITS = 0,
  LABEL_DAMAGE = 1,
  LABEL_BEST_HITS = 2,
  LABEL_BEST_DAMAGE = 3,
};

struct Cell {
  int left, top;  // of the 32 x 32 cell before the pop's growth
};
constexpr Cell kHitCells[2] = {{448, 104}, {464, 104}};
constexpr Cell kDamageCells[3] = {{432, 140}, {448, 140}, {464, 140}};
constexpr Cell kBestHitCells[2] = {{224, 104}, {240, 104}};
constexpr Cell kBestDamageCells[3] = {{208, 140}, {224, 140}, {240, 140}};

void KeyedBlit(BattleImage& image, int destination, int source) {
  g_backBuffer->Blt(&image.rects[destination], image.surface, &image.rects[source], DDBLT_WAIT | DDBLT_KEYSRC,
                    nullptr);
}

// Digit d into destination cell `slot` of the figure picture, grown by z.
void DrawDigit(int slot, const Cell& cell, int z, int digit) {
  BattleImage& figures = g_battleImages[BATTLE_IMAGE_FIGURES];
  SetRect(&figures.rects[slot], cell.left - z, cell.top - z, cell.left + 32 + z, cell.top + 32 + z);
  KeyedBlit(figures, slot, 10 + digit);
}

// Left and right cells: a single digit goes to the right one.
void DrawTwoCells(int n, const Cell (&cells)[2], int z) {
  if (n > 9) {
    DrawDigit(0, cells[0], z, n / 10);
    DrawDigit(1, cells[1], z, n % 10);
  } else {
    DrawDigit(1, cells[1], z, n);
  }
}

// Left, middle and right cells, filled from the right.
void DrawThreeCells(int n, const Cell (&cells)[3], int z) {
  if (n > 99) {
    DrawDigit(0, cells[0], z, n / 100);
    DrawDigit(1, cells[1], z, (n / 10) % 10);
    DrawDigit(2, cells[2], z, n % 10);
  } else if (n > 9) {
    DrawDigit(1, cells[1], z, n / 10);
    DrawDigit(2, cells[2], z, n % 10);
  } else {
    DrawDigit(2, cells[2], z, n);
  }
}

void DrawLabel(CounterLabel label) { KeyedBlit(g_battleImages[BATTLE_IMAGE_HIT], label, 10 + label); }

void CountDown(int& ticks, int& zoom) {
  ticks = ticks > 1 ? ticks - 1 : 0;
  zoom = zoom > kZoomStep ? zoom - kZoomStep : 0;
}

// w(n): the gauge's filled width for n hold ticks of one 40-tick level.
int GaugeWidth(int n) { return n * 113 / 40; }

void GaugeBlit(int sl, int st, int sr, int sb, int dl, int dt, int dr, int db) {
  BattleImage& power = g_battleImages[BATTLE_IMAGE_POWER];
  SetRect(&power.rects[10], sl, st, sr, sb);
  SetRect(&power.rects[0], dl, dt, dr, db);
  KeyedBlit(power, 0, 10);
}

constexpr int kGaugeTop = 51;
constexpr int kGaugeBottom = 111;
// Source rows of the three levels' strips.
constexpr int kLevelTop[3] = {2, 66, 130};
constexpr int kLevelHeight = 60;

// Button B's gauge fills to the right from x 199.
void DrawLeftGauge(int n) {
  if (n >= 120) {
    GaugeBlit(7, kLevelTop[2], 120, kLevelTop[2] + kLevelHeight, 199, kGaugeTop, 312, kGaugeBottom);
    return;
  }
  const int level = n / 40;
  if (level > 0) {
    const int full = kLevelTop[level - 1];
    GaugeBlit(7, full, 120, full + kLevelHeight, 199, kGaugeTop, 312, kGaugeBottom);
  }
  const int w = GaugeWidth(n - 40 * level);
  const int top = kLevelTop[level];
  GaugeBlit(7, top, 7 + w, top + kLevelHeight, 199, kGaugeTop, 199 + w, kGaugeBottom);
}

// Button A's gauge, the mirror image, fills to the left from x 440.
void DrawRightGauge(int n) {
  if (n >= 120) {
    GaugeBlit(135, kLevelTop[2], 248, kLevelTop[2] + kLevelHeight, 327, kGaugeTop, 440, kGaugeBottom);
    return;
  }
  const int level = n / 40;
  if (level > 0) {
    const int full = kLevelTop[level - 1];
    GaugeBlit(135, full, 248, full + kLevelHeight, 327, kGaugeTop, 440, kGaugeBottom);
  }
  const int w = GaugeWidth(n - 40 * level);
  const int top = kLevelTop[level];
  GaugeBlit(248 - w, top, 248, top + kLevelHeight, 440 - w, kGaugeTop, 440, kGaugeBottom);
}

}  // namespace

void DrawHitCounter() {
  CountDown(g_hitCounterTicks, g_hitCounterZoom);
  int n = g_comboHits;
  if (n > kMaxHits) {
    n = kMaxHits;
    g_comboHits = kMaxHits;
    g_hitCounterShown = 0;
  }
  if (n != g_hitCounterShown && n != 1) {
    g_hitCounterTicks = kPopTicks;
    g_hitCounterZoom = kPopZoom;
  }
  if (n > 0 && g_hitCounterTicks > 0) {
    DrawTwoCells(n, kHitCells, g_hitCounterZoom);
    DrawLabel(LABEL_HITS);
    g_hitCounterShown = n;
  }
  if (g_practiceMode > 0) {
    if (n > g_bestComboHits) g_bestComboHits = n;
    DrawTwoCells(g_bestComboHits, kBestHitCells, 0);
    DrawLabel(LABEL_BEST_HITS);
  }
}

void DrawDamageCounter() {
  CountDown(g_damageCounterTicks, g_damageCounterZoom);
  int d = g_comboDamage;
  if (d > kMaxDamage) {
    d = kMaxDamage;
    g_comboDamage = kMaxDamage;
  }
  if ((d != g_damageCounterShown || g_comboHits != g_damageCounterHitsShown) && g_comboHits != 1) {
    g_damageCounterTicks = kPopTicks;
    g_damageCounterZoom = kPopZoom;
  }
  if (d > 0 && g_damageCounterTicks > 0) {
    DrawThreeCells(d, kDamageCells, g_damageCounterZoom);
    DrawLabel(LABEL_DAMAGE);
    g_damageCounterShown = d;
    g_damageCounterHitsShown = g_comboHits;
  }
  if (g_practiceMode > 0) {
    if (d > g_bestComboDamage) g_bestComboDamage = d;
    DrawThreeCells(g_bestComboDamage, kBestDamageCells, 0);
    DrawLabel(LABEL_BEST_DAMAGE);
  }
}

void DrawPowerGauges() {
  DrawLeftGauge(g_holdTicksB);
  DrawRightGauge(g_holdTicksA);
}
