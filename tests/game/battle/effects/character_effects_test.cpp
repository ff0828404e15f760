// The per-character effects: the impact ring, the guard ring and the hit
// flash, their shared timers and where each row places them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "battle/effects/character_effects.h"
#include "battle/effects/effect_table.h"
#include "effect_updater_support.h"

namespace {

using namespace effects_test;
using CharacterEffectsTest = EffectFixture;

// Drives the impact ring, guard ring and hit flash through their lives: a test writes a state into
// a record of g_effects, calls the updater, then reads back state, emissive colour, scale and
// position. A record sits at its kind's first index plus the character row, where row 0 is the
// player and row n is enemy slot n - 1. The impact timer, guard angle and flash scale are shared
// between rows, while the guard fade is kept per row, so the order of calls within a tick decides
// the numbers. UpdateEffects steps the running rows in ascending order; a direct updater call
// steps one.
IDirect3DRMFrame* RowFrame(int row) { return row == 0 ? g_playerFrame : g_enemySlots[row - 1].frame; }

// ---------------------------------------------------------------------------
// Impact ring.

TEST_F(CharacterEffectsTest, ImpactRingWidensForThirtyTicksAndParksOnTheThirtyFirst) {
  // Row 2 starts from a zero timer because row 0's parking call cleared it, so the same numbers
  // hold for both. At call 15, t is about 1.5, which gives colour (1, 1, 1.5) and scale (1.5, 1,
  // 1.5).
  for (int row : {0, 2}) {
    SCOPED_TRACE("row " + std::to_string(row));
    const int index = FX_IMPACT_RING + row;
    g_effects[index].state = FX_STATE_START;
    for (int call = 1; call <= 30; ++call) {
      UpdateImpactRing(row);
      // Rebuilt by repeated float addition because ColourIs compares exactly, and 0.1f * call
      // could differ from the running timer in its last bits.
      const float t = Sum(0, 0.1f, call);
      ASSERT_EQ(g_effects[index].state, FX_STATE_START) << "call " << call;
      if (call == 1 || call == 15 || call == 30) {
        SCOPED_TRACE("call " + std::to_string(call));
        EXPECT_TRUE(ColourIs(index, 0, {2 - 0.6666667f * t, 2 - 0.6666667f * t, 3 - t}));
        EXPECT_TRUE(Near(ScaleOf(Root(index)), {t, 1, t}));
        EXPECT_TRUE(Near(PositionIn(Root(index), RowFrame(row)), {0, 0.01f, 0}));
      }
    }
    // The 31st addition takes the timer past 3. The parking place is measured from the player
    // frame, for an enemy's ring as well.
    UpdateImpactRing(row);
    EXPECT_TRUE(Parked(index, g_playerFrame));
    EXPECT_EQ(g_impactRingTimer, 0.0f);
  }
}

TEST_F(CharacterEffectsTest, TwoImpactRingsShareOneTimer) {
  g_effects[FX_IMPACT_RING + 0].state = FX_STATE_START;
  g_effects[FX_IMPACT_RING + 2].state = FX_STATE_START;
  // Both add to the same timer: it passes 3 at row 0's call of tick 16.
  for (int tick = 1; tick <= 15; ++tick) UpdateEffects();
  EXPECT_EQ(g_impactRingTimer, Sum(0, 0.1f, 30));
  // Row 2 made the thirtieth addition, so its scale matches the timer as it now stands; row 0 was
  // drawn one step earlier, at about 2.9.
  EXPECT_TRUE(Near(ScaleOf(Root(FX_IMPACT_RING + 2)), {g_impactRingTimer, 1, g_impactRingTimer}));
  UpdateEffects();
  EXPECT_TRUE(Parked(FX_IMPACT_RING + 0, g_playerFrame));
  // The other starts over from 0 in the same tick, and then runs alone.
  EXPECT_EQ(g_effects[FX_IMPACT_RING + 2].state, FX_STATE_START);
  EXPECT_EQ(g_impactRingTimer, 0.1f);
  // Tick 16 gave row 2 the first step of its new run and ticks 17 to 45 give 29 more, thirty in
  // total; tick 46 passes 3 and parks it.
  for (int tick = 17; tick <= 45; ++tick) UpdateEffects();
  EXPECT_EQ(g_effects[FX_IMPACT_RING + 2].state, FX_STATE_START);
  UpdateEffects();
  EXPECT_TRUE(Parked(FX_IMPACT_RING + 2, g_playerFrame));
}

// A running impact ring stays in FX_STATE_START, so writing that state again changes nothing and
// the eleventh call carries on to about 1.1.
TEST_F(CharacterEffectsTest, ImpactRingRestartKeepsTheTimerAndStopResetsIt) {
  const int index = FX_IMPACT_RING + 1;
  g_effects[index].state = FX_STATE_START;
  for (int call = 0; call < 10; ++call) UpdateImpactRing(1);
  g_effects[index].state = FX_STATE_START;
  UpdateImpactRing(1);
  EXPECT_EQ(g_impactRingTimer, Sum(0, 0.1f, 11));

  g_effects[index].state = FX_STATE_STOP;
  UpdateImpactRing(1);
  EXPECT_TRUE(Parked(index, g_playerFrame));
  EXPECT_EQ(g_impactRingTimer, 0.0f);
}

// ---------------------------------------------------------------------------
// Guard ring.

struct RingSize {
  const char* name;
  int row;
  float shown;      // scale while shown
  // The two scales do not join for an enemy: with radius 0.9 the ring is shown at 3.96 and drops
  // to 2.88 + 0.15 = 3.03 on the first fading call, while the player's goes from 1.6 up to 1.75.
  float fadeStart;  // scale on the first fading tick, before 3 f
  float height;
};

TEST_F(CharacterEffectsTest, GuardRingShowsThenFadesForNineteenTicks) {
  const RingSize kCases[] = {
      {"player: fixed size and height", 0, 1.6f, 1.6f, 0.6f},
      {"enemy of radius 0.9: sized and raised by the radius", 2, 4.4f * 0.9f, 3.2f * 0.9f, 0.9f},
  };
  for (const RingSize& c : kCases) {
    SCOPED_TRACE(c.name);
    const int index = FX_GUARD_RING + c.row;
    // Needed for the second case: the first leaves the angle at 96, because a finished fade does
    // not clear it.
    g_guardRingAngle = 0;
    g_effects[index].state = FX_STATE_START;
    for (int call = 1; call <= 5; ++call) UpdateGuardRing(c.row);
    EXPECT_EQ(g_effects[index].state, GUARD_RING_SHOWN);
    EXPECT_EQ(g_guardRingAngle, 20);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(ColourIs(index, k, {0.6f, 0.6f, 1.0f}));
    EXPECT_TRUE(Near(ScaleOf(Root(index)), {c.shown, c.shown, c.shown}));
    EXPECT_TRUE(Near(PositionIn(Root(index), RowFrame(c.row)), {0, c.height, 0}));

    // GUARD_RING_FADE is a request. The next update turns it into GUARD_RING_FADING and already
    // applies the first 0.05 step.
    g_effects[index].state = GUARD_RING_FADE;
    for (int call = 1; call <= 19; ++call) {
      UpdateGuardRing(c.row);
      ASSERT_EQ(g_effects[index].state, GUARD_RING_FADING) << "call " << call;
      if (call == 1 || call == 19) {
        SCOPED_TRACE("fade call " + std::to_string(call));
        const float f = Sum(0, 0.05f, call);
        // The colour is not clamped at zero: on call 19, f is about 0.95, so red and green are
        // near -0.35 and blue near 0.05.
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(ColourIs(index, k, {0.6f - f, 0.6f - f, 1 - f}));
        const float s = c.row == 0 ? c.fadeStart + 3 * f : 3 * f + c.fadeStart;
        EXPECT_TRUE(Near(ScaleOf(Root(index)), {s, s, s}));
        EXPECT_TRUE(Near(PositionIn(Root(index), RowFrame(c.row)), {0, c.height, 0}));
      }
    }
    // The twentieth step brings f to about 1 and parks the ring without turning it, hence 19
    // fading steps of 4 in the angle below.
    UpdateGuardRing(c.row);
    EXPECT_TRUE(Parked(index, g_playerFrame));
    EXPECT_EQ(g_guardRingAngle, 20 + 4 * 19);  // the end of a fade keeps the angle
  }
}

TEST_F(CharacterEffectsTest, GuardRingSpinsByTheSharedAngleAtEveryMove) {
  const int index = FX_GUARD_RING;
  g_effects[index].state = FX_STATE_START;
  g_effects[FX_GUARD_RING + 3].state = FX_STATE_START;
  // Two rings each add 4 per tick.
  for (int tick = 0; tick < 10; ++tick) UpdateEffects();
  EXPECT_EQ(g_guardRingAngle, 80);
  // Each ring took the angle as it stood at its own call: row 0 before row 3's step.
  ASSERT_EQ(g_sceneFrame->Move(1.0f), 0);
  for (auto [row, degrees] : {std::pair{0, 76}, std::pair{3, 80}}) {
    D3DVECTOR dir{}, up{};
    ASSERT_EQ(Root(FX_GUARD_RING + row)->GetOrientation(g_sceneFrame, &dir, &up), 0);
    // Dividing by the length takes any frame scale out of the cosine. The arc cosine covers 0 to
    // 180 degrees, which is enough for 76 and 80.
    const float turned = std::acos(dir.z / std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z));
    EXPECT_NEAR(turned, degrees * 0.017453292f, 1e-4f) << "row " << row;
  }

