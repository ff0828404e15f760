// The fire and thunder spells: the flames along the blade, the thunder's
// charge-up, its strikes and the unhittable player, and the order of their
// random draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/effects/effect_table.h"
#include "battle/effects/fire_thunder.h"
#include "battle/effects/particle_paths.h"
#include "effect_updater_support.h"
#include "battle/effects/vertex_tables.h"

namespace {

using namespace effects_test;
using FireThunderTest = EffectFixture;

// ---------------------------------------------------------------------------
// Fire.

void FlamePath(Draws& r, D3DVECTOR out[4]) {
  const float along = r(10) * 0.1f - 1;
  out[0] = {0.1f, 0.05f, along};
  const int climb[3] = {2, 4, 6};
  for (int k = 1; k < 4; ++k) {
    const float x = r(10) * 0.01f - 0.05f;
    const float y = out[k - 1].y + r(climb[k - 1]) * 0.1f;
    out[k] = {x, y, along};
  }
}

::testing::AssertionResult SamePath(const D3DVECTOR* got, const D3DVECTOR* want) {
  for (int k = 0; k < 4; ++k)
    if (got[k].x != want[k].x || got[k].y != want[k].y || got[k].z != want[k].z)
      return ::testing::AssertionFailure() << "P" << k << " differs";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult FlameDrawnAt(int p, float v) {
  if (g_fireProgress[p] != v) return ::testing::AssertionFailure() << "progress " << g_fireProgress[p];
  auto colour = ColourIs(FX_FIRE, p, {2 - 2 * v, 1.2f - 1.5f * v, 0.6f - v});
  if (!colour) return colour;
  return Near(PositionIn(Part(FX_FIRE, p), g_leftHandFrame), BezierPoint(g_firePaths[p], v), 1e-5f);
}

TEST_F(FireThunderTest, FireCastHidesTheAfterimagesAndAFlameSetsOutEverySecondTick) {
  Draws draws(21);
  g_effects[FX_FIRE].state = FX_STATE_START;
  UpdateEffects();
  EXPECT_EQ(g_effects[FX_FIRE].state, FIRE_BURNING);
  EXPECT_EQ(g_fireTicks, 1);
  for (int k = 0; k < 10; ++k) {
    EXPECT_TRUE(Near(PositionIn(g_rightTrailFrames[k], g_sceneFrame), {0, 100, 0}));
    EXPECT_TRUE(Near(PositionIn(g_leftTrailFrames[k], g_sceneFrame), {0, 100, 0}));
  }
  EXPECT_TRUE(Near(PositionIn(Root(FX_FIRE), g_sceneFrame), {0, 0, 0}));
  // Set out but not drawn yet.
  D3DVECTOR want[4];
  FlamePath(draws, want);
  EXPECT_TRUE(SamePath(g_firePaths[0], want));
  EXPECT_EQ(g_fireProgress[0], 0.02f);
  for (int p = 0; p < 20; ++p) EXPECT_TRUE(Near(PositionIn(Part(FX_FIRE, p), Root(FX_FIRE)), {0, 100, 0}));

  // Still waiting on the next tick: drawn anew, and first shown at 0.08.
  UpdateEffects();
  FlamePath(draws, want);
  EXPECT_TRUE(SamePath(g_firePaths[0], want));
  EXPECT_TRUE(FlameDrawnAt(0, 0.08f));
  EXPECT_TRUE(Near(g_firePaths[0][4], BezierPoint(g_firePaths[0], 0.08f)));
  EXPECT_EQ(g_fireProgress[1], 0.0f);

  UpdateEffects();
  UpdateEffects();
  FlamePath(draws, want);
  FlamePath(draws, want);
  EXPECT_TRUE(SamePath(g_firePaths[1], want));
  EXPECT_TRUE(FlameDrawnAt(1, 0.08f));
  EXPECT_NEAR(g_fireProgress[0], 0.16f, 1e-6f);
  EXPECT_EQ(std::rand() % 1000, draws(1000));
}

TEST_F(FireThunderTest, FireBurnsFiveHundredAndFortyTicks) {
  std::srand(3);
  g_effects[FX_FIRE].state = FX_STATE_START;
  // Flame 0 is drawn on ticks 2 to 24 and ends on its 24th update, in tick
  // 25; that update ends the tick's work, so flame 1 keeps tick 24's look.
  for (int tick = 1; tick <= 24; ++tick) UpdateFireEffect();
  const float flame1 = g_fireProgress[1];
  const D3DVECTOR flame1At = PositionIn(Part(FX_FIRE, 1), g_sceneFrame);
  UpdateFireEffect();
  EXPECT_EQ(g_fireProgress[0], 0.0f);
  EXPECT_EQ(g_fireProgress[1], flame1);
  EXPECT_TRUE(Near(PositionIn(Part(FX_FIRE, 1), g_sceneFrame), flame1At));

  for (int tick = 26; tick <= 499; ++tick) UpdateFireEffect();
  // From tick 500 no flame sets out and nothing is drawn at random.
  std::srand(11);
  const int next = std::rand();
  std::srand(11);
  for (int tick = 500; tick <= 540; ++tick) {
    UpdateFireEffect();
    ASSERT_EQ(g_effects[FX_FIRE].state, FIRE_BURNING) << "tick " << tick;
  }
  EXPECT_EQ(std::rand(), next);
  // Every flame has ended or waits where it set out, out of view.
  for (int p = 0; p < 20; ++p) {
    EXPECT_LT(g_fireProgress[p], 0.03f);
    EXPECT_TRUE(Near(PositionIn(Part(FX_FIRE, p), Root(FX_FIRE)), {0, 100, 0}));
  }
  UpdateFireEffect();
  EXPECT_TRUE(Parked(FX_FIRE, g_sceneFrame));
}

TEST_F(FireThunderTest, FireRecastAndStop) {
  g_effects[FX_FIRE].state = FX_STATE_START;
  for (int tick = 0; tick < 40; ++tick) UpdateFireEffect();
  for (int k = 0; k < 10; ++k) g_leftTrailFrames[k]->SetPosition(g_playerFrame, 0, 1, 0);
  // A missing afterimage frame is skipped.
  g_rightTrailFrames[4]->Release();
  g_rightTrailFrames[4] = nullptr;

  g_effects[FX_FIRE].state = FX_STATE_START;
  UpdateFireEffect();
  EXPECT_EQ(g_fireTicks, 1);
  EXPECT_EQ(g_fireProgress[0], 0.02f);
  for (int p = 1; p < 20; ++p) EXPECT_EQ(g_fireProgress[p], 0.0f);
  for (int k = 0; k < 10; ++k) EXPECT_TRUE(Near(PositionIn(g_leftTrailFrames[k], g_sceneFrame), {0, 100, 0}));

  UpdateFireEffect();
  g_effects[FX_FIRE].state = FX_STATE_STOP;
  UpdateFireEffect();
  EXPECT_TRUE(Parked(FX_FIRE, g_sceneFrame));
}

// ---------------------------------------------------------------------------
// Thunder.

struct Strike {
  int tickCount;
  IDirect3DRMFrame* point;
  float reach, power;
  int kind;
};
std::vector<Strike> g_strikes;
int RecordStrike(IDirect3DRMFrame* point, float reach, float power, int kind) {
  g_strikes.push_back({g_thunderTicks, point, reach, power, kind});
  return 1;
}

TEST_F(FireThunderTest, ThunderChargesFiftyTicksThenCracklesFiveHundredAndOne) {
  g_strikes.clear();
  g_thunderHitTest = RecordStrike;
  g_effects[FX_THUNDER].state = FX_STATE_START;
  for (int tick = 1; tick <= 50; ++tick) {
    UpdateEffects();
    ASSERT_EQ(g_effects[FX_THUNDER].state, 1) << "tick " << tick;
    if (tick == 10 || tick == 50) {
      SCOPED_TRACE("tick " + std::to_string(tick));
      const float T = Sum(0, 0.02f, tick);
      for (int i : {0, 5, 9}) {
        const float v = T - 0.04f * i;
        EXPECT_TRUE(ColourIs(FX_THUNDER, i, {1 - 1.4f * v, 1 - 1.4f * v, 2 - 2 * v})) << "bolt " << i;
      }
      EXPECT_TRUE(ColourIs(FX_THUNDER, 10, {0.4f, 0.4f, 0.4f}));  // the sparks keep their colour
      EXPECT_TRUE(Near(PositionIn(Root(FX_THUNDER), g_playerFrame), {0, 0.5f, 0}));
    }
  }
  EXPECT_TRUE(g_strikes.empty());
  UpdateEffects();
  EXPECT_EQ(g_effects[FX_THUNDER].state, THUNDER_CRACKLING);
  EXPECT_EQ(g_thunderTimer, 0.0f);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(Near(PositionIn(Part(FX_THUNDER, i), g_playerFrame), {0, 100, 0}));
  EXPECT_TRUE(g_strikes.empty());

  int crackling = 0;
  while (g_effects[FX_THUNDER].state != 0 && crackling < 600) {
    g_playerGuardTicks = 0;
    UpdateEffects();
    ++crackling;
    ASSERT_EQ(g_playerGuardTicks, 2) << "crackling tick " << crackling;
  }
  EXPECT_EQ(crackling, 501);
  ASSERT_EQ(g_strikes.size(), 26u);
  for (size_t k = 0; k < g_strikes.size(); ++k) {
    EXPECT_EQ(g_strikes[k].tickCount, 20 * static_cast<int>(k));
    EXPECT_EQ(g_strikes[k].point, g_playerFrame);
    EXPECT_EQ(g_strikes[k].reach, 1.0f);
    EXPECT_EQ(g_strikes[k].power, 3.0f);
    EXPECT_EQ(g_strikes[k].kind, 4);
  }
  EXPECT_EQ(g_thunderTicks, 0);
  EXPECT_TRUE(Parked(FX_THUNDER, g_playerFrame));
  // Put above the player before the root follows them up: out of view.
  for (int k = 10; k < 30; ++k) EXPECT_GE(PositionIn(Part(FX_THUNDER, k), g_playerFrame).y, 100.0f);
}

// The sparks placed around the player by z, then y, then x draws.
void ExpectSparks(Draws& draws, int spread, float step, float offset) {
  for (int k = 10; k < 30; ++k) {
    const float z = draws(spread) * step - offset;
    const float y = 0.3f + draws(7) * 0.1f;
    const float x = draws(spread) * step - offset;
    EXPECT_TRUE(Near(PositionIn(Part(FX_THUNDER, k), g_playerFrame), {x, y, z})) << "spark " << k;
  }
}

TEST_F(FireThunderTest, ThunderBoltsAndSparksTakeTheirDrawsInOrder) {
  g_effects[FX_THUNDER].state = FX_STATE_START;
  UpdateThunderEffect();  // the root leaves its parking place

  Draws draws(1234);
  UpdateThunderEffect();
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("bolt " + std::to_string(i));
    const D3DVERTEX* v = g_effects[FX_THUNDER].parts[i].visual.vertices;
    // Jagged afresh from the shared ribbon: the jag never adds up.
    for (int k = 0; k < 12; ++k) {
      const float dx = draws(6) * 0.1f - 0.3f;
      const float dy = draws(2) * 0.1f - 0.1f;
      EXPECT_EQ(v[k].x, g_ribbonPos[k].x + dx) << "vertex " << k;
      EXPECT_EQ(v[k].y, g_ribbonPos[k].y + dy) << "vertex " << k;
      EXPECT_EQ(v[k].z, g_ribbonPos[k].z) << "vertex " << k;
    }
    const float z = draws(60) * 0.01f - 0.3f;
    const float x = draws(60) * 0.01f - 0.3f;
    EXPECT_TRUE(Near(PositionIn(Part(FX_THUNDER, i), g_playerFrame), {x, 0.5f, z}));
  }
  ExpectSparks(draws, 80, 0.01f, 0.4f);
  EXPECT_EQ(std::rand() % 1000, draws(1000));

  // Crackling: the sparks close around the player.
  g_effects[FX_THUNDER].state = THUNDER_CRACKLING;
  g_thunderHitTest = nullptr;
  Draws crackle(99);
  UpdateThunderEffect();
  ExpectSparks(crackle, 10, 0.1f, 0.5f);
  EXPECT_EQ(std::rand() % 1000, crackle(1000));
}

TEST_F(FireThunderTest, ThunderStopsAndRecasts) {
  g_strikes.clear();
  g_thunderHitTest = RecordStrike;
  // A stop in the charge-up keeps the timer: the next charge-up goes on from it.
  g_effects[FX_THUNDER].state = FX_STATE_START;
  for (int tick = 0; tick < 20; ++tick) UpdateThunderEffect();
  const D3DVECTOR bolt = PositionIn(Part(FX_THUNDER, 3), Root(FX_THUNDER));
  g_effects[FX_THUNDER].state = FX_STATE_STOP;
  UpdateThunderEffect();
  EXPECT_TRUE(Parked(FX_THUNDER, g_playerFrame));
  EXPECT_EQ(g_thunderTimer, Sum(0, 0.02f, 20));
  EXPECT_TRUE(Near(PositionIn(Part(FX_THUNDER, 3), Root(FX_THUNDER)), bolt));  // carried away with the root
  g_effects[FX_THUNDER].state = FX_STATE_START;
  for (int tick = 0; tick < 30; ++tick) UpdateThunderEffect();
  EXPECT_EQ(g_effects[FX_THUNDER].state, 1);
  UpdateThunderEffect();
  EXPECT_EQ(g_effects[FX_THUNDER].state, THUNDER_CRACKLING);

  // A cast while crackling charges up again from 0; the crackle count stays.
  for (int tick = 0; tick < 30; ++tick) UpdateThunderEffect();
  EXPECT_EQ(g_thunderTicks, 30);
  g_effects[FX_THUNDER].state = FX_STATE_START;
  UpdateThunderEffect();
  EXPECT_EQ(g_thunderTimer, 0.02f);
  EXPECT_EQ(g_thunderTicks, 30);
  EXPECT_EQ(g_strikes.size(), 2u);

  // A stop ends it at once, with no strike.
  g_effects[FX_THUNDER].state = FX_STATE_STOP;
  UpdateThunderEffect();
  EXPECT_TRUE(Parked(FX_THUNDER, g_playerFrame));
  EXPECT_EQ(g_thunderTicks, 0);
  EXPECT_EQ(g_strikes.size(), 2u);
}

}  // namespace
