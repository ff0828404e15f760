// The player's aura effects: the charge aura and its burst, the wind, the heal
// and its HP, the sparkles and the order of their random draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/effects/effect_table.h"
#include "battle/effects/particle_paths.h"
#include "effect_updater_support.h"
#include "media/sound.h"
#include "platform/dsound.h"
#include "platform/test_hooks_sound.h"
#include "shared/options.h"
#include "shared/sounds.h"
#include "game/sound_buffer_support.h"

namespace {

using namespace effects_test;
using AuraEffectsTest = EffectFixture;
namespace hooks = platform::hooks;

// The angle between the root's z axis and the scene's after one Move, and
// the same for a turn of `degrees`.
float Unsigned(int degrees) { return std::acos(std::cos(degrees * 0.017453292f)); }
// Moves the scene once first, because a rotation set on a retained-mode frame takes effect in
// Move. Dividing by the vector's length gives acos a true cosine whatever length the direction
// comes back with. The result lies between 0 and 180 degrees, so a turn of 250 reads as 110;
// callers pass the expected angle through Unsigned, which folds it the same way.
float TurnAfterMove(IDirect3DRMFrame* root) {
  g_sceneFrame->Move(1.0f);
  D3DVECTOR dir{}, up{};
  root->GetOrientation(g_sceneFrame, &dir, &up);
  return std::acos(dir.z / std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z));
}

// Checks the cubic against values worked out by hand. At t = 0.5 the bent points give x = (0 + 0 +
// 12 + 4) / 8 = 2, y = (0 + 12 + 12 + 0) / 8 = 3 and z = 8 / 8 = 1. The sparkle tests below use
// BezierPoint for their expected positions, so they rest on this one.
TEST(ParticlePaths, BezierPointRunsThroughItsEndsAndBeyond) {
  const D3DVECTOR line[4] = {{0, 0, 0}, {1, 2, -1}, {2, 4, -2}, {3, 6, -3}};
  const D3DVECTOR bent[4] = {{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 8}};
  struct Case {
    const char* name;
    const D3DVECTOR* p;
    float t;
    D3DVECTOR want;
  } kCases[] = {
      {"start", bent, 0.0f, {0, 0, 0}},
      {"end", bent, 1.0f, {4, 0, 8}},
      {"middle: (p0 + 3 p1 + 3 p2 + p3) / 8", bent, 0.5f, {2, 3, 1}},
      {"evenly spaced points give a straight run", line, 0.25f, {0.75f, 1.5f, -0.75f}},
      {"past the end it runs on, unclamped", line, 2.0f, {6, 12, -6}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Near(BezierPoint(c.p, c.t), c.want, 1e-5f));
  }
}

// ---------------------------------------------------------------------------
// Charge aura.

TEST_F(AuraEffectsTest, ChargeAuraPulsesWhileChargingAndZeroHidesItAtOnce) {
  IDirect3DRMFrame* root = Root(FX_CHARGE_AURA);
  // State 1 is the charging phase. It is written before every run of charging calls, while 0 hides
  // the aura and 2 asks for the burst.
  g_effects[FX_CHARGE_AURA].state = 1;
  UpdateChargeAura();
  const float v = 1.05f;
  EXPECT_EQ(g_chargeAuraPulse, v);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(ColourIs(FX_CHARGE_AURA, k, {0.7f, 0.7f, 1.0f}));
  // With v = 1.05 the aura is about 1.031 wide and 1.075 high: the pulse drives the height more
  // strongly than the width.
  EXPECT_TRUE(Near(ScaleOf(root), {0.9f + 0.125f * v, 0.9f + v * 0.16666667f, 0.9f + 0.125f * v}));
  EXPECT_TRUE(Near(PositionIn(root, g_playerFrame), {0, 0, 0}));

  // The pulse swells past 1.4, shrinks to just below 1 (the float steps do
  // not land on 1) and swells again.
  float highest = v, lowest = v;
  // Counts changes of direction by watching the shrinking flag. Without this count, a pulse that
  // swelled once and stuck could still pass the checks on the highest and lowest values.
  int turns = 0;
  int shrinking = 0;
  // Starts at 2 because the first call was made above, so the loop ends with thirty calls in all.
  // The angle check below depends on that total.
  for (int call = 2; call <= 30; ++call) {
    UpdateChargeAura();
    if (g_chargeAuraShrinking != shrinking) ++turns;
    shrinking = g_chargeAuraShrinking;
    highest = std::fmax(highest, g_chargeAuraPulse);
    lowest = std::fmin(lowest, g_chargeAuraPulse);
  }
  EXPECT_NEAR(highest, 1.45f, 1e-5f);
  EXPECT_LT(lowest, 1.0f);
  EXPECT_GT(lowest, 0.999f);
  EXPECT_GE(turns, 3);
  // Thirty calls at 5 degrees each. The angle is counted per call and does not depend on the pulse
  // turning round.
  EXPECT_EQ(g_chargeAuraAngle, 150);
  EXPECT_NEAR(TurnAfterMove(root), Unsigned(150), 1e-4f);

  // Released mid-pulse: hidden in the next call, the pulse left where it was.
  const float pulse = g_chargeAuraPulse;
  // Charging ends with a plain 0 here, not with FX_STATE_STOP. The updater still has to notice the
  // idle state and park a root that it was showing.
  g_effects[FX_CHARGE_AURA].state = 0;
  UpdateChargeAura();
  EXPECT_TRUE(Parked(FX_CHARGE_AURA, g_playerFrame));
  EXPECT_EQ(g_chargeAuraPulse, pulse);

  // The spin wraps above 360 only.
  g_effects[FX_CHARGE_AURA].state = 1;
  // From 355 a step of 5 gives 360, which is kept; the next step would give 365 and becomes 0
  // instead.
  g_chargeAuraAngle = 355;
  UpdateChargeAura();
  EXPECT_EQ(g_chargeAuraAngle, 360);
  UpdateChargeAura();
  EXPECT_EQ(g_chargeAuraAngle, 0);
}