  // Above 360 it becomes 0; 360 itself is kept.
  g_effects[FX_GUARD_RING + 3].state = 0;
  // The excess over 360 is dropped, not carried: 356 gives 360, and the next step, 364, gives 0
  // and not 4.
  g_guardRingAngle = 356;
  UpdateGuardRing(0);
  EXPECT_EQ(g_guardRingAngle, 360);
  UpdateGuardRing(0);
  EXPECT_EQ(g_guardRingAngle, 0);

  // A stop on any row sets the shared angle to 0.
  g_guardRingAngle = 100;
  g_effects[FX_GUARD_RING + 1].state = FX_STATE_STOP;
  UpdateGuardRing(1);
  EXPECT_TRUE(Parked(FX_GUARD_RING + 1, g_playerFrame));
  EXPECT_EQ(g_guardRingAngle, 0);
}

TEST_F(CharacterEffectsTest, GuardRingFadeRequestsAndRestarts) {
  // A fade asked of an idle ring fades it in place at its character.
  g_effects[FX_GUARD_RING + 1].state = GUARD_RING_FADE;
  UpdateGuardRing(1);
  EXPECT_EQ(g_effects[FX_GUARD_RING + 1].state, GUARD_RING_FADING);
  EXPECT_TRUE(Near(PositionIn(Root(FX_GUARD_RING + 1), RowFrame(1)), {0, 0.5f, 0}));

  // Fades of different rows keep their own progress.
  g_effects[FX_GUARD_RING + 2].state = GUARD_RING_FADE;
  for (int call = 0; call < 4; ++call) {
    UpdateGuardRing(1);
    UpdateGuardRing(2);
  }
  // Row 1 is one step ahead because of the call before the loop: about 0.25 against 0.2.
  EXPECT_EQ(g_guardRingFade[1], Sum(0, 0.05f, 5));
  EXPECT_EQ(g_guardRingFade[2], Sum(0, 0.05f, 4));

  // Shown again while fading: full colour, the fade value left until the next fade.
  g_effects[FX_GUARD_RING + 1].state = FX_STATE_START;
  UpdateGuardRing(1);
  EXPECT_EQ(g_effects[FX_GUARD_RING + 1].state, GUARD_RING_SHOWN);
  EXPECT_TRUE(ColourIs(FX_GUARD_RING + 1, 0, {0.6f, 0.6f, 1.0f}));
  EXPECT_EQ(g_guardRingFade[1], Sum(0, 0.05f, 5));
  g_effects[FX_GUARD_RING + 1].state = GUARD_RING_FADE;
  UpdateGuardRing(1);
  // A new fade begins from zero, so the value is one step and not the kept 0.25 plus 0.05.
  EXPECT_EQ(g_guardRingFade[1], 0.05f);
}

