// The magic circle, the water zone and the fog: their swings, what they show
// and where, and how they stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/effects/stage_effects.h"
#include "battle/effects/vertex_tables.h"
#include "game/battle/effects/effect_run_support.h"
#include "shared/stages.h"

namespace {

using effect_test::ExpectColour;
using effect_test::Near;

// Gives the tests of the three stage effects a common starting point. The pulses, falling flags
// and scroll are globals that outlive a test, so they are put back after the base fixture has set
// up.
class StageEffectsTest : public effect_test::EffectRunFixture {
 protected:
  void SetUp() override {
    EffectRunFixture::SetUp();
    ResetStageEffects();
  }
  // Maps the part's origin and unit axes to world space and subtracts the mapped origin, which
  // removes the position. Just the diagonal is kept, so the result is a scale only while neither
  // the part nor a frame above it is turned.
  static D3DVECTOR PartScale(int index, int k) {
    // The frame's axes in its root: a scaled, unturned part.
    D3DVECTOR o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, wo{}, wx{}, wy{}, wz{};
    IDirect3DRMFrame* f = PartFrame(index, k);
    f->Transform(&wo, &o);
    f->Transform(&wx, &x);
    f->Transform(&wy, &y);
    f->Transform(&wz, &z);
    return {wx.x - wo.x, wy.y - wo.y, wz.z - wo.z};
  }
};

// A pulse's extremes and timing. firstTop and cycle stay 0 when the run is too short to reach one
// top or two.
struct Swing {
  float low, high;
  int firstTop;  // the tick of the first top
  int cycle;     // ticks from one top to the next
};

// Steps a pulse by `tick` and measures its swing after the first top.
template <class Tick>
Swing MeasureSwing(const float& value, const int& falling, Tick tick, int ticks) {
  // The limits start inverted so that the first recorded value replaces both.
  Swing s{1e9f, -1e9f, 0, 0};
  std::vector<int> tops;
  int was = falling;
  for (int i = 1; i <= ticks; ++i) {
    tick();
    // Recording begins on the tick after the first top, because tops is filled further down. This
    // leaves out the run-up from the starting value: the fog climbs from 0.3, yet its swing is 0.8
    // to 0.901.
    if (!tops.empty()) {
      s.low = std::min(s.low, value);
      s.high = std::max(s.high, value);
    }
    // A top is the tick on which the falling flag goes from clear to set, so a flag that stays set
    // is counted once.
    if (falling && !was) tops.push_back(i);
    was = falling;
  }
  if (!tops.empty()) s.firstTop = tops[0];
  if (tops.size() > 1) s.cycle = tops[1] - tops[0];
  return s;
}

TEST_F(StageEffectsTest, PulsesSwingAsTheirTablesGive) {
  struct Case {
    const char* name;
    int index;
    void (*update)();
    float* value;
    int* falling;
    float low, high;
    int firstTop, cycle;
  };
  // Timings follow from the step sizes. The circle climbs 1.0 to 1.45 by 0.05 in 9 ticks and takes
  // 9 more down, a cycle of 18. The water glow starts at 0.3 and needs 41 steps of 0.005 to 0.505,
  // then 42 each way. The fog needs 601 steps of 0.001 from 0.3 to 0.901, then 101 each way.
  const Case cases[] = {
      {"magic circle", FX_MAGIC_CIRCLE, UpdateMagicCircleEffect, &g_magicCirclePulse, &g_magicCircleFalling, 1.0f,
       1.45f, 9, 18},
      {"water zone", FX_WATER_ZONE, UpdateWaterZoneEffect, &g_waterZoneGlow, &g_waterZoneFalling, 0.295f, 0.505f, 41,
       84},
      {"fog", FX_FOG, UpdateFogEffect, &g_fogGlow, &g_fogFalling, 0.8f, 0.901f, 601, 202},
  };
  // The water needs a stage that has a zone, and the circle a treasure with a spell; otherwise the
  // water pulse would not move.
  g_stageIndex = 5;
  g_treasureSlots[0].special = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_effects[c.index].state = FX_STATE_START;
    // 1500 ticks are enough for the slowest pulse, the fog, whose second top comes on tick 803.
    const Swing s = MeasureSwing(*c.value, *c.falling, c.update, 1500);
    EXPECT_EQ(s.firstTop, c.firstTop);
    EXPECT_EQ(s.cycle, c.cycle);
    EXPECT_NEAR(s.low, c.low, 1e-4f);
    EXPECT_NEAR(s.high, c.high, 1e-4f);
  }
}

// ---------------------------------------------------------------------------
// Magic circle.