// The burst has two states: 2 is the request and 3 the run. The first call after the request
// already takes a step, so the forty visible ticks are calls 1 to 40 and the aura parks on call
// 41.
TEST_F(AuraEffectsTest, ChargeAuraBurstRunsFortyTicksFromOneKeepingTheSpin) {
  IDirect3DRMFrame* root = Root(FX_CHARGE_AURA);
  g_effects[FX_CHARGE_AURA].state = 1;
  // Three charging calls move the pulse off 1 and leave the spin at 15 degrees. The assertion
  // after them makes sure that a burst starting from 1 really had to reset the pulse.
  for (int call = 0; call < 3; ++call) UpdateChargeAura();
  ASSERT_NE(g_chargeAuraPulse, 1.0f);

  g_effects[FX_CHARGE_AURA].state = 2;
  for (int call = 1; call <= 40; ++call) {
    UpdateChargeAura();
    ASSERT_EQ(g_effects[FX_CHARGE_AURA].state, 3) << "call " << call;
    const float v = g_chargeAuraPulse;
    // Compared exactly, so the rounding of Sum has to match that of the updater's own steps. By
    // call 40 the value is about 3, not a clean 3.
    ASSERT_EQ(v, Sum(1.0f, 0.05f, call));
    if (call == 1 || call == 40) {
      SCOPED_TRACE("call " + std::to_string(call));
      // The colour falls as the pulse grows: at call 1, with v = 1.05, it is about (0.907, 0.907,
      // 1.95), and at call 40, with v near 3, the blue has run down to about 0.
      for (int k = 0; k < 3; ++k) EXPECT_TRUE(ColourIs(FX_CHARGE_AURA, k, {1.6f - 0.66f * v, 1.6f - 0.66f * v, 3 - v}));
      // During the burst the height grows much faster than the width. At call 40 the scale is
      // about 1.5 across and 6 high.
      EXPECT_TRUE(Near(ScaleOf(root), {1 + v * 0.16666667f, 2 * v, 1 + v * 0.16666667f}));
      EXPECT_TRUE(Near(PositionIn(root, g_playerFrame), {0, 0, 0}));
    }
  }
  // The spin of the last charging tick is still in force.
  EXPECT_NEAR(TurnAfterMove(root), Unsigned(15), 1e-4f);
  UpdateChargeAura();
  EXPECT_TRUE(Parked(FX_CHARGE_AURA, g_playerFrame));
  EXPECT_EQ(g_chargeAuraPulse, 1.0f);

  // A stop mid-burst parks it and sets the pulse back to 1.
  g_effects[FX_CHARGE_AURA].state = 2;
  // Five calls bring the pulse to about 1.25, so the stop has something to set back.
  for (int call = 0; call < 5; ++call) UpdateChargeAura();
  g_effects[FX_CHARGE_AURA].state = FX_STATE_STOP;
  UpdateChargeAura();
  EXPECT_TRUE(Parked(FX_CHARGE_AURA, g_playerFrame));
  EXPECT_EQ(g_chargeAuraPulse, 1.0f);
}

