// The enemy states: how long each runs with its single-precision clock, the
// sounds, effects and lunges of the attacks, the defeat and the ending it
// starts in the final stage, and player 2's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "enemy_test_support.h"

namespace {

using enemy_test::Near;
using enemy_test::PositionOf;

// Slot 1 uses row 2, so a mix-up of slot and row shows.
constexpr int kSlot = 1;
constexpr int kRow = 2;

// Each test drives one slot's state handler by hand through RunState, one call per tick, so the
// tick counts depend on nothing but the state, the clock and the flags set beforehand.
class EnemyStatesTest : public enemy_test::EnemyFixture {
 protected:
  // Puts the enemy in the slot at (8, 0, 12), standing at clock 5.0, and empties the sound log so
  // a spawn's sounds are not counted in the run that follows. The caller then overwrites state and
  // animTime to enter the state under test. EXPECT is used because a function that returns a value
  // cannot hold an ASSERT.
  EnemySlot& Spawn(int kind) {
    EXPECT_EQ(SpawnEnemy(kSlot, kind, 8.0f, 0.0f, 12.0f), 1);
    PlayedSounds();
    return g_enemySlots[kSlot];
  }

  // What one run of a state did, tick by tick (ticks count from 1).
  struct Run {
    // Includes the tick that ended the run. If the limit stopped it instead, this equals the
    // limit.
    int ticks = 0;  // ticks until the enemy stood again, or went inactive
    std::vector<std::pair<int, int>> sounds;  // (tick, SoundId)
    std::vector<std::pair<int, int>> effects;  // (tick, effect record started)
  };

