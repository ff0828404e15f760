// The combo counters' pop, run-out, digits and caps, the practice bests, and
// the two hold gauges, read from the back buffer.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/hud_fixture.h"

namespace {

using hud_test::GlyphColour;
using hud_test::LevelColour;

// Draws the combo counters and the hold gauges and tells what appears by colour, since each glyph
// and each gauge level has a test colour of its own. Frame draws the damage counter first and the
// hit counter second, and GlyphAt turns a pixel back into a glyph number. The counters keep their
// pop and run-out between frames, so tests step frame by frame and reset the HUD between unrelated
// cases.
class HudCountersTest : public hud_test::HudFixture {
 protected:
  static void Frame() {
    ClearBackBuffer();
    DrawDamageCounter();
    DrawHitCounter();
  }
  // What a 32 x 32 cell whose left edge is x shows at y: its glyph, or -1.
  static int GlyphAt(int x, int y) {
    // Digits stand 16 pixels apart in cells 32 wide, so x + 2 lies in the half that the next digit
    // to the right does not reach.
    for (int g = 0; g <= 10; ++g)
      if (Shows(x + 2, y, GlyphColour(g))) return g;
    return -1;
  }
};

TEST_F(HudCountersTest, CountersPopFromTheSecondBlowAndRunOutFortyFramesLater) {
  g_comboHits = 1;
  g_comboDamage = 20;
  Frame();
  EXPECT_EQ(GlyphAt(464, 120), -1) << "the first blow shows no counter";
  EXPECT_EQ(GlyphAt(464, 156), -1);

  g_comboHits = 2;
  g_comboDamage = 45;
  for (int f = 0; f < 45; ++f) {
    SCOPED_TRACE(f);
    Frame();
    if (f < 40) {
      // The cell starts 15 pixels larger on each side and loses 2 a frame: 15 at f = 0, 1 at f =
      // 7, 0 from f = 8 on. The rectangle read here is the hit counter's, as that is drawn last.
      const int z = std::max(15 - 2 * f, 0);
      EXPECT_EQ(g_battleImages[BATTLE_IMAGE_FIGURES].rects[1].left, 464 - z);
      EXPECT_EQ(g_battleImages[BATTLE_IMAGE_FIGURES].rects[1].bottom, 136 + z);
      EXPECT_EQ(GlyphAt(464, 120), 2);
    } else {
      EXPECT_EQ(GlyphAt(464, 120), -1);
      EXPECT_EQ(GlyphAt(464, 156), -1);
    }
    // The damage digits are read only once the pop is over, when the cells are back at their
    // resting places.
    if (f >= 8 && f < 40) {
      EXPECT_EQ(GlyphAt(448, 156), 4);
      EXPECT_EQ(GlyphAt(464, 156), 5);
      EXPECT_EQ(GlyphAt(432, 156), -1);
    }
  }
}

TEST_F(HudCountersTest, DigitsFillFromTheRightAndCountsAreCapped) {
  struct Case {
    const char* name;
    int hits, damage;
    int hitCells[2], damageCells[3];
    int hitsAfter, damageAfter;
  };
  const Case cases[] = {
      {"single digits", 3, 5, {-1, 3}, {-1, -1, 5}, 3, 5},
      {"two and three digits", 12, 123, {1, 2}, {1, 2, 3}, 12, 123},
      {"capped", 150, 1234, {9, 9}, {9, 9, 9}, 99, 999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetHud();
    g_comboHits = c.hits;
    g_comboDamage = c.damage;
    // Nine frames reach f = 8, the first with no enlargement left.
    for (int f = 0; f < 9; ++f) Frame();  // the pop has shrunk back
    EXPECT_EQ(g_comboHits, c.hitsAfter);
    EXPECT_EQ(g_comboDamage, c.damageAfter);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(GlyphAt(448 + 16 * i, 120), c.hitCells[i]) << "hit cell " << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GlyphAt(432 + 16 * i, 156), c.damageCells[i]) << "damage cell " << i;
  }
}

TEST_F(HudCountersTest, PracticeShowsTheBestsEveryFrame) {
  g_practiceMode = 1;
  Frame();
  EXPECT_EQ(GlyphAt(240, 120), 0);
  EXPECT_EQ(GlyphAt(224, 120), -1);
  EXPECT_EQ(GlyphAt(240, 156), 0);
  g_comboHits = 12;
  g_comboDamage = 345;
  Frame();
  // With the running combo back at 0, the digits below can only come from the bests taken on the
  // frame before.
  g_comboHits = 0;
  g_comboDamage = 0;
  Frame();
  EXPECT_EQ(g_bestComboHits, 12);
  EXPECT_EQ(g_bestComboDamage, 345);
  EXPECT_EQ(GlyphAt(224, 120), 1);
  EXPECT_EQ(GlyphAt(240, 120), 2);
  EXPECT_EQ(GlyphAt(208, 156), 3);
  EXPECT_EQ(GlyphAt(240, 156), 5);

  g_practiceMode = 0;
  Frame();
  EXPECT_EQ(GlyphAt(240, 120), -1);
  EXPECT_EQ(g_bestComboHits, 12);
}

TEST_F(HudCountersTest, GaugesFillLevelByLevel) {
  // Level shown k pixels in from each gauge's start (B from x 199 rightwards,
  // A from x 439 leftwards), -1 for nothing.
  struct Probe {
    int k, level;
  };
  struct Case {
    const char* name;
    int ticks;
    Probe probes[3];
  };
  // A level takes 40 ticks and is drawn over the one below. At 100 ticks two levels are full and
  // the third has 20 of its 40, so 56 pixels: k 0 to 55 show level index 2, k 56 to 112 still
  // index 1. Ticks beyond 120 add nothing.
  const Case cases[] = {
      {"not held", 0, {{0, -1}, {56, -1}, {112, -1}}},
      {"half of level 1", 20, {{0, 0}, {55, 0}, {56, -1}}},
      {"level 2 at 0", 40, {{0, 0}, {112, 0}, {113, -1}}},
      {"100 ticks: level 2 full, level 3 56 pixels", 100, {{55, 2}, {56, 1}, {112, 1}}},
      {"full", 130, {{0, 2}, {112, 2}, {113, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearBackBuffer();
    g_holdTicksA = g_holdTicksB = c.ticks;
    DrawPowerGauges();
    for (const Probe& p : c.probes) {
      SCOPED_TRACE(p.k);
      // All three colours are asked for, so a wrong level fails as well as a missing one; -1
      // demands that none shows.
      for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(Shows(199 + p.k, 80, LevelColour(l)), p.level == l) << "B, level " << l;
        EXPECT_EQ(Shows(439 - p.k, 80, LevelColour(l)), p.level == l) << "A, level " << l;
      }
    }
  }
}

}  // namespace