// ---------------------------------------------------------------------------
// Wind.

TEST_F(AuraEffectsTest, WindSpreadsThreeRingsForFiftyTicks) {
  // The wind has no separate running state: the start value stays in the record until the effect
  // parks, as the assertion in the loop shows.
  g_effects[FX_WIND].state = FX_STATE_START;
  for (int call = 1; call <= 50; ++call) {
    UpdateEffects();
    ASSERT_EQ(g_effects[FX_WIND].state, FX_STATE_START) << "call " << call;
    if (call == 2 || call == 25 || call == 50) {
      SCOPED_TRACE("call " + std::to_string(call));
      // The timer reaches about 1 at call 50. There all three colour channels come down to about
      // 0, the rings are about 4.4, 3.8 and 3.2 wide, and their heights are about 1, 0.7 and 0.4.
      const float t = Sum(0, 0.02f, call);
      const float widths[3] = {1 + 3.4f * t, 0.8f + 3 * t, 0.6f + 2.6f * t};
      const float heights[3] = {(t + 1) * 0.5f, 0.2f + 0.5f * t, 0.5f * t - 0.1f};
      for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(ColourIs(FX_WIND, k, {2 - 2 * t, 1.7f - 1.7f * t, 1.3f - 1.3f * t}));
        EXPECT_TRUE(Near(ScaleOf(Part(FX_WIND, k)), {widths[k], 1, widths[k]}));
        EXPECT_TRUE(Near(PositionIn(Part(FX_WIND, k), g_playerFrame), {0, heights[k], 0}));
      }
      EXPECT_TRUE(Near(PositionIn(Root(FX_WIND), g_playerFrame), {0, 0, 0}));
    }
  }
  // Fifty ticks of 5 degrees make 250, which both sides of the comparison fold to 110.
  EXPECT_NEAR(TurnAfterMove(Root(FX_WIND)), Unsigned(250), 1e-4f);
  // The fifty-first tick parks the wind and clears its timer, yet still adds its 5 degrees, which
  // is why the angle below is 255 and not 250.
  UpdateEffects();
  EXPECT_TRUE(Parked(FX_WIND, g_playerFrame));
  EXPECT_EQ(g_windTimer, 0.0f);
  EXPECT_EQ(g_windAngle, 255);  // never reset

  g_effects[FX_WIND].state = FX_STATE_START;
  for (int call = 0; call < 7; ++call) UpdateEffects();
  g_effects[FX_WIND].state = FX_STATE_STOP;
  UpdateEffects();
  EXPECT_TRUE(Parked(FX_WIND, g_playerFrame));
  EXPECT_EQ(g_windTimer, 0.0f);
}

// ---------------------------------------------------------------------------
// Heal.

class HealTest : public AuraEffectsTest {
 protected:
  // Gives the effect fixture a DirectSound device with a buffer in the heal slot, so that the
  // tests can count plays of that one sound. The maximum of 100 HP is the clamp that the cases
  // below are worked out against.
  void SetUp() override {
    AuraEffectsTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so the failure has to be
    // looked for here before more is built on the fixture.
    if (HasFatalFailure()) return;
    g_soundOff = 0;
    ASSERT_EQ(DirectSoundCreate(nullptr, &g_directSound, nullptr), 0);
    ASSERT_EQ(g_directSound->SetCooperativeLevel(battle_test::kSoundWindow, DSSCL_NORMAL), 0);
    g_soundBuffers[SOUND_HEAL] = game_test::NewQuietSoundBuffer(g_directSound);
    ASSERT_NE(g_soundBuffers[SOUND_HEAL], nullptr);
    hooks::ClearSoundLog();
    g_playerMaxHp = 100;
  }

  // Counts the plays in the log so far and leaves the log in place. A caller that wants a count
  // for one run must clear the log first, as SetUp and each case of StopsAndRestarts do.
  static int HealSounds() {
    int plays = 0;
    for (const hooks::SoundEvent& e : hooks::SoundLog())
      if (e.action == hooks::SoundAction::Play && e.buffer == hooks::SoundBufferId(g_soundBuffers[SOUND_HEAL])) ++plays;
    return plays;
  }
};