  // Calls the handler until it leaves the enemy standing or inactive, or until the limit, and
  // files what each call started under its tick. The check comes after the call, so at least one
  // tick runs. Effects of the same tick are listed in the order of the watched array.
  Run RunUntilStanding(int limit = 1000) {
    Run run;
    EnemySlot& enemy = g_enemySlots[kSlot];
    const int watched[] = {FX_IMPACT_RING + kRow, FX_GUARD_RING + kRow, FX_FIREBALL, FX_BOMB + kRow, FX_CONE_BLAST};
    while (run.ticks < limit) {
      // Nothing here advances the effects, so a record once started would stay in FX_STATE_START
      // and be counted again on every later tick. Resetting it first makes each entry mean a start
      // by this very call.
      for (int index : watched) g_effects[index].state = FX_STATE_IDLE;
      RunState(kSlot);
      ++run.ticks;
      // PlayedSounds empties the log, so a sound is counted under one tick only.
      for (int id : PlayedSounds()) run.sounds.push_back({run.ticks, id});
      for (int index : watched)
        if (g_effects[index].state == FX_STATE_START) run.effects.push_back({run.ticks, index});
      if (enemy.state == ENEMY_STAND || !enemy.active) break;
    }
    return run;
  }
};

// The same id on every tick from first to last, both included: Ticks(34, 40, id) gives seven
// entries. With last below first the list is empty, which is how the reaction cases say "never
// lands" with 0 and -1.
std::vector<std::pair<int, int>> Ticks(int first, int last, int id) {
  std::vector<std::pair<int, int>> out;
  for (int t = first; t <= last; ++t) out.push_back({t, id});
  return out;
}

// Enters each attack directly at its starting clock and compares the whole run: length, the tick
// of every sound and effect, and the ground covered. The comparisons are exact lists, so a sound
// one tick late or played twice fails.
TEST_F(EnemyStatesTest, AttacksRunTheirLengthWithTheirSoundsEffectsAndLunges) {
  struct AttackCase {
    const char* name;
    int kind;
    int state;
    float start;
    int ticks;
    std::vector<std::pair<int, int>> sounds;
    std::vector<std::pair<int, int>> effects;
    float lunge;  // forward distance of all lunges together
  };
  const auto swing = [](std::vector<int> ticks) {
    std::vector<std::pair<int, int>> out;
    for (int t : ticks) out.push_back({t, SOUND_SWING2});
    return out;
  };
  // Lunges are written as ticks times step: 15 * 0.05f is 0.75 forward in all. Where Ticks is
  // used, the handler starts the sound or effect again on every tick of its window, so the
  // fireball gives seven starts and the bomb seventeen. The cone blast restarts its effect for
  // seventeen ticks but swings only once.
  const std::vector<AttackCase> kCases = {
      {"zonbi attack 1", ENEMY_KIND_ZONBI, ENEMY_ATTACK1, 31.0f, 66, swing({34}), {}, 15 * 0.05f},
      {"death attack 1", ENEMY_KIND_DEATH, ENEMY_ATTACK1, 31.0f, 66, swing({34}), {}, 15 * 0.05f},
      {"demon attack 1", ENEMY_KIND_DEMON, ENEMY_ATTACK1, 31.0f, 66, swing({34}), {}, 15 * 0.05f},
      // Both windows see the clock before the lunges' extra time.
      {"devil attack 1", ENEMY_KIND_DEVIL, ENEMY_ATTACK1, 31.0f, 65, swing({14, 33}), {}, 16 * 0.08f},
      // The first window lies wholly below its sound limit.
      {"satan attack 1", ENEMY_KIND_SATAN, ENEMY_ATTACK1, 31.0f, 81,
       swing({6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 27, 57}), {}, 39 * 0.08f},
      {"zonbi attack 2", ENEMY_KIND_ZONBI, ENEMY_ATTACK2, 41.0f, 66, swing({34}), {}, 15 * 0.05f},
      {"devil attack 2", ENEMY_KIND_DEVIL, ENEMY_ATTACK2, 41.0f, 66, swing({34}), {}, 15 * 0.05f},
      {"demon fireball", ENEMY_KIND_DEMON, ENEMY_ATTACK2, 41.0f, 66, Ticks(34, 40, SOUND_FIRE),
       Ticks(34, 40, FX_FIREBALL), 15 * 0.05f},
      {"satan fireball", ENEMY_KIND_SATAN, ENEMY_ATTACK2, 41.0f, 66, Ticks(34, 40, SOUND_FIRE),
       Ticks(34, 40, FX_FIREBALL), 15 * 0.05f},
      {"death attack 3", ENEMY_KIND_DEATH, ENEMY_ATTACK3, 51.0f, 66, swing({34}), {}, 15 * 0.05f},
      {"demon attack 3", ENEMY_KIND_DEMON, ENEMY_ATTACK3, 51.0f, 66, swing({34}), {}, 15 * 0.05f},
      {"devil bomb", ENEMY_KIND_DEVIL, ENEMY_ATTACK3, 51.0f, 66, Ticks(34, 50, SOUND_FIRE),
       Ticks(34, 50, FX_BOMB + kRow), 15 * 0.05f},
      {"satan cone blast", ENEMY_KIND_SATAN, ENEMY_ATTACK3, 51.0f, 66, swing({34}),
       Ticks(34, 50, FX_CONE_BLAST), 15 * 0.05f},
  };
  for (const AttackCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Spawning again into the same slot puts the enemy back at its place and facing, so one case's
    // lunge does not shift the next.
    EnemySlot& enemy = Spawn(c.kind);
    enemy.state = c.state;
    enemy.animTime = c.start;
    const D3DVECTOR before = PositionOf(enemy.frame, g_sceneFrame);
    const D3DVECTOR front = enemy_test::DirectionOf(enemy.frame, g_sceneFrame);  // +z; the front is -z
    const Run run = RunUntilStanding();
    EXPECT_EQ(run.ticks, c.ticks);
    EXPECT_EQ(enemy.state, ENEMY_STAND);
    EXPECT_EQ(enemy.animTime, 5.0f);
    EXPECT_EQ(run.sounds, c.sounds);
    EXPECT_EQ(run.effects, c.effects);
    const D3DVECTOR after = PositionOf(enemy.frame, g_sceneFrame);
    // Projects the movement on the facing taken before the run; the minus sign turns +z into the
    // front. A new enemy's +z is about (-0.707, 0, 0.707), so a lunge of 0.75 moves it by (0.53,
    // 0, -0.53), the dot product is -0.75 and along is 0.75. Movement sideways does not show in
    // this figure.
    const float along = -((after.x - before.x) * front.x + (after.y - before.y) * front.y +
                          (after.z - before.z) * front.z);
    EXPECT_NEAR(along, c.lunge, 1e-3f);
  }
}

// Covers the ways out of HURT and STAGGER for an enemy that is not beaten. Every case must end
// standing at 5.0 with the reaction flags cleared, since a flag left set would change the next
// reaction.
TEST_F(EnemyStatesTest, ReactionsRunTheirLengthAndEndAsTheirKindSays) {
  struct ReactionCase {
    const char* name;
    int state;
    float start;
    int hp;
    int knockedDown, hitReaction, strongHit;
    int ticks;
    int guard;  // guard ticks afterwards, with the guard ring started on the last tick
    int landFirst, landLast;  // ticks of 24.0..24.5: the down sound and the impact ring
  };
  // In the three downed cases that start at 21.0 or 22.2 with different flags, 55 ticks pass
  // between the last landing tick and standing: 90 - 35, 102 - 47 and 89 - 34. Starting at 22.2
  // instead of 21.0 skips 13 ticks, so both the landing and the end come 13 earlier.
  const ReactionCase kCases[] = {
      {"short flinch", ENEMY_HURT, 21.0f, 10, 0, 0, 0, 36, 0, 0, -1},
      {"flinch at exactly 0 HP: not beaten", ENEMY_HURT, 21.0f, 0, 0, 0, 0, 36, 0, 0, -1},
      {"long reaction", ENEMY_HURT, 21.0f, 10, 0, 1, 0, 90, 50, 31, 35},
      {"strong long reaction", ENEMY_HURT, 21.0f, 10, 0, 1, 1, 90, 50, 31, 35},
      {"knocked down", ENEMY_HURT, 21.0f, 10, 1, 1, 0, 102, 50, 43, 47},
      {"hit again while down", ENEMY_HURT, 22.2f, 10, 1, 1, 0, 89, 50, 30, 34},
      {"stagger", ENEMY_STAGGER, 15.0f, 10, 0, 0, 0, 245, 0, 0, -1},
  };
  for (const ReactionCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EnemySlot& enemy = Spawn(ENEMY_KIND_ZONBI);
    // Height and ground must agree here: a knocked-down enemy above its ground holds its clock
    // short of the landing, and the run would not have the length in the table.
    g_characterRows[kRow].position.y = 0.0f;  // on the ground
    g_characterRows[kRow].groundY = 0.0f;
    enemy.state = c.state;
    enemy.animTime = c.start;
    enemy.hp = c.hp;
    enemy.knockedDown = c.knockedDown;
    enemy.hitReaction = c.hitReaction;
    enemy.strongHit = c.strongHit;
    enemy.hitLock = 1;
    // Asks for a fresh count, so the stagger case takes its full 245 ticks in spite of the 150
    // already in the counter.
    enemy.staggerRestart = 1;
    g_enemyStaggerTicks[kSlot] = 150;  // left by an earlier stagger: a new one counts from 0
    const Run run = RunUntilStanding();
    EXPECT_EQ(run.ticks, c.ticks);
    EXPECT_EQ(enemy.state, ENEMY_STAND);
    EXPECT_EQ(enemy.animTime, 5.0f);
    EXPECT_EQ(enemy.active, 1);
    EXPECT_EQ(enemy.guardTicks, c.guard);
    EXPECT_EQ(enemy.knockedDown, 0);
    EXPECT_EQ(enemy.hitReaction, 0);
    EXPECT_EQ(enemy.strongHit, 0);
    EXPECT_EQ(enemy.recovering, 0);
    EXPECT_EQ(run.sounds, Ticks(c.landFirst, c.landLast, SOUND_DOWN));
    std::vector<std::pair<int, int>> effects = Ticks(c.landFirst, c.landLast, FX_IMPACT_RING + kRow);
    // The guard ring starts on the last tick, after the landing, so it goes at the end of the
    // list: for the long reaction, impact rings on 31 to 35, then the guard ring on 90.
    if (c.guard) effects.push_back({c.ticks, FX_GUARD_RING + kRow});
    EXPECT_EQ(run.effects, effects);
    // Only the flinch frees the hit lock itself.
    if (c.state == ENEMY_HURT && !c.hitReaction) {
      EXPECT_EQ(enemy.hitLock, 0);
    }
    enemy.hitLock = 0;
  }
}

// The row's height is changed by hand, so the test decides when the enemy lands. The 200 ticks are
// well beyond the 102 of a knock-down on the ground, which shows that it is the height that holds
// the clock.
TEST_F(EnemyStatesTest, AKnockedDownEnemyWaitsInTheAirUntilItLands) {
  EnemySlot& enemy = Spawn(ENEMY_KIND_DEATH);
  enemy.state = ENEMY_HURT;
  enemy.animTime = 21.0f;
  enemy.hp = 5;
  enemy.knockedDown = 1;
  g_characterRows[kRow].groundY = 0.0f;
  g_characterRows[kRow].position.y = 1.0f;
  for (int tick = 0; tick < 200; ++tick) RunState(kSlot);
  // The clock waits late in the fall but below 24.0, where the landing's sound and ring begin.
  EXPECT_GE(enemy.animTime, 22.9f);
  EXPECT_LT(enemy.animTime, 24.0f);
  EXPECT_EQ(enemy.state, ENEMY_HURT);
  g_characterRows[kRow].position.y = 0.0f;
  const Run run = RunUntilStanding();
  EXPECT_EQ(enemy.state, ENEMY_STAND);
  // Fewer than the 102 ticks of a whole knock-down: the reaction goes on from the held clock and
  // does not start over at 21.0.
  EXPECT_LT(run.ticks, 80);
}

// The ticks are counted from the first call: falling up to 70, lying from 71 to 100, vanishing
// from 101 to 126.
TEST_F(EnemyStatesTest, ABeatenEnemyFallsLiesThirtyTicksAndVanishesIn26) {
  struct DefeatCase {
    const char* name;
    int kind;
    int stopsBossFlame;
  };
  const DefeatCase kCases[] = {{"zonbi", ENEMY_KIND_ZONBI, 0}, {"demon", ENEMY_KIND_DEMON, 1}};
  for (const DefeatCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EnemySlot& enemy = Spawn(c.kind);
    enemy.state = ENEMY_HURT;
    enemy.animTime = 21.0f;
    // Beaten means below zero; the reaction test shows that exactly 0 HP is still an ordinary
    // flinch.
    enemy.hp = -1;
    // This record is not among those RunUntilStanding resets, so the 2 stays until a handler
    // changes it. Only the demon's case expects a change.
    g_effects[FX_BOSS_FLAME].state = 2;
    // The limit is meant to end this run: at tick 70 the enemy is neither standing nor inactive.
    const Run run = RunUntilStanding(70);
    EXPECT_EQ(run.ticks, 70);
    EXPECT_LT(enemy.animTime, 27.0f);
    RunState(kSlot);  // tick 71: lying
    EXPECT_EQ(enemy.animTime, 27.0f);
    EXPECT_EQ(enemy.knockedDown, 1);
    // Ticks 72 to 99, 28 calls; with tick 71 before and tick 100 after they make the thirty.
    for (int tick = 72; tick < 100; ++tick) RunState(kSlot);
    EXPECT_EQ(enemy.state, ENEMY_HURT);
    RunState(kSlot);  // tick 100: the thirtieth tick lying
    EXPECT_EQ(enemy.state, ENEMY_VANISH);
    EXPECT_EQ(enemy.animTime, 11.0f);
    EXPECT_EQ(g_enemyDownTicks[kSlot], 0);
    for (int tick = 101; tick < 126; ++tick) RunState(kSlot);
    EXPECT_EQ(enemy.active, 1);
    RunState(kSlot);  // tick 126
    EXPECT_EQ(enemy.active, 0);
    EXPECT_EQ(g_effects[FX_BOSS_FLAME].state, c.stopsBossFlame ? FX_STATE_STOP : 2);
    // A vanished enemy keeps its frame, parked far from the field. The row's current and previous
    // positions are moved along with it, so neither still holds the place where it fell.
    EXPECT_TRUE(Near(PositionOf(enemy.frame, g_sceneFrame), {-10.0f, 100.0f, -10.0f}));
    EXPECT_TRUE(Near(g_characterRows[kRow].position, {-10.0f, 100.0f, -10.0f}));
    EXPECT_TRUE(Near(g_characterRows[kRow].prevPosition, {-10.0f, 100.0f, -10.0f}));
    // Its landing: the down sound and the impact ring on each tick of 24.0..24.5.
    EXPECT_EQ(run.sounds, Ticks(35, 41, SOUND_DOWN));
    EXPECT_EQ(run.effects, Ticks(35, 41, FX_IMPACT_RING + kRow));
  }
}

// The scene changes on the first tick of the defeat, not when the enemy has finished falling, so a
// single call is enough to see it.
TEST_F(EnemyStatesTest, TheFirstDefeatInTheFinalStageStartsTheEnding) {
  struct EndingCase {
    const char* name;
    int stage;
    int scene;
    int expectedScene;
  };
  const EndingCase kCases[] = {
      {"final stage", STAGE_FINAL, SCENE_BATTLE, SCENE_ENDING},
      {"any other stage", 21, SCENE_BATTLE, SCENE_BATTLE},
      {"already in the ending", STAGE_FINAL, SCENE_ENDING, SCENE_ENDING},
  };
  for (const EndingCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EnemySlot& enemy = Spawn(ENEMY_KIND_SATAN);
    g_stageIndex = c.stage;
    g_sceneIndex = c.scene;
    enemy.state = ENEMY_HURT;
    enemy.animTime = 21.0f;
    enemy.hp = -3;
    const D3DVECTOR before = PositionOf(enemy.frame, g_sceneFrame);
    RunState(kSlot);
    EXPECT_EQ(g_sceneIndex, c.expectedScene);
    EXPECT_EQ(enemy.knockedDown, 1);
    EXPECT_EQ(enemy.animTime, 21.1f);
    // 300 ticks are far more than the 126 a defeat takes in battle. The lying counter stays at 0,
    // so the step to ENEMY_VANISH is never reached.
    if (c.scene == SCENE_ENDING) {
      // Through the ending the enemy lies still at 27.0 and never vanishes.
      for (int tick = 0; tick < 300; ++tick) RunState(kSlot);
      EXPECT_EQ(enemy.animTime, 27.0f);
      EXPECT_EQ(enemy.state, ENEMY_HURT);
      EXPECT_EQ(g_enemyDownTicks[kSlot], 0);
    } else if (c.expectedScene == SCENE_ENDING) {
      EXPECT_TRUE(Near(PositionOf(enemy.frame, g_sceneFrame), before));
    }
    // The next case spawns before it sets its own scene, so the ending must not carry over into
    // that spawn.
    g_sceneIndex = SCENE_BATTLE;
  }
}

TEST_F(EnemyStatesTest, StandLastsOneTickAndTheWalkLoopsIn134) {
  EnemySlot& enemy = Spawn(ENEMY_KIND_ZONBI);
  RunState(kSlot);
  EXPECT_EQ(enemy.state, ENEMY_WALK);
  EXPECT_EQ(enemy.animTime, 1.0f);
  int ticks = 0;
  // The clock already reads 1.0 on entry, so it has to be tested after a tick. The bound of 1000
  // turns a walk that never returns to exactly 1.0 into a failed count instead of an endless loop.
  do {
    RunState(kSlot);
    ++ticks;
  } while (enemy.animTime != 1.0f && ticks < 1000);
  EXPECT_EQ(ticks, 134);
  EXPECT_EQ(enemy.state, ENEMY_WALK);
}

TEST_F(EnemyStatesTest, PlayerTwoHeldButtonsStartTheAttacksTheLastOneWinning) {
  struct ButtonCase {
    const char* name;
    int twoPlayer;
    int p2Slot;
    uint16_t word;
    int state;
    float time;
  };
  // The attacks rank A, then B, then item, and the highest one held wins: A and B together start
  // attack 2 at 41.0. Both conditions must hold for the buttons to count, a two-player game and
  // this slot being the steered one.
  const ButtonCase kCases[] = {
      {"no button", 1, kSlot, 0, ENEMY_WALK, 1.0f},
      {"A", 1, kSlot, INPUT_ATTACK_A, ENEMY_ATTACK1, 31.0f},
      {"B", 1, kSlot, INPUT_ATTACK_B | INPUT_UP, ENEMY_ATTACK2, 41.0f},
      {"item", 1, kSlot, INPUT_ITEM, ENEMY_ATTACK3, 51.0f},
      {"A and B", 1, kSlot, INPUT_ATTACK_A | INPUT_ATTACK_B, ENEMY_ATTACK2, 41.0f},
      {"all three", 1, kSlot, INPUT_ATTACK_A | INPUT_ATTACK_B | INPUT_ITEM, ENEMY_ATTACK3, 51.0f},
      {"spell is no attack", 1, kSlot, INPUT_SPELL, ENEMY_WALK, 1.0f},
      {"one-player game", 0, kSlot, INPUT_ATTACK_A, ENEMY_WALK, 1.0f},
      {"another slot is steered", 1, 2, INPUT_ATTACK_A, ENEMY_WALK, 1.0f},
  };
  EnemySlot& enemy = Spawn(ENEMY_KIND_SATAN);
  for (const ButtonCase& c : kCases) {
    for (int from : {ENEMY_STAND, ENEMY_WALK}) {
      SCOPED_TRACE(std::string(c.name) + (from == ENEMY_STAND ? " while standing" : " while walking"));
      g_twoPlayer = c.twoPlayer;
      g_p2EnemySlot = c.p2Slot;
      g_input.p2 = c.word;
      g_input.p2Prev = c.word;  // held, not newly pressed
      enemy.state = from;
      // A walk at 4.99 is at the end of its loop, so one tick takes it to 1.0, the same clock that
      // standing leads to. That lets one expected time serve both starting states.
      enemy.animTime = from == ENEMY_STAND ? 5.0f : 4.99f;
      RunState(kSlot);
      EXPECT_EQ(enemy.state, c.state);
      EXPECT_EQ(enemy.animTime, c.time);
    }
  }
}

}  // namespace