// ---------------------------------------------------------------------------
// Hit flash.

TEST_F(CharacterEffectsTest, HitFlashGrowsForSeventeenTicksAndParksOnTheEighteenth) {
  // From 0.5 the scale grows by 0.2 for eight calls, up to 2.1, then by 0.1 for nine calls, up to
  // 3.0; the next step would pass 3 and parks the flash.
  const float kScales[17] = {0.7f, 0.9f, 1.1f, 1.3f, 1.5f, 1.7f, 1.9f, 2.1f, 2.2f,
                             2.3f, 2.4f, 2.5f, 2.6f, 2.7f, 2.8f, 2.9f, 3.0f};
  for (int row : {0, 3}) {
    SCOPED_TRACE("row " + std::to_string(row));
    const int index = FX_HIT_FLASH + row;
    // For row 3 this is the radius the fixture gives that row.
    const float height = row == 0 ? 0.5f : 0.6f;
    g_effects[index].state = FX_STATE_START;
    for (int call = 1; call <= 17; ++call) {
      UpdateHitFlash(row);
      ASSERT_EQ(g_effects[index].state, HIT_FLASH_GROWING) << "call " << call;
      // The colour check is exact, so it uses the game's own running scale; the table serves as a
      // check within 1e-5.
      const float s = g_hitFlashScale;
      ASSERT_NEAR(s, kScales[call - 1], 1e-5f) << "call " << call;
      if (call == 1 || call == 9 || call == 17) {
        SCOPED_TRACE("call " + std::to_string(call));
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(ColourIs(index, k, {3 - s, 2 - 0.66f * s, 1 - 0.33f * s}));
        EXPECT_TRUE(Near(ScaleOf(Root(index)), {1.5f * s, 1.5f * s, 1.5f * s}));
        EXPECT_TRUE(Near(PositionIn(Root(index), RowFrame(row)), {0, height, -0.3f}));
      }
    }
    UpdateHitFlash(row);
    EXPECT_TRUE(Parked(index, g_playerFrame));
    EXPECT_EQ(g_hitFlashScale, 0.5f);
  }
}