TEST_F(HealTest, DropFallsLandsWithThirtyHpAndTheHundredAndFirstTickEndsIt) {
  IDirect3DRMFrame* root = Root(FX_HEAL);
  // Five short of the maximum, so the 30 HP of the drop would give 125 and the clamp to 100
  // becomes visible.
  g_playerHp = 95;
  g_effects[FX_HEAL].state = FX_STATE_START;
  for (int tick = 1; tick <= 100; ++tick) {
    SCOPED_TRACE("tick " + std::to_string(tick));
    UpdateEffects();
    ASSERT_EQ(g_effects[FX_HEAL].state, 2);
    // The column and the drop both follow this value, which starts at 0 and gains 0.02 on each
    // tick, including the first.
    const float a = Sum(0, 0.02f, tick);
    // At tick 45 the value is about 0.9 and the drop is still 3 - 2.88 = 0.12 above the root. Tick
    // 46 is the landing: it gives the HP, takes the drop away and asks for the sparkle.
    if (tick <= 45) {
      EXPECT_EQ(g_playerHp, 95);
      EXPECT_EQ(g_effects[FX_SPARKLE].state, 0);
      EXPECT_TRUE(Near(PositionIn(Part(FX_HEAL, 1), root), {0, 3 - 3.2f * a, 0}));
      EXPECT_TRUE(ColourIs(FX_HEAL, 1, {0.7f * a, 0.7f * a, 3 * a}));
    } else {
      // Healed once, clamped to the maximum; the rising sparkle served in the same tick.
      EXPECT_EQ(g_playerHp, 100);
      // The landed drop is moved up to y = 100, the same place where sparkle particles wait before
      // they set out.
      EXPECT_TRUE(Near(PositionIn(Part(FX_HEAL, 1), root), {0, 100, 0}));
      if (tick == 46) {
        EXPECT_EQ(g_effects[FX_SPARKLE].state, 4);
        EXPECT_EQ(g_sparkleFollowsPlayer, 1);
      }
    }
    // The splash has a timer of its own that starts on tick 41, five ticks before the drop lands.
    // At tick 60 it has taken 20 steps and stands at about 0.4.
    EXPECT_EQ(g_healSplashTimer, tick < 41 ? 0.0f : Sum(0, 0.02f, tick - 40));
    if (tick == 1 || tick == 60 || tick == 100) {
      EXPECT_TRUE(ColourIs(FX_HEAL, 0, {1 - 1.3f * a, 1 - 1.3f * a, 2 - 2 * a}));
      // The column goes on growing until the end: its height scale is about 0.1 at tick 1, 6 at
      // tick 60 and 10 at tick 100.
      EXPECT_TRUE(Near(ScaleOf(Part(FX_HEAL, 0)), {0.7f, 5 * a, 0.7f}));
    }
    if (tick == 60) {
      const float s = g_healSplashTimer;
      EXPECT_TRUE(ColourIs(FX_HEAL, 2, {1 - 1.3f * s, 1 - 1.3f * s, 2 - 2 * s}));
      EXPECT_TRUE(Near(PositionIn(Part(FX_HEAL, 2), root), {0, 0.01f, 0}));
      EXPECT_TRUE(Near(PositionIn(root, g_playerFrame), {0, 0, 0}));
    }
  }
  // The sound belongs to the end of the effect and not to the landing, so the log must still be
  // empty after tick 100.
  EXPECT_EQ(HealSounds(), 0);
  UpdateEffects();
  EXPECT_EQ(HealSounds(), 1);
  EXPECT_TRUE(Parked(FX_HEAL, g_playerFrame));
  // The timers count upwards from 0, so one sum of 0 shows that all three were reset.
  EXPECT_EQ(g_healColumnTimer + g_healDropTimer + g_healSplashTimer, 0.0f);
}

