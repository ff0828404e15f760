// One battle frame: the two HP bars, the enemy's face and bar for the enemy
// the blow holds, the times of a timed game, and the frames raised for the
// render and put back after it.
#include <gtest/gtest.h>

#include "battle/hud/screen_quads.h"
#include "game/hud_fixture.h"

namespace {

using hud_test::kBarColour;
using hud_test::kBossFace;
using hud_test::kQuarterColours;
using hud_test::GlyphColour;

// Draws whole battle frames and then judges them by back buffer pixels, HUD globals or frame
// parents. Cases in one loop share those globals, so each case writes the values it depends on
// before drawing.
class BattleFrameTest : public hud_test::HudFixture {
 protected:
  // The clear comes first so that a pixel lit by an earlier case can't pass for one drawn now.
  static void Frame() {
    ClearBackBuffer();
    DrawBattleFrame();
  }
  // Leaves the enemy held: hitLock is what makes the HUD pick this slot for its face and bar.
  static void PutEnemy(int s, int kind, int hp, int maxHp) {
    EnemySlot& slot = g_enemySlots[s];
    slot.active = 1;
    slot.kind = kind;
    slot.hp = hp;
    slot.maxHp = maxHp;
    slot.hitLock = 1;
  }
  // GetParent hands out a counted reference, dropped here at once, so the result serves only for
  // comparing pointers. A failed call and a frame without a parent both give null.
  static IDirect3DRMFrame* ParentOf(IDirect3DRMFrame* frame) {
    IDirect3DRMFrame* parent = nullptr;
    if (frame->GetParent(&parent) != 0) return nullptr;
    if (parent) parent->Release();
    return parent;
  }
};

// The width is 196 * hp / maxHp in pixels, rounded down and held between 0 and 196, or 0 when
// maxHp is 0. One point of 100 gives 1.96, so 1.
struct BarCase {
  const char* name;
  int hp, maxHp, width;
};
const BarCase kBars[] = {
    {"full", 100, 100, 196},          {"half", 50, 100, 98},       {"one point", 1, 100, 1},
    {"empty", 0, 100, 0},             {"beaten", -3, 100, 0},      {"above the maximum", 150, 100, 196},
    {"no maximum", 10, 0, 0},
};

TEST_F(BattleFrameTest, PlayerBarShrinksTowardItsLeftEnd) {
  for (const BarCase& c : kBars) {
    SCOPED_TRACE(c.name);
    g_playerHp = c.hp;
    g_playerMaxHp = c.maxHp;
    Frame();
    // The bar starts at x = 84, so width 98 lights 84 to 181 and leaves 182 dark; the two probes
    // pin the length to the pixel.
    if (c.width > 0) {
      EXPECT_TRUE(Shows(84 + c.width - 1, 59, kBarColour));
    }
    EXPECT_FALSE(Shows(84 + c.width, 59, kBarColour));
  }
}

TEST_F(BattleFrameTest, EnemyBarShrinksTowardItsRightEnd) {
  for (const BarCase& c : kBars) {
    SCOPED_TRACE(c.name);
    PutEnemy(0, ENEMY_KIND_ZONBI, c.hp, c.maxHp);
    Frame();
    // Here the right end is fixed at 555: width 98 reaches left to 458, and 457 is dark. At width
    // 0 only the dark probe at 555 runs.
    if (c.width > 0) {
      EXPECT_TRUE(Shows(556 - c.width, 59, kBarColour));
    }
    EXPECT_FALSE(Shows(556 - c.width - 1, 59, kBarColour));
    EXPECT_TRUE(Shows(596, 44, kQuarterColours[0])) << "the face shows, even with an empty bar";
  }
}

TEST_F(BattleFrameTest, FaceFollowsTheHeldEnemyUntilTheFortyNinthFrameAfterTheBlow) {
  PutEnemy(1, ENEMY_KIND_DEVIL, 50, 100);
  PutEnemy(2, ENEMY_KIND_SATAN, 50, 100);
  Frame();
  EXPECT_EQ(g_hudEnemy, 1) << "two enemies held: the lower slot";
  EXPECT_TRUE(Shows(596, 44, kQuarterColours[ENEMY_KIND_DEVIL]));

  g_enemySlots[1].hitLock = 0;
  g_enemySlots[2].hitLock = 0;
  int shown = 0;
  // Sixty frames run past the expected 48, so a face that stayed too long would raise the count.
  // Both the face and the left end of the half-full bar, x = 458, must be lit.
  for (int f = 0; f < 60; ++f) {
    Frame();
    if (Shows(596, 44, kQuarterColours[ENEMY_KIND_DEVIL]) && Shows(556 - 98, 59, kBarColour)) ++shown;
  }
  EXPECT_EQ(shown, 48);  // gone on the 49th frame after the last held one
  EXPECT_EQ(BackPixel(596, 44), 0);
  EXPECT_EQ(g_hudEnemyTimer, 100);

  g_enemySlots[2].hitLock = 1;
  Frame();
  EXPECT_TRUE(Shows(596, 44, kBossFace)) << "the boss's face is shown whole";
  g_enemySlots[2].hitLock = 0;
  g_enemySlots[2].active = 0;
  Frame();
  EXPECT_EQ(BackPixel(596, 44), 0) << "gone at once with its slot";
  EXPECT_FALSE(Shows(556 - 98, 59, kBarColour));
}

TEST_F(BattleFrameTest, TimesShowOnlyInAOnePlayerGameAtDifficultyTwo) {
  struct Case {
    const char* name;
    int practice, twoPlayer, difficulty;
    bool shown;
  };
  // The first row meets all three conditions and each later row breaks just one, so a failure
  // names the condition concerned.
  const Case cases[] = {{"timed", 0, 0, 2, true},
                        {"practice", 1, 0, 2, false},
                        {"demonstration", 2, 0, 2, false},
                        {"two players", 0, 1, 2, false},
                        {"difficulty 1", 0, 0, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_practiceMode = c.practice;
    g_twoPlayer = c.twoPlayer;
    g_difficulty = c.difficulty;
    Frame();
    const bool separators = Shows(496 + 32 + 2, 464, GlyphColour(10)) && Shows(496 + 32 + 2, 432, GlyphColour(10));
    EXPECT_EQ(separators, c.shown);
  }
}

TEST_F(BattleFrameTest, RaisedFramesGoUnderTheRootAndBack) {
  ASSERT_EQ(g_d3drm->CreateFrame(g_cameraFrame, &g_minimapFrame), 0);
  IDirect3DRMFrame* enemy = nullptr;
  ASSERT_EQ(g_d3drm->CreateFrame(g_worldFrame, &enemy), 0);
  // The query takes a reference for the slot, so the frame outlives the release of the plain
  // interface.
  ASSERT_EQ(enemy->QueryInterface(IID_IDirect3DRMFrame2, reinterpret_cast<void**>(&g_enemySlots[1].frame)), 0);
  enemy->Release();

  struct Case {
    const char* name;
    int playerGuard, enemyGuard, stage;
    bool player, enemy, map;
  };
  const Case cases[] = {{"only the minimap", 0, 0, 3, false, false, false},
                        {"guarded player and enemy", 5, 2, 3, true, true, false},
                        {"final stage", 0, 0, STAGE_FINAL, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_playerGuardTicks = c.playerGuard;
    g_enemySlots[1].guardTicks = c.enemyGuard;  // inactive slots count too
    g_stageIndex = c.stage;
    AttachForRender();
    EXPECT_EQ(ParentOf(g_minimapFrame), g_sceneFrame);
    EXPECT_EQ(ParentOf(g_playerFrame), c.player ? g_sceneFrame : g_worldFrame);
    EXPECT_EQ(ParentOf(g_enemySlots[1].frame), c.enemy ? g_sceneFrame : g_worldFrame);
    EXPECT_EQ(ParentOf(g_mapFrame), c.map ? g_sceneFrame : g_worldFrame);
    // The next case starts from these parents, so the frames must be back by then. The HUD frame
    // drawn before the checks must leave them alone too.
    DetachAfterRender();
    Frame();
    EXPECT_EQ(ParentOf(g_minimapFrame), g_cameraFrame);
    EXPECT_EQ(ParentOf(g_playerFrame), g_worldFrame);
    EXPECT_EQ(ParentOf(g_enemySlots[1].frame), g_worldFrame);
    EXPECT_EQ(ParentOf(g_mapFrame), g_worldFrame);
  }
}

}  // namespace