TEST_F(CharacterEffectsTest, AHitFlashStartOnOneRowRestartsTheSharedScale) {
  g_effects[FX_HIT_FLASH + 0].state = FX_STATE_START;
  for (int tick = 0; tick < 6; ++tick) UpdateEffects();
  g_effects[FX_HIT_FLASH + 1].state = FX_STATE_START;
  UpdateEffects();
  // Row 0 stepped from 1.7 to 1.9, then row 1's start set 0.5 and stepped it.
  EXPECT_NEAR(g_hitFlashScale, 0.7f, 1e-6f);
  UpdateEffects();
  // Both rows step the one scale in a tick: row 0 takes it from 0.7 to 0.9 and row 1 from 0.9 to
  // 1.1, so two flashes grow twice as fast.
  EXPECT_NEAR(g_hitFlashScale, 1.1f, 1e-6f);

  g_effects[FX_HIT_FLASH + 0].state = FX_STATE_STOP;
  UpdateEffects();
  EXPECT_TRUE(Parked(FX_HIT_FLASH + 0, g_playerFrame));
  // Row 1 then stepped from the reset 0.5.
  EXPECT_NEAR(g_hitFlashScale, 0.7f, 1e-6f);
  EXPECT_EQ(g_effects[FX_HIT_FLASH + 1].state, HIT_FLASH_GROWING);
}

TEST_F(CharacterEffectsTest, EveryKindParksOnAStopFromAnyPhase) {
  struct StopCase {
    const char* name;
    int index;
    // Written straight into the record, so a phase is entered without playing the ones before it.
    int state;
    void (*update)(int);
  };
  const StopCase kCases[] = {
      {"impact ring running", FX_IMPACT_RING + 3, FX_STATE_START, UpdateImpactRing},
      {"guard ring shown", FX_GUARD_RING + 3, 2, UpdateGuardRing},
      {"guard ring fading", FX_GUARD_RING + 3, 4, UpdateGuardRing},
      {"hit flash growing", FX_HIT_FLASH + 3, 2, UpdateHitFlash},
  };
  for (const StopCase& c : kCases) {
    SCOPED_TRACE(c.name);
    g_effects[c.index].state = c.state;
    c.update(3);
    // Shows that the effect was still running, so the parking below comes from the stop and not
    // from an effect that had already ended.
    ASSERT_NE(g_effects[c.index].state, 0);
    g_effects[c.index].state = FX_STATE_STOP;
    c.update(3);
    EXPECT_TRUE(Parked(c.index, g_playerFrame));
  }
}

TEST_F(CharacterEffectsTest, UnbuiltRecordsAndRowsOutsideTheTableAreLeftAlone) {
  g_effects[FX_HIT_FLASH + 2].state = FX_STATE_START;
  // A part without its material: the record is not touched.
  IDirect3DMaterial2* material = g_effects[FX_HIT_FLASH + 2].parts[1].material;
  // Part 1 and not part 0, so the updater has to look beyond the first part before it changes the
  // state or the shared scale.
  g_effects[FX_HIT_FLASH + 2].parts[1].material = nullptr;
  UpdateHitFlash(2);
  EXPECT_EQ(g_effects[FX_HIT_FLASH + 2].state, FX_STATE_START);
  EXPECT_EQ(g_hitFlashScale, 0.5f);
  g_effects[FX_HIT_FLASH + 2].parts[1].material = material;

  // The rows just outside 0 to 3. Added to a kind's first index without a range check, they would
  // reach records that do not belong to that kind.
  for (int row : {-1, 4}) {
    UpdateImpactRing(row);
    UpdateGuardRing(row);
    UpdateHitFlash(row);
  }
  EXPECT_EQ(g_impactRingTimer, 0.0f);
  EXPECT_EQ(g_guardRingAngle, 0);
}

}  // namespace