// Calls UpdateHealEffect directly, without the rest of the effect table. The drop lands on tick
// 46, so a stop at 30 leaves 40 HP, a stop at 60 leaves 40 + 30 = 70, and a restart at 50 adds a
// second 30, from 20 to 50 to 80.
TEST_F(HealTest, StopsAndRestarts) {
  struct Case {
    const char* name;
    int hp;
    int stopAtTick;  // 0: never
    int restartAtTick;
    int wantHp;
    int wantSounds;
  } kCases[] = {
      {"full HP stays at the maximum", 100, 0, 0, 100, 1},
      {"a stop before the drop lands gives nothing", 40, 30, 0, 40, 0},
      {"a stop after it landed keeps the HP, no sound", 40, 60, 0, 70, 0},
      {"a restart after the landing heals again", 20, 0, 50, 80, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    hooks::ClearSoundLog();
    g_playerHp = c.hp;
    g_effects[FX_HEAL].state = FX_STATE_START;
    // Ends when the effect goes idle. The limit of 200 keeps an effect that does not finish from
    // hanging the test, and the Parked check then reports it.
    for (int tick = 1; tick <= 200 && g_effects[FX_HEAL].state != 0; ++tick) {
      // The request is written before the update, so the same tick already acts on it.
      if (tick == c.stopAtTick) g_effects[FX_HEAL].state = FX_STATE_STOP;
      if (tick == c.restartAtTick) g_effects[FX_HEAL].state = FX_STATE_START;
      UpdateHealEffect();
    }
    EXPECT_TRUE(Parked(FX_HEAL, g_playerFrame));
    EXPECT_EQ(g_playerHp, c.wantHp);
    EXPECT_EQ(HealSounds(), c.wantSounds);
    EXPECT_EQ(g_healColumnTimer + g_healDropTimer + g_healSplashTimer, 0.0f);
  }
}

// ---------------------------------------------------------------------------
// Sparkle.

using Paths = D3DVECTOR[20][4];

// Expected paths of the gathering variant, twelve draws for each particle. The three path builders
// must make their draws in the updater's order, since one draw out of place changes all the
// numbers after it. Each draw sits in its own declarator because declarators are evaluated from
// left to right.
void GatherPaths(Draws& r, Paths& out) {
  for (auto& p : out) {
    // r(n) gives 0 to n - 1, so x and z run from -2 to 1.9 and y from -2 to 2.9.
    const float x = r(40) * 0.1f - 2, y = r(50) * 0.1f - 2, z = r(40) * 0.1f - 2;
    p[0] = {x, y, z};
    for (int k = 1; k < 4; ++k) {
      // r(2) is 0 or 1, so each coordinate is about -0.1 or 0: wherever a particle starts, its
      // other three points lie close to the root.
      const float a = r(2) * 0.1f - 0.1f, b = r(2) * 0.1f - 0.1f, c = r(2) * 0.1f - 0.1f;
      p[k] = {a, b, c};
    }
  }
}

// Expected paths of the burst variant: two points close to the centre, then two pushed outwards
// and upwards, again twelve draws for each particle.
void BurstPaths(Draws& r, Paths& out) {
  for (auto& p : out) {
    for (int k = 0; k < 2; ++k) {
      const float x = r(40) * 0.001f - 0.02f, y = r(30) * 0.01f - 0.15f, z = r(40) * 0.001f - 0.02f;
      p[k] = {x, y, z};
    }
    // Limits of the draws for points 2 and 3, read with k - 2. Point 2 moves sideways by up to 0.5
    // and up by up to 1.1; point 3 moves on from there by up to 0.8 and 1.7.
    const int m[2] = {6, 9}, n[2] = {12, 18};
    for (int k = 2; k < 4; ++k) {
      const D3DVECTOR q = p[k - 1];
      const float dx = r(m[k - 2]) * 0.1f;
      // The step leads away from the centre on the side where the point already is: with a step of
      // 0.3, x = 0.01 becomes 0.31 and x = -0.02 becomes -0.32. An x of exactly 0 goes to the
      // negative side.
      const float x = q.x > 0 ? q.x + dx : q.x - dx;
      const float y = q.y + r(n[k - 2]) * 0.1f;
      const float dz = r(m[k - 2]) * 0.1f;
      const float z = q.z > 0 ? q.z + dz : q.z - dz;
      p[k] = {x, y, z};
    }
  }
}

// Expected paths of the rising variant, six draws for each particle. All four points share x and
// z, so the flight is a vertical line.
void RisePaths(Draws& r, Paths& out) {
  for (auto& p : out) {
    const float x = r(80) * 0.01f - 0.4f, y = 0.1f + r(100) * 0.01f, z = r(80) * 0.01f - 0.4f;
    p[0] = {x, y, z};
    const int k3[3] = {30, 60, 90};
    // The heights are drawn independently, up to 1.45, 2.95 and 4.45, so a later point can lie
    // lower than an earlier one.
    for (int k = 1; k < 4; ++k) p[k] = {x, r(k3[k - 1]) * 0.05f, z};
  }
}

TEST_F(AuraEffectsTest, SparklePathsTakeTheirDrawsInOrder) {
  struct Case {
    const char* name;
    int variant;
    void (*paths)(Draws&, Paths&);
    D3DVECTOR rootOnModel;
    int follows;
  } kCases[] = {
      {"gathering", 1, GatherPaths, {0, 1.3f, 0}, 0},
      {"burst", 2, BurstPaths, {0, 0, 0}, 0},
      {"rising", 3, RisePaths, {0, 0, 0}, 1},
  };
  for (const Case& c : kCases) {
    for (unsigned seed : {1u, 777u}) {
      SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
      Draws draws(seed);
      // A leftover timer value, to show that a start sets it back to 0 before the first step.
      g_sparkleTimer = 3;
      g_effects[FX_SPARKLE].state = c.variant;
      UpdateEffects();

      Paths want;
      c.paths(draws, want);
      for (int i = 0; i < 20; ++i)
        for (int k = 0; k < 4; ++k) {
          // Exact comparison: the builders above must also keep the updater's float arithmetic,
          // not just its draws.
          ASSERT_EQ(g_sparklePaths[i][k].x, want[i][k].x) << "particle " << i << " P" << k;
          ASSERT_EQ(g_sparklePaths[i][k].y, want[i][k].y) << "particle " << i << " P" << k;
          ASSERT_EQ(g_sparklePaths[i][k].z, want[i][k].z) << "particle " << i << " P" << k;
        }
      // Nothing else drew in the tick.
      EXPECT_EQ(std::rand() % 1000, draws(1000));

      // Flight began in the same call from T = 0: only particle 0 has set out.
      EXPECT_EQ(g_effects[FX_SPARKLE].state, 4);
      EXPECT_EQ(g_sparkleTimer, 0.02f);
      EXPECT_EQ(g_sparkleFollowsPlayer, c.follows);
      EXPECT_TRUE(Near(PositionIn(Root(FX_SPARKLE), g_playerModelFrame), c.rootOnModel));
      const float u = 0.02f;
      EXPECT_TRUE(ColourIs(FX_SPARKLE, 0, {1 - 1.4f * u, 1 - 1.4f * u, 2 - 2 * u}));
      EXPECT_TRUE(Near(PositionIn(Part(FX_SPARKLE, 0), Root(FX_SPARKLE)), BezierPoint(g_sparklePaths[0], u), 1e-5f));
      // The fifth entry of a path is not a control point; it holds the particle's current
      // position.
      EXPECT_TRUE(Near(g_sparklePaths[0][4], BezierPoint(g_sparklePaths[0], u)));
      for (int i = 1; i < 20; ++i)
        EXPECT_TRUE(Near(PositionIn(Part(FX_SPARKLE, i), Root(FX_SPARKLE)), {0, 100, 0})) << "particle " << i;
    }
  }
}

TEST_F(AuraEffectsTest, SparkleSendsOneParticlePerTickAndEndsOnTheThreeHundredAndFirst) {
  std::srand(5);
  g_effects[FX_SPARKLE].state = 1;
  for (int tick = 1; tick <= 300; ++tick) {
    UpdateSparkleEffect();
    ASSERT_EQ(g_effects[FX_SPARKLE].state, 4) << "tick " << tick;
    if (tick == 10 || tick == 50) {
      SCOPED_TRACE("tick " + std::to_string(tick));
      const float T = g_sparkleTimer;
      for (int i = 0; i < 20; ++i) {
        // Each particle runs 0.02 behind the one before it. At tick 10 the timer is about 0.2 and
        // particles 0 to 8 are in flight; at tick 50 it is about 1 and all twenty are.
        const float u = T - 0.02f * i;
        if (u <= 0) {
          EXPECT_TRUE(Near(PositionIn(Part(FX_SPARKLE, i), Root(FX_SPARKLE)), {0, 100, 0})) << "particle " << i;
          continue;
        }
        EXPECT_TRUE(ColourIs(FX_SPARKLE, i, {1 - 1.4f * u, 1 - 1.4f * u, 2 - 2 * u})) << "particle " << i;
        EXPECT_TRUE(Near(PositionIn(Part(FX_SPARKLE, i), Root(FX_SPARKLE)), BezierPoint(g_sparklePaths[i], u), 1e-4f));
      }
      // Particles 0..tick-2 have set out (particle tick-1 sits at u = 0, or
      // just above it by rounding).
      EXPECT_GT(T - 0.02f * (tick - 2), 0.0f);
      // With the line above this holds the timer between two steps. At tick 50 the indexes are
      // past the twenty particles, so the pair simply says that the timer is above 0.96 and at
      // most 1.
      EXPECT_LE(T - 0.02f * tick, 0.0f);
    }
  }
  UpdateSparkleEffect();
  EXPECT_TRUE(Parked(FX_SPARKLE, g_playerFrame));
  EXPECT_EQ(g_sparkleTimer, 0.0f);
}

// Each case starts the sparkle while the player stands, then changes pose and state before the
// second update, so the position checked at the end comes from following and not from the start.
TEST_F(AuraEffectsTest, SparkleRootFollowsTheChargedStates) {
  struct Case {
    const char* name;
    int variant;
    int playerState;
    float animTime;
    IDirect3DRMFrame** reference;  // null: stays where its start placed it
    D3DVECTOR at;
  } kCases[] = {
      {"charged B3 on the blade", 2, PLAYER_CHARGE_B3, 193.5f, &g_leftHandFrame, {0, 0, -1}},
      {"charged B3 from time 194 in front of the player", 2, PLAYER_CHARGE_B3, 194, &g_playerModelFrame, {0, 0.2f, -1.5f}},
      {"charged A3 at the right hand", 1, PLAYER_CHARGE_A3, 0, &g_rightHandFrame, {0, 0, -0.6f}},
      {"the rising variant stays on the model whatever the state", 3, PLAYER_CHARGE_A3, 0, &g_playerModelFrame, {0, 0, 0}},
      {"other states leave it where it started", 1, PLAYER_WALK, 0, nullptr, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    g_playerFrame->SetPosition(g_sceneFrame, 3, 0, -2);
    g_playerModelFrame->SetOrientation(g_playerFrame, 1, 0, 0, 0, 1, 0);
    g_playerState = PLAYER_STAND;
    g_effects[FX_SPARKLE].state = c.variant;
    UpdateSparkleEffect();
    // Taken in scene coordinates, so that the last case can show the root staying put while the
    // player walks away from it.
    const D3DVECTOR started = PositionIn(Root(FX_SPARKLE), g_sceneFrame);
    // The player moves and turns; the sparkle follows in its next tick.
    g_playerFrame->SetPosition(g_sceneFrame, 1, 0, 4);
    g_playerModelFrame->SetOrientation(g_playerFrame, 0, 0, -1, 0, 1, 0);
    g_playerState = c.playerState;
    g_playerAnimTime = c.animTime;
    UpdateSparkleEffect();
    if (c.reference) {
      EXPECT_TRUE(Near(PositionIn(Root(FX_SPARKLE), *c.reference), c.at));
    } else {
      EXPECT_TRUE(Near(PositionIn(Root(FX_SPARKLE), g_sceneFrame), started));
    }
    // It turns with the model in every case.
    D3DVECTOR dir{}, up{};
    Root(FX_SPARKLE)->GetOrientation(g_playerModelFrame, &dir, &up);
    EXPECT_TRUE(Near(dir, {0, 0, 1}));
  }
}

TEST_F(AuraEffectsTest, SparkleRestartedEveryTickShowsOnlyItsFirstParticle) {
  std::srand(9);
  D3DVECTOR first[3];
  for (int tick = 0; tick < 3; ++tick) {
    g_effects[FX_SPARKLE].state = 1;
    UpdateSparkleEffect();
    EXPECT_EQ(g_sparkleTimer, 0.02f);
    first[tick] = g_sparklePaths[0][4];
    for (int i = 1; i < 20; ++i) EXPECT_TRUE(Near(PositionIn(Part(FX_SPARKLE, i), Root(FX_SPARKLE)), {0, 100, 0}));
  }
  // Three equal positions would mean that the paths were not drawn again on each start.
  EXPECT_FALSE(Near(first[0], first[1]) && Near(first[1], first[2]));

  g_effects[FX_SPARKLE].state = FX_STATE_STOP;
  UpdateSparkleEffect();
  EXPECT_TRUE(Parked(FX_SPARKLE, g_playerFrame));
  EXPECT_EQ(g_sparkleTimer, 0.0f);
  EXPECT_EQ(g_sparkleFollowsPlayer, 0);
}

}  // namespace