TEST_F(StageEffectsTest, MagicCircleShowsTheCellOfTheTreasuresSpell) {
  struct Case {
    // The picture holds four cells, two by two, each half the texture wide and high; cu and cv are
    // the low corner. Spell 3 gives (0, 0.5), so its u runs 0 to 0.5 and its v 0.5 to 1.
    int special;
    float cu, cv;
  };
  for (const Case& c : {Case{1, 0, 0}, Case{2, 0.5f, 0}, Case{3, 0, 0.5f}, Case{4, 0.5f, 0.5f}}) {
    SCOPED_TRACE("spell " + std::to_string(c.special));
    g_treasureSlots[0].special = c.special;
    g_effects[FX_MAGIC_CIRCLE].state = FX_STATE_START;
    UpdateMagicCircleEffect();
    EXPECT_EQ(g_effects[FX_MAGIC_CIRCLE].state, MAGIC_CIRCLE_SHOWN);
    const D3DVERTEX* v = Vertices(FX_MAGIC_CIRCLE, 3);
    const float expected[4][2] = {{c.cu + 0.5f, c.cv}, {c.cu + 0.5f, c.cv + 0.5f}, {c.cu, c.cv}, {c.cu, c.cv + 0.5f}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(v[i].tu, expected[i][0]) << i;
      EXPECT_EQ(v[i].tv, expected[i][1]) << i;
    }
  }
}

TEST_F(StageEffectsTest, MagicCircleStandsOnTheTreasureAndBreathes) {
  g_treasureSlots[0].special = 2;
  g_effects[FX_MAGIC_CIRCLE].state = FX_STATE_START;
  UpdateMagicCircleEffect();
  const float p = g_magicCirclePulse;
  EXPECT_FLOAT_EQ(p, 1.05f);
  // 100 above the hidden treasure: 0.51 above height 0.
  EXPECT_TRUE(Near(PositionIn(Root(FX_MAGIC_CIRCLE), g_sceneFrame), {6, 0.51f, 1}));
  // With p at 1.05 after one tick, parts 0 and 1 are 1.575 high while part 2 does not breathe. The
  // picture moves against the pulse, down to 1.1475.
  EXPECT_TRUE(Near(PartScale(FX_MAGIC_CIRCLE, 0), {1.5f, 1.5f * p, 1.5f}));
  EXPECT_TRUE(Near(PartScale(FX_MAGIC_CIRCLE, 1), {1.5f, 1.5f * p, 1.5f}));
  EXPECT_TRUE(Near(PartScale(FX_MAGIC_CIRCLE, 2), {1.4f, 1.0f, 1.4f}));
  EXPECT_TRUE(Near(PartPlace(FX_MAGIC_CIRCLE, 3), {0, 1.2f - 0.05f * p, 0}));
  for (int k = 0; k < 4; ++k) ExpectColour(Colour(FX_MAGIC_CIRCLE, k), 1, 1, 1);
  // The picture faces the camera.
  D3DVECTOR dir{}, up{};
  ASSERT_EQ(PartFrame(FX_MAGIC_CIRCLE, 3)->GetOrientation(g_sceneFrame, &dir, &up), 0);
  const D3DVECTOR from = PositionIn(PartFrame(FX_MAGIC_CIRCLE, 3), g_sceneFrame);
  const D3DVECTOR to = PositionIn(g_cameraFrame, g_sceneFrame);
  // A positive dot product shows that the picture's front lies within 90 degrees of the direction
  // to the camera, not that it points exactly there.
  EXPECT_GT(dir.x * (to.x - from.x) + dir.y * (to.y - from.y) + dir.z * (to.z - from.z), 0.0f);
}

