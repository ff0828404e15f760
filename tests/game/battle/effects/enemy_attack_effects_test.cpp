// The boss flame, the fireball, the bombs and the cone blast: their particle
// lives, their strike calls, where they stand, and how they end or stop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "battle/effects/enemy_attack_effects.h"
#include "battle/effects/effect_parts.h"
#include "battle/effects/particle_paths.h"
#include "game/battle/effects/effect_run_support.h"

namespace {

using effect_test::ExpectColour;
using effect_test::Near;

using EnemyAttackEffectsTest = effect_test::EffectRunFixture;

// A spark's timer after the call that launched it: 0.1, updated once.
const float kLaunched = 0.1f + 0.02f;

// Calls counted from the start call as call 1.
template <class Update>
int RunUntilIdle(int index, Update update, int limit = 400) {
  // The count includes the call that turns the record idle, so an effect drawn on 66 calls returns
  // 67. A record already idle returns 0, and one that never ends returns the limit instead of
  // hanging the run.
  int call = 0;
  while (g_effects[index].state != FX_STATE_IDLE && call < limit) {
    ++call;
    update();
  }
  return call;
}

TEST_F(EnemyAttackEffectsTest, BezierPointIsTheCubicBezierCurve) {
  const D3DVECTOR p[4] = {{0.1f, 0.2f, -0.3f}, {1.5f, -0.7f, 0.4f}, {-2.0f, 3.0f, 0.9f}, {0.6f, 1.1f, -1.4f}};
  EXPECT_TRUE(Near(BezierPoint(p, 0.0f), p[0], 0));
  EXPECT_TRUE(Near(BezierPoint(p, 1.0f), p[3], 0));
  // Halfway: (P0 + 3 P1 + 3 P2 + P3) / 8.
  const D3DVECTOR half = {(0.1f + 4.5f - 6.0f + 0.6f) / 8, (0.2f - 2.1f + 9.0f + 1.1f) / 8,
                          (-0.3f + 1.2f + 2.7f - 1.4f) / 8};
  EXPECT_TRUE(Near(BezierPoint(p, 0.5f), half, 1e-6f));
  // At 0.5 the two middle weights are equal, so P1 and P2 could be swapped unnoticed. At 0.3 they
  // are 0.441 and 0.189, which tells them apart.
  EXPECT_TRUE(Near(BezierPoint(p, 0.3f), effect_test::Bezier(p, 0.3f), 1e-6f));
}

// ---------------------------------------------------------------------------
// Boss flame.

TEST_F(EnemyAttackEffectsTest, BossFlameParticleIsDrawnOn23CallsAndEndsOnThe24th) {
  std::srand(21);
  g_effects[FX_BOSS_FLAME].state = FX_STATE_START;
  // Mirrors the timer of particle 0 with the same float additions, since the comparison below is
  // exact. The take counts as 0.04 and each call adds 0.04, so call 1 leaves 0.08 and call 23
  // leaves 0.96; call 24 clears the timer instead of reaching 1.
  float t = 0.04f;
  int drawn = 0;
  for (int call = 1; call <= 30; ++call) {
    SCOPED_TRACE("call " + std::to_string(call));
    UpdateBossFlameEffect();
    if (g_bossFlameTimers[0] == 0.0f) {
      EXPECT_EQ(call, 24);
      break;
    }
    t = t + 0.04f;
    ASSERT_EQ(g_bossFlameTimers[0], t);
    ++drawn;
    EXPECT_TRUE(Near(PartPlace(FX_BOSS_FLAME, 0), effect_test::Bezier(g_bossFlamePaths[0], t)));
    if (call == 1 || call == 12)
      ExpectColour(Colour(FX_BOSS_FLAME, 0), 1.2f - 1.6f * t, 0.6f - t, 1.0f - 0.95f * t);
  }
  EXPECT_EQ(drawn, 23);
  // Its end cut the call short: it keeps its last place, later particles are
  // left as they were.
  EXPECT_FALSE(PartParked(FX_BOSS_FLAME, 0));
  EXPECT_EQ(g_effects[FX_BOSS_FLAME].state, 2);
  // One particle a call: 24 calls have taken particles 0..23.
  EXPECT_GT(g_bossFlameTimers[23], 0.0f);
  EXPECT_EQ(g_bossFlameTimers[24], 0.0f);
}

TEST_F(EnemyAttackEffectsTest, BossFlameFollowsEnemySlot0AndItsStopParksItAboveTheSceneOrigin) {
  std::srand(22);
  g_effects[FX_BOSS_FLAME].state = FX_STATE_START;
  UpdateBossFlameEffect();
  EXPECT_TRUE(Near(PositionIn(Root(FX_BOSS_FLAME), g_sceneFrame), {-4, 0, 5}));
  ASSERT_EQ(enemy_->SetPosition(g_sceneFrame, 2.0f, 1.0f, 2.0f), 0);
  UpdateBossFlameEffect();
  EXPECT_TRUE(Near(PositionIn(Root(FX_BOSS_FLAME), g_sceneFrame), {2, 1, 2}));

  // A restart clears the timers only; the root stays until a particle places it.
  for (int i = 0; i < 5; ++i) UpdateBossFlameEffect();
  ASSERT_EQ(Root(FX_BOSS_FLAME)->SetPosition(g_sceneFrame, 7.0f, 7.0f, 7.0f), 0);
  g_effects[FX_BOSS_FLAME].state = FX_STATE_START;
  UpdateBossFlameEffect();
  // 0.08 is the take and the first step of one call, 0.04 each. Seven calls had taken particles 0
  // to 6 before the restart, so a zero in timer 1 shows that the old lives were dropped.
  EXPECT_FLOAT_EQ(g_bossFlameTimers[0], 0.08f);
  EXPECT_EQ(g_bossFlameTimers[1], 0.0f);

  g_effects[FX_BOSS_FLAME].state = FX_STATE_STOP;
  UpdateBossFlameEffect();
  EXPECT_EQ(g_effects[FX_BOSS_FLAME].state, FX_STATE_IDLE);
  // This park is measured from the scene root, while the other effects here park over the player,
  // who stands elsewhere.
  EXPECT_TRUE(RootParkedOver(FX_BOSS_FLAME, g_sceneFrame));
}

// ---------------------------------------------------------------------------
// Fireball.

TEST_F(EnemyAttackEffectsTest, FireballStrikesFromItsHeadOnCalls3To40AndEndsWithParticle19OnCall63) {
  std::srand(23);
  g_effects[FX_FIREBALL].state = FX_STATE_START;
  std::vector<int> strikeCalls, strikeParts;
  std::vector<int> spawnsOf0;
  int call = 0;
  while (g_effects[FX_FIREBALL].state != FX_STATE_IDLE && call < 200) {
    ++call;
    // Asked before the update, because the update may move the choice on. On the start call the
    // timers may still be those of an earlier run, so particle 0 is assumed. A negative answer
    // means no particle is left to launch.
    const int next = g_effects[FX_FIREBALL].state == FX_STATE_START ? 0 : NextFireballParticle();
    // The strike comes from the particle launched before the one now due, the head of the ball, so
    // there is none while particle 0 is due.
    if (next > 0) {
      strikeCalls.push_back(call);
      strikeParts.push_back(next - 1);
    }
    if (next == 0) spawnsOf0.push_back(call);
    UpdateFireballEffect();
    // A particle is launched on two calls running and its path is drawn anew both times. The
    // counter is read after the update: call 1 leaves 1, and the path starts at z -1.05.
    if (next >= 0) {
      // Each new path starts 0.05 further along the enemy's front.
      EXPECT_FLOAT_EQ(g_fireballPaths[next][0].z, -1.0f - 0.05f * static_cast<float>(g_fireballTicks));
    }
    if (call == 2) {
      EXPECT_FLOAT_EQ(g_fireballTimers[0], 0.08f);
      EXPECT_TRUE(PartParked(FX_FIREBALL, 1) || g_fireballTimers[1] < 0.03f);
    }
  }
  EXPECT_EQ(call, 63);
  EXPECT_EQ(spawnsOf0, (std::vector<int>{1, 2}));
  // Two calls for each of the 20 particles make 40, and the two of particle 0 have no head to
  // strike from, which leaves 38. Calls 39 and 40 launch particle 19 and strike from particle 18.
  ASSERT_EQ(strikeCalls.size(), 38u);
  EXPECT_EQ(strikeCalls.front(), 3);
  EXPECT_EQ(strikeCalls.back(), 40);
  EXPECT_EQ(strikeParts.front(), 0);
  EXPECT_EQ(strikeParts.back(), 18);
  // The ended particles stay held past their end, parked.
  for (int k = 0; k < 19; ++k) {
    // A spent particle is left at 1, not at 0 as in the boss flame, so it is not launched a second
    // time. Particle 19 is left out since its end ends the whole effect.
    EXPECT_EQ(g_fireballTimers[k], 1.0f) << k;
    EXPECT_TRUE(PartParked(FX_FIREBALL, k)) << k;
  }
}

TEST_F(EnemyAttackEffectsTest, FireballTakesTheEnemysPlaceAndFacingOnceAndARestartTakesThemAgain) {
  std::srand(24);
  g_effects[FX_FIREBALL].state = FX_STATE_START;
  UpdateFireballEffect();
  D3DVECTOR dir{}, up{};
  ASSERT_EQ(Root(FX_FIREBALL)->GetOrientation(g_sceneFrame, &dir, &up), 0);
  EXPECT_TRUE(Near(PositionIn(Root(FX_FIREBALL), g_sceneFrame), {-4, 0, 5}));
  EXPECT_TRUE(Near(dir, {1, 0, 0}));
  for (int i = 0; i < 10; ++i) UpdateFireballEffect();
  ASSERT_EQ(enemy_->SetPosition(g_sceneFrame, 1.0f, 0.0f, 1.0f), 0);
  UpdateFireballEffect();
  EXPECT_TRUE(Near(PositionIn(Root(FX_FIREBALL), g_sceneFrame), {-4, 0, 5}));

  g_effects[FX_FIREBALL].state = FX_STATE_START;
  UpdateFireballEffect();
  EXPECT_EQ(g_fireballTicks, 1);
  EXPECT_TRUE(Near(PositionIn(Root(FX_FIREBALL), g_sceneFrame), {1, 0, 1}));
  EXPECT_FLOAT_EQ(g_fireballTimers[0], 0.02f);
  EXPECT_EQ(g_fireballTimers[1], 0.0f);

  g_effects[FX_FIREBALL].state = FX_STATE_STOP;
  UpdateFireballEffect();
  EXPECT_EQ(g_effects[FX_FIREBALL].state, FX_STATE_IDLE);
  EXPECT_TRUE(RootParkedOver(FX_FIREBALL, g_playerFrame));
}

// ---------------------------------------------------------------------------
// Bombs.

TEST_F(EnemyAttackEffectsTest, BombStrikeWindowsLaunchesAndEnd) {
  std::srand(25);
  const int row = 0;
  g_effects[FX_BOMB + row].state = FX_STATE_START;
  std::vector<int> windows;
  int call = 0;
  int lastLaunchCall = 0;
  while (g_effects[FX_BOMB + row].state != FX_STATE_IDLE && call < 400) {
    ++call;
    UpdateBombEffect(row);
    if (g_effects[FX_BOMB + row].state == FX_STATE_IDLE) break;
    // Asked with the timer the update has just left. It grows by 0.005 a call, so windows about 20
    // calls apart are about 0.1 of the flight apart, and 200 calls fill the flight of 1 before
    // call 201 ends it.
    if (BombStrikes(g_bombTimers[row])) windows.push_back(call);
    for (int k = 0; k < 10; ++k)
      if (g_bombSparkTimers[row][k] == kLaunched) lastLaunchCall = call;
  }
  EXPECT_EQ(call, 201);
  EXPECT_EQ(windows, (std::vector<int>{1, 2, 20, 21, 41, 42, 61, 62, 81, 82, 101, 102, 121, 122, 141, 142, 161,
                                       162, 181, 182}));
  EXPECT_EQ(lastLaunchCall, 180);
  EXPECT_TRUE(RootParkedOver(FX_BOMB + row, g_playerFrame));
}

TEST_F(EnemyAttackEffectsTest, BombSparksAreCarriedForwardThenDrawnFor44CallsAndFreed) {
  std::srand(26);
  const int row = 1;
  g_effects[FX_BOMB + row].state = FX_STATE_START;
  // Part 0 is launched on calls 1 to 4, carried 0.02 forward each call.
  for (int call = 1; call <= 4; ++call) {
    UpdateBombEffect(row);
    const float flight = g_bombTimers[row];
    EXPECT_EQ(g_bombSparkTimers[row][0], kLaunched) << call;
    const D3DVECTOR place = PartPlace(FX_BOMB + row, 0);
    // The flight timer grows by 0.005 a call, so -4 times it is 0.02 forward a call, -0.08 on call
    // 4. The margin of 0.006 is below one step, so a spark one call behind would fail.
    EXPECT_NEAR(place.z, -4.0f * flight, 0.006f) << call;  // plus the jitter
    EXPECT_NEAR(place.y, 0.5f, 0.006f) << call;
  }
  UpdateBombEffect(row);
  EXPECT_NE(g_bombSparkTimers[row][0], kLaunched) << "part 1 takes over on call 5";
  EXPECT_EQ(g_bombSparkTimers[row][1], kLaunched);

  // Part 5 is launched for the last time on call 144.
  for (int call = 6; call <= 144; ++call) UpdateBombEffect(row);
  // Launches go round the ten parts four calls at a time, so call 144 ends the 36th turn, which is
  // part 5's. The last launch is used because after an earlier one the round comes back in 40
  // calls, before the 44 drawn ones are over.
  ASSERT_EQ(g_bombSparkTimers[row][5], kLaunched);
  float t = g_bombSparkTimers[row][5];
  int drawn = 0;
  for (int call = 145; call < 201; ++call) {
    UpdateBombEffect(row);
    if (g_bombSparkTimers[row][5] == 0.0f) break;
    t = t + 0.02f;
    ASSERT_EQ(g_bombSparkTimers[row][5], t);
    ++drawn;
    if (drawn == 10) ExpectColour(Colour(FX_BOMB + row, 5), 0.4f - t, 0.8f - t, 1.5f - 1.5f * t);  // blue
  }
  // From 0.12, 44 steps of 0.02 lead to 1.0, and the next call frees the spark. That is call 189,
  // before the bomb itself ends on 201.
  EXPECT_EQ(drawn, 44);
  EXPECT_TRUE(PartParked(FX_BOMB + row, 5));
}

TEST_F(EnemyAttackEffectsTest, EachBombFliesFromItsThrowerAndRowsRunApart) {
  std::srand(27);
  // The fixture fills enemy slot 0 only, and row 2 is thrown from slot 1.
  ASSERT_EQ(g_d3drm->CreateFrame(g_sceneFrame, reinterpret_cast<IDirect3DRMFrame**>(&g_enemySlots[1].frame)), 0);
  ASSERT_EQ(g_enemySlots[1].frame->SetPosition(g_sceneFrame, 0.0f, 0.0f, 8.0f), 0);
  g_effects[FX_BOMB + 0].state = FX_STATE_START;
  g_effects[FX_BOMB + 2].state = FX_STATE_START;
  for (int i = 0; i < 3; ++i) UpdateBombEffect(0);
  UpdateBombEffect(2);
  // The player's model faces -z from (3, 0, -2); the devil in slot 1 faces -z from (0, 0, 8).
  EXPECT_TRUE(Near(PositionIn(Root(FX_BOMB + 0), g_sceneFrame), {3, 0, -2.5f}));
  EXPECT_TRUE(Near(PositionIn(Root(FX_BOMB + 2), g_sceneFrame), {0, 0, 7}));
  EXPECT_FLOAT_EQ(g_bombTimers[0], 0.015f);
  EXPECT_FLOAT_EQ(g_bombTimers[2], 0.005f);
  // Three calls only relaunch spark 0, so t is still 0.12 and the colour is (1.32, 0.68, 0.28).
  // Row 1 uses the same formula with red and blue exchanged.
  const float t = g_bombSparkTimers[0][0];
  ExpectColour(Colour(FX_BOMB + 0, 0), 1.5f - 1.5f * t, 0.8f - t, 0.4f - t);  // orange
  // A stop parks the root and leaves the timers for the next start to clear.
  g_effects[FX_BOMB + 0].state = FX_STATE_STOP;
  UpdateBombEffect(0);
  EXPECT_EQ(g_effects[FX_BOMB + 0].state, FX_STATE_IDLE);
  EXPECT_TRUE(RootParkedOver(FX_BOMB + 0, g_playerFrame));
  EXPECT_FLOAT_EQ(g_bombTimers[0], 0.015f);
  EXPECT_EQ(g_effects[FX_BOMB + 2].state, 2);
  // Rows outside the table are refused.
  UpdateBombEffect(-1);
  UpdateBombEffect(4);
}

// ---------------------------------------------------------------------------
// Cone blast.

TEST_F(EnemyAttackEffectsTest, ConeBlastGrowsOn66CallsStrikesOnTheFirst50AndEndsOnThe67th) {
  g_effects[FX_CONE_BLAST].state = FX_STATE_START;
  std::vector<float> reaches;
  int drawn = 0;
  const int end = RunUntilIdle(FX_CONE_BLAST, [&] {
    UpdateConeBlastEffect();
    if (g_effects[FX_CONE_BLAST].state == FX_STATE_IDLE) return;
    ++drawn;
    const float growth = g_coneBlastTimer;
    const float reach = ConeBlastReach(growth);
    if (reach > 0) reaches.push_back(reach);
    if (drawn == 1 || drawn == 40) {
      for (int k = 0; k < 5; ++k)
        ExpectColour(Colour(FX_CONE_BLAST, k), 1.6f - 0.66f * growth, 1.6f - 0.66f * growth, 3.0f - growth);
      // Scaled 2T about the enemy's place, unturned.
      D3DVECTOR a{0, 0, 0}, b{1, 0, 0}, wa{}, wb{};
      // Mapping the root's origin and x unit to the scene gives its place and scale together. The
      // enemy is turned a quarter, so a root that took its facing would send the x unit along z
      // and the difference in x would be 0. On draw 40 the growth is 0.6 and the scale 1.2.
      Root(FX_CONE_BLAST)->Transform(&wa, &a);
      Root(FX_CONE_BLAST)->Transform(&wb, &b);
      EXPECT_TRUE(Near(wa, {-4, 0, 5}));
      EXPECT_NEAR(wb.x - wa.x, 2.0f * growth, 1e-4f);
    }
  });
  EXPECT_EQ(end, 67);
  EXPECT_EQ(drawn, 66);
  ASSERT_EQ(reaches.size(), 50u);
  // Both ends fit a reach of 1 plus the growth at 0.015 a call: 1.015 at first and 1 + 50 * 0.015
  // = 1.75 on the last strike.
  EXPECT_NEAR(reaches.front(), 1.015f, 1e-5f);
  EXPECT_NEAR(reaches.back(), 1.75f, 1e-5f);
  EXPECT_EQ(g_coneBlastTimer, 1.0f);
  EXPECT_TRUE(RootParkedOver(FX_CONE_BLAST, g_playerFrame));

  // Idle, every tick's call changes nothing.
  UpdateConeBlastEffect();
  EXPECT_EQ(g_coneBlastTimer, 1.0f);
  EXPECT_EQ(g_effects[FX_CONE_BLAST].state, FX_STATE_IDLE);
}

TEST_F(EnemyAttackEffectsTest, StopRequestsEndEveryEffectInTheMiddle) {
  std::srand(28);
  g_effects[FX_CONE_BLAST].state = FX_STATE_START;
  for (int i = 0; i < 20; ++i) UpdateConeBlastEffect();
  g_effects[FX_CONE_BLAST].state = FX_STATE_STOP;
  UpdateConeBlastEffect();
  EXPECT_EQ(g_effects[FX_CONE_BLAST].state, FX_STATE_IDLE);
  // Twenty calls bring the growth only to about 0.3, so the 1 comes from the stop itself, which
  // leaves the timer as a natural end does.
  EXPECT_EQ(g_coneBlastTimer, 1.0f);
  EXPECT_TRUE(RootParkedOver(FX_CONE_BLAST, g_playerFrame));
}

TEST_F(EnemyAttackEffectsTest, AnUnbuiltRecordIsLeftAlone) {
  ReleaseAllContent();  // every record now has no frame, no parts
  g_effects[FX_BOSS_FLAME].state = FX_STATE_START;
  g_effects[FX_FIREBALL].state = FX_STATE_START;
  g_effects[FX_CONE_BLAST].state = FX_STATE_START;
  g_effects[FX_BOMB].state = FX_STATE_START;
  UpdateBossFlameEffect();
  UpdateFireballEffect();
  UpdateConeBlastEffect();
  UpdateBombEffect(0);
  EXPECT_EQ(g_effects[FX_BOSS_FLAME].state, FX_STATE_START);
  EXPECT_EQ(g_effects[FX_FIREBALL].state, FX_STATE_START);
  EXPECT_EQ(g_effects[FX_CONE_BLAST].state, FX_STATE_START);
  EXPECT_EQ(g_effects[FX_BOMB].state, FX_STATE_START);
  // The records are global, so the requests left waiting are withdrawn before another test runs.
  for (EffectRecord& record : g_effects) record.state = 0;
}

}  // namespace