TEST_F(StageEffectsTest, MagicCircleFadeIsDrawnOn50TicksAndParkedAtTheEndOfThe51st) {
  g_treasureSlots[0].special = 1;
  g_effects[FX_MAGIC_CIRCLE].state = FX_STATE_START;
  // Seven ticks bring the pulse to 1.35, so the comparison with f below also proves that the fade
  // starts over from 0.
  for (int i = 0; i < 7; ++i) UpdateMagicCircleEffect();
  g_effects[FX_MAGIC_CIRCLE].state = MAGIC_CIRCLE_FADE;
  float f = 0.0f;
  int tick = 0;
  while (g_effects[FX_MAGIC_CIRCLE].state != FX_STATE_IDLE && tick < 100) {
    ++tick;
    UpdateMagicCircleEffect();
    // Summed step by step like the pulse itself, so that the exact comparison holds; 0.02f * tick
    // could round differently.
    f = f + 0.02f;
    ASSERT_EQ(g_magicCirclePulse, f);
    // On the ending tick the root is already parked, so the place checks below would fail.
    if (g_effects[FX_MAGIC_CIRCLE].state == FX_STATE_IDLE) break;
    if (tick == 1 || tick == 25) {
      ExpectColour(Colour(FX_MAGIC_CIRCLE, 0), 0.8f - 0.9f * f, 0.8f - 0.9f * f, 1.0f - 0.9f * f);
      // Halfway, at tick 25, f is about 0.5: part 1 is 5.5 high, part 2 is 2.4 wide and the
      // picture stands at 1.7.
      EXPECT_TRUE(Near(PartScale(FX_MAGIC_CIRCLE, 1), {1.5f, 1.0f + 9.0f * f, 1.5f}));
      EXPECT_TRUE(Near(PartScale(FX_MAGIC_CIRCLE, 2), {1.4f + 2.0f * f, 1.0f, 1.4f + 2.0f * f}));
      EXPECT_TRUE(Near(PartPlace(FX_MAGIC_CIRCLE, 3), {0, 1.2f + f, 0}));
      EXPECT_TRUE(Near(PositionIn(Root(FX_MAGIC_CIRCLE), g_sceneFrame), {6, 0.51f, 1}));
    }
  }
  EXPECT_EQ(tick, 51);
  EXPECT_TRUE(RootParkedOver(FX_MAGIC_CIRCLE, g_playerFrame));
  // The last tick still set its picture: the picture has risen by f.
  EXPECT_TRUE(Near(PartPlace(FX_MAGIC_CIRCLE, 3), {0, 1.2f + f, 0}));

  // A new circle goes on from where the fade left the pulse.
  g_effects[FX_MAGIC_CIRCLE].state = FX_STATE_START;
  UpdateMagicCircleEffect();
  // The fade left 1.02 after 51 steps of 0.02, and a start adds its 0.05 to that instead of
  // resetting to 1.
  EXPECT_NEAR(g_magicCirclePulse, 1.02f + 0.05f, 1e-5f);
}

TEST_F(StageEffectsTest, MagicCircleFadeRequestedWhileIdleFadesInPlaceAndAStopParksIt) {
  // No start came before this, so the fade itself has to bring the root from its parking place to
  // the treasure.
  g_effects[FX_MAGIC_CIRCLE].state = MAGIC_CIRCLE_FADE;
  UpdateMagicCircleEffect();
  EXPECT_EQ(g_effects[FX_MAGIC_CIRCLE].state, MAGIC_CIRCLE_FADING);
  EXPECT_TRUE(Near(PositionIn(Root(FX_MAGIC_CIRCLE), g_sceneFrame), {6, 0.51f, 1}));

  g_effects[FX_MAGIC_CIRCLE].state = FX_STATE_STOP;
  UpdateMagicCircleEffect();
  EXPECT_EQ(g_effects[FX_MAGIC_CIRCLE].state, FX_STATE_IDLE);
  EXPECT_TRUE(RootParkedOver(FX_MAGIC_CIRCLE, g_playerFrame));
}

// ---------------------------------------------------------------------------
// Water zone.

TEST_F(StageEffectsTest, WaterZoneLiesOverItsStagesRectangle) {
  struct Case {
    int stage;
    // Low corner and extent in x and z, then the height. Stage 6 covers x 3 to 13 and z 5 to 11 at
    // height -1.5.
    float x0, w, z0, d, y;
  };
  for (const Case& c : {Case{5, 2.5f, 3, 9.5f, 3, 0}, Case{6, 3, 10, 5, 6, -1.5f}, Case{8, 5.5f, 5, 4.5f, 5, 0}}) {
    SCOPED_TRACE("stage " + std::to_string(c.stage));
    g_stageIndex = c.stage;
    g_effects[FX_WATER_ZONE].state = FX_STATE_START;
    UpdateWaterZoneEffect();
    EXPECT_EQ(g_effects[FX_WATER_ZONE].state, 2);
    const D3DVERTEX* v = Vertices(FX_WATER_ZONE, 0);
    const D3DVECTOR corners[4] = {
        {c.x0 + c.w, c.y, c.z0 + c.d}, {c.x0 + c.w, c.y, c.z0}, {c.x0, c.y, c.z0 + c.d}, {c.x0, c.y, c.z0}};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near({v[i].x, v[i].y, v[i].z}, corners[i], 0)) << i;
    // 0.3 above the table's height.
    D3DVECTOR corner{v[3].x, v[3].y, v[3].z}, world{};
    // The vertices hold the table's height and the frame adds the 0.3, so stage 6's water lies at
    // -1.2 in the world.
    PartFrame(FX_WATER_ZONE, 0)->Transform(&world, &corner);
    EXPECT_TRUE(Near(world, {c.x0, c.y + 0.3f, c.z0}));
    g_effects[FX_WATER_ZONE].state = FX_STATE_STOP;
    UpdateWaterZoneEffect();
    EXPECT_EQ(g_effects[FX_WATER_ZONE].state, FX_STATE_IDLE);
    EXPECT_TRUE(RootParkedOver(FX_WATER_ZONE, g_playerFrame));
  }
}

TEST_F(StageEffectsTest, WaterZoneStartedInAStageWithoutWaterDoesNothing) {
  // Besides stages without water, the list has the index -1, which must leave the effect just as
  // untouched.
  for (int stage : {0, 4, 7, 24, -1, 40}) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    g_stageIndex = stage;
    g_effects[FX_WATER_ZONE].state = FX_STATE_START;
    UpdateWaterZoneEffect();
    UpdateWaterZoneEffect();
    // The start request stays pending rather than being dropped, and the root is still over the
    // scene frame, where it was before any stop moved it over the player.
    EXPECT_EQ(g_effects[FX_WATER_ZONE].state, FX_STATE_START);
    EXPECT_TRUE(RootParkedOver(FX_WATER_ZONE, g_sceneFrame));
    const D3DVERTEX* v = Vertices(FX_WATER_ZONE, 0);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(v[i].x, g_floorQuad25[i].x);
      EXPECT_EQ(v[i].tu, g_floorQuad25[i].tu);
    }
    EXPECT_EQ(g_waterZoneGlow, 0.3f);
    EXPECT_EQ(g_waterZoneScroll, 0.0f);
  }
  // A stop must also clear a start that never took hold.
  g_effects[FX_WATER_ZONE].state = FX_STATE_STOP;
  UpdateWaterZoneEffect();
  EXPECT_EQ(g_effects[FX_WATER_ZONE].state, FX_STATE_IDLE);
}

TEST_F(StageEffectsTest, WaterTextureDriftsAndRestartsEvery501Ticks) {
  g_stageIndex = 6;
  g_effects[FX_WATER_ZONE].state = FX_STATE_START;
  std::vector<int> restarts;
  for (int tick = 1; tick <= 1100; ++tick) {
    UpdateWaterZoneEffect();
    // The scroll is exactly 0 just on the tick that restarts it, so 1100 ticks catch two restarts
    // and end before a third at 1503.
    if (g_waterZoneScroll == 0.0f) restarts.push_back(tick);
    if (tick == 100) {
      const float s = g_waterZoneScroll;
      // The window is 2.5 texture widths on both axes and slides diagonally, since u and v share
      // the same offset.
      const float e = s + 2.5f;
      const D3DVERTEX* v = Vertices(FX_WATER_ZONE, 0);
      const float expected[4][2] = {{e, s}, {e, e}, {s, s}, {s, e}};
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].tu, expected[i][0]) << i;
        EXPECT_EQ(v[i].tv, expected[i][1]) << i;
      }
      const float g = g_waterZoneGlow;
      ExpectColour(Colour(FX_WATER_ZONE, 0), g, g, g);
    }
  }
  EXPECT_EQ(restarts, (std::vector<int>{501, 1002}));
}

// ---------------------------------------------------------------------------
// Fog.

TEST_F(StageEffectsTest, FogHangsBeforeTheCameraWithItsWindowSlidingWithItsGlow) {
  g_effects[FX_FOG].state = FX_STATE_START;
  // After 250 ticks the glow is still on its first climb, near 0.55, which puts the window's u at
  // about 0.275 to 1.275.
  for (int i = 0; i < 250; ++i) UpdateFogEffect();
  EXPECT_EQ(g_effects[FX_FOG].state, FX_STATE_START) << "the fog runs in state 1";
  const float g = g_fogGlow;
  const float expected[4][2] = {{1 + 0.5f * g, 0}, {1 + 0.5f * g, 1}, {0.5f * g, 0}, {0.5f * g, 1}};
  const D3DVERTEX* v = Vertices(FX_FOG, 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].tu, expected[i][0]) << i;
    EXPECT_EQ(v[i].tv, expected[i][1]) << i;
  }
  ExpectColour(Colour(FX_FOG, 0), g, g, g);
  EXPECT_TRUE(Near(PositionIn(Root(FX_FOG), g_cameraFrame), {0, 0, 1.2f}));
  D3DVECTOR dir{}, up{};
  ASSERT_EQ(Root(FX_FOG)->GetOrientation(g_cameraFrame, &dir, &up), 0);
  // The fog's front points back along the camera's view axis, toward the camera.
  EXPECT_TRUE(Near(dir, {0, 0, -1}));

  // Its brightness carries over to the next stage's fog.
  g_effects[FX_FOG].state = FX_STATE_STOP;
  UpdateFogEffect();
  EXPECT_EQ(g_effects[FX_FOG].state, FX_STATE_IDLE);
  EXPECT_TRUE(RootParkedOver(FX_FOG, g_playerFrame));
  g_effects[FX_FOG].state = FX_STATE_START;
  UpdateFogEffect();
  // One step up from the kept value: the stop came during the climb, so neither the glow nor its
  // direction was reset.
  EXPECT_FLOAT_EQ(g_fogGlow, g + 0.001f);
}

}  // namespace
