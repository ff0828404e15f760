// The stages' population: which enemies stand where at each difficulty, the
// sounds and lasting effects each stage starts, its treasures, and where a
// failure stops the script.
#include "battle/stages/stage_population.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/stages/items.h"
#include "game/battle/enemies/enemy_test_support.h"

namespace {

namespace hooks = platform::hooks;
using enemy_test::Near;
using enemy_test::PositionOf;

// One expected enemy: slot indexes g_enemySlots, and the position is compared in the coordinates
// of g_sceneFrame.
struct Enemy {
  int slot, kind;
  float x, y, z;
};
// Serves twice: as a row of the expected table and as the form into which rows of g_stageTreasures
// are copied for comparison. model counts from 0, while the kind in a placed slot is one higher,
// so BOOK (0) is expected there as 1.
struct Treasure {
  int slot, model;
  float x, y, z;
  int special;
};
// What one stage should hold. The treasures and the four flags are expected at all three
// difficulties; just the enemies in hardest depend on it. loopChange stands for a pair of events:
// SOUND_SPULSS stopped and SOUND_SPULSS2 looping.
struct Population {
  int stage;
  std::vector<Enemy> always;
  std::vector<Enemy> hardest;  // added at difficulty 2
  std::vector<Treasure> treasures;
  bool bossSound, loopChange, bossFlame, waterZone;
};

constexpr int Z = ENEMY_KIND_ZONBI, D = ENEMY_KIND_DEATH, V = ENEMY_KIND_DEVIL, M = ENEMY_KIND_DEMON,
              S = ENEMY_KIND_SATAN;
constexpr int BOOK = 0, LEEF = 1, LEEF2 = 2, MEDI = 3;
// The height of the treasures whose special is not 0; those with special 0 have ordinary heights.
// Heights are compared with a tolerance of 0, so this literal must match the game's value exactly.
constexpr float UNDER = -99.49f;

// One row for each stage from 0 to 24. The flags close each row in the order boss sound, loop
// change, boss flame, water zone. The boss flame is expected exactly where slot 0 holds a demon or
// the satan.
const std::vector<Population> kStages = {
    {0, {}, {}, {}, false, false, false, false},
    {1, {{0, Z, 8, 0, 6}, {1, Z, 6, 0, 10}}, {}, {}, false, false, false, false},
    {2, {{0, Z, 5, 0, 13}, {1, Z, 11, 0, 6}}, {{2, Z, 8, 0, 10}}, {{0, BOOK, 11, 0, 2, 0}}, false, false, false, false},
    {3, {{0, Z, 8, 0, 13}, {1, Z, 8, 0, 7}}, {{2, Z, 2, 0, 2}}, {{0, LEEF, 5, UNDER, 5, 2}}, false, false, false, false},
    {4, {{0, Z, 2, 0, 8}, {1, Z, 8, 0, 8}}, {{2, Z, 14, 0, 14}}, {{0, LEEF, 14, 0, 8, 0}}, false, false, false, false},
    {5, {{0, Z, 8, 0, 5}, {1, Z, 2, 0, 14}}, {{2, D, 10, 0, 10}}, {{0, BOOK, 2, 0, 8, 0}}, false, false, false, true},
    {6, {{0, D, 5, 0, 14}, {1, D, 11, 0, 12}}, {{2, V, 8, 0.5f, 8}}, {{0, BOOK, 5, 0, 2, 0}}, false, false, false, true},
    {7, {{0, M, 8, 0, 14}}, {{1, Z, 6, 0, 8}, {2, Z, 10, 0, 8}}, {{0, LEEF2, 11, 0, 14, 0}}, true, false, true, false},
    {8, {{0, V, 8, 0, 13}, {1, Z, 3, 0, 8}}, {{2, Z, 13, 0, 8}}, {{0, LEEF2, 14, 0, 11, 0}}, false, false, false, true},
    {9, {{0, D, 2, 0, 2}, {1, D, 12, 0, 12}}, {{2, D, 6, 0, 10}}, {{0, LEEF, 5, UNDER, 5, 4}}, false, false, false, false},
    {10, {{0, M, 8, 2, 11}}, {{1, D, 12, 0, 6}, {2, D, 4, 0, 6}}, {{0, BOOK, 1, 4, 7, 0}, {1, MEDI, 15, 4, 7, 0}},
     false, true, true, false},
    {11, {{0, D, 10, 0, 6}, {1, D, 14, 0, 4}, {2, V, 7, 0, 4}}, {}, {}, false, true, false, false},
    {12, {{0, D, 11, 0, 3}, {1, D, 8, 2, 13}}, {{2, V, 6, 0, 6}}, {{0, LEEF2, 11, 0, 3, 0}}, false, false, false, false},
    {13, {{0, Z, 1, 4, 8}, {1, D, 8, 0, 15}}, {{2, Z, 8, 2, 8}}, {}, false, false, false, false},
    // Slot 1 twice: only the second devil remains.
    {14, {{0, M, 8, 0, 14}, {1, V, 6, 0, 14}, {1, V, 10, 0, 14}}, {}, {{0, BOOK, 5, 0, 11, 0}}, false, false, true, false},
    {15, {{0, D, 8, 2, 8}, {1, V, 8, 0, 15}}, {}, {{0, LEEF2, 7, 2, 7, 0}}, false, false, false, false},
    {16, {{0, V, 2, 0, 14}, {1, D, 14, 0, 8}}, {{2, D, 6, 0, 7}}, {{0, LEEF, 6, UNDER, 10, 1}, {1, BOOK, 2, 0, 14, 0}},
     false, false, false, false},
    {17, {{0, M, 8, 0, 14}}, {{1, V, 6, 0, 10}, {2, V, 10, 0, 10}}, {{0, LEEF, 6, 0, 14, 0}, {1, BOOK, 10, 0, 14, 0}},
     true, false, true, false},
    {18, {{0, V, 14, 0, 14}, {1, D, 2, 0, 8}}, {{2, D, 10, 0, 7}},
     {{0, LEEF, 10, UNDER, 10, 3}, {1, BOOK, 14, 0, 14, 0}}, false, false, false, false},
    {19, {{0, M, 8, 4, 15}}, {{1, V, 5, 0, 4}, {2, V, 11, 0, 4}}, {}, false, false, true, false},
    {20, {{0, V, 8, 7, 14}}, {{1, V, 8, 5, 10}}, {}, false, false, false, false},
    {21, {{0, V, 8, 16, 14}}, {{1, V, 8, 12, 6}}, {}, false, false, false, false},
    {22, {{0, S, 8, 0, 10}}, {{1, V, 6, 0, 8}, {2, V, 10, 0, 8}}, {{0, LEEF2, 4, 0, 4, 0}, {1, BOOK, 12, 0, 4, 0}},
     false, false, true, false},
    {23, {{0, V, 8, 4, 8}}, {}, {}, false, false, false, false},
    {24, {{0, Z, 8, 0, 8}}, {}, {}, false, false, false, false},
};

class StagePopulationTest : public enemy_test::EnemyFixture {
 protected:
  // Empties the enemy slots as a stage change does.
  static void ClearStage() {
    // Frames are taken apart from the inside out: each attack point leaves its enemy's frame
    // before that frame leaves the world. Both DeleteChild calls need the pointer, so they come
    // before the matching Drop.
    for (EnemySlot& enemy : g_enemySlots) {
      if (enemy.frame) {
        for (IDirect3DRMFrame2*& point : enemy.attackPoints) {
          if (!point) continue;
          enemy.frame->DeleteChild(point);
          Drop(point);
        }
        Drop(enemy.animSet);
        g_worldFrame->DeleteChild(enemy.frame);
        Drop(enemy.frame);
      }
      // Resetting the slot comes last because it overwrites the pointers released above. It runs
      // for slots without a frame too, so no active flag is carried into the next stage.
      enemy = EnemySlot{};
    }
    for (TreasureSlot& treasure : g_treasureSlots) {
      if (treasure.frame) {
        if (treasure.mesh) treasure.frame->DeleteVisual(treasure.mesh);
        Drop(treasure.mesh);
        g_worldFrame->DeleteChild(treasure.frame);
        Drop(treasure.frame);
      }
      treasure = TreasureSlot{};
    }
    // The tests expect FX_STATE_IDLE wherever a stage starts no flame or water zone, so an effect
    // left over from an earlier stage would fail them.
    for (EffectRecord& record : g_effects) record.state = FX_STATE_IDLE;
    hooks::ClearSoundLog();
  }

  static bool Contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
  }
};

TEST_F(StagePopulationTest, EveryStagePlacesItsEnemiesExtrasAndTreasuresAtEachDifficulty) {
  ASSERT_EQ(kStages.size(), 25u);
  for (const Population& stage : kStages) {
    // Difficulties 0 and 1 must give the same population; the extras join at 2.
    for (int difficulty = 0; difficulty <= 2; ++difficulty) {
      SCOPED_TRACE("stage " + std::to_string(stage.stage) + " difficulty " + std::to_string(difficulty));
      ClearStage();
      g_stageIndex = stage.stage;
      g_difficulty = difficulty;
      const int result = PopulateStage();

      // Indexed by slot, with null for a slot that must stay empty. A later entry for the same
      // slot replaces the earlier one, so stage 14 expects its slot 1 devil at x 10, not 6.
      std::vector<const Enemy*> expected(3, nullptr);
      for (const Enemy& e : stage.always) expected[e.slot] = &e;
      if (difficulty == 2)
        for (const Enemy& e : stage.hardest) expected[e.slot] = &e;
      int standing = 0;
      for (int slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const EnemySlot& enemy = g_enemySlots[slot];
        // An assertion that ends the test, since the lines below read the frame of an active
        // enemy.
        ASSERT_EQ(enemy.active, expected[slot] ? 1 : 0);
        if (!expected[slot]) continue;
        ++standing;
        EXPECT_EQ(enemy.kind, expected[slot]->kind);
        EXPECT_TRUE(Near(PositionOf(enemy.frame, g_sceneFrame), {expected[slot]->x, expected[slot]->y, expected[slot]->z}));
      }
      // The scene's own frames, the enemies and the treasures.
      EXPECT_EQ(enemy_test::ChildCount(g_worldFrame),
                enemy_test::kSceneFramesInWorld + standing + static_cast<int>(stage.treasures.size()));

      std::vector<int> looping;
      const std::vector<int> stopped = StoppedSounds();
      // This call fills looping as well, so it must run before looping is searched.
      const std::vector<int> played = PlayedSounds(&looping);
      EXPECT_EQ(Contains(played, SOUND_BOSS), stage.bossSound);
      EXPECT_EQ(Contains(stopped, SOUND_SPULSS), stage.loopChange);
      EXPECT_EQ(Contains(looping, SOUND_SPULSS2), stage.loopChange);
      EXPECT_EQ(g_effects[FX_BOSS_FLAME].state, stage.bossFlame ? FX_STATE_START : FX_STATE_IDLE);

      // The treasures come last but for the water zone, which needs all of them placed.
      EXPECT_EQ(result, 1);
      EXPECT_EQ(g_effects[FX_WATER_ZONE].state, stage.waterZone ? FX_STATE_START : FX_STATE_IDLE);
      for (const Treasure& want : stage.treasures) {
        const TreasureSlot& lying = g_treasureSlots[want.slot];
        EXPECT_EQ(lying.active, 1);
        EXPECT_EQ(lying.kind, want.model + 1);
        EXPECT_EQ(lying.special, want.special);
      }
      std::vector<Treasure> rows;
      // The placed slots are checked for kind and special but not for position, so the coordinates
      // are checked here in the game's own table. Rows are compared by index, which makes their
      // order within a stage matter.
      for (int i = 0; i < g_stageTreasureCount; ++i) {
        const StageTreasure& t = g_stageTreasures[i];
        if (t.stage == stage.stage) rows.push_back({t.slot, t.kind, t.x, t.y, t.z, t.special});
      }
      // Equal sizes keep the index into stage.treasures in range below.
      ASSERT_EQ(rows.size(), stage.treasures.size());
      for (size_t i = 0; i < rows.size(); ++i) {
        const Treasure& want = stage.treasures[i];
        EXPECT_EQ(rows[i].slot, want.slot);
        EXPECT_EQ(rows[i].model, want.model);
        EXPECT_TRUE(Near({rows[i].x, rows[i].y, rows[i].z}, {want.x, want.y, want.z}, 0.0f));
        EXPECT_EQ(rows[i].special, want.special);
      }
    }
  }
}

TEST_F(StagePopulationTest, AFailureStopsTheScriptWhereItHappens) {
  struct FailCase {
    const char* name;
    int stage, difficulty;
    const char* operation;
    // Counted from 1. With four frames to a spawn, CreateFrame call 5 is the second enemy's first
    // and call 9 the third's. Two enemies load four files, so Load call 5 belongs to the treasure,
    // provided the difficulty adds no third enemy.
    int nth;
    bool from;  // every call from the nth on
    int activeSlots[3];
    bool bossFlame;
  };
  // A spawn makes four frames (the enemy and three attack points) and loads two files.
  const FailCase kCases[] = {
      {"the first enemy: no boss flame either", 7, 2, "CreateFrame", 1, false, {0, 0, 0}, false},
      {"the second enemy", 17, 2, "CreateFrame", 5, false, {1, 0, 0}, true},
      {"the hardest difficulty's enemy", 5, 2, "CreateFrame", 9, false, {1, 1, 0}, false},
      {"the treasure: no water zone", 5, 0, "Load", 5, true, {1, 1, 0}, false},
  };
  for (const FailCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ClearStage();
    g_stageIndex = c.stage;
    g_difficulty = c.difficulty;
    if (c.from) {
      hooks::FailCallsFrom(c.operation, c.nth);
    } else {
      hooks::FailCall(c.operation, c.nth);
    }
    EXPECT_EQ(PopulateStage(), 0);
    // Faults set with FailCallsFrom would otherwise reach into the next case.
    hooks::ResetFaults();
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(g_enemySlots[slot].active, c.activeSlots[slot]) << "slot " << slot;
    // In stage 17 the flame is started although the second enemy fails, which places its start
    // between the first enemy and the second.
    EXPECT_EQ(g_effects[FX_BOSS_FLAME].state, c.bossFlame ? FX_STATE_START : FX_STATE_IDLE);
    EXPECT_EQ(g_effects[FX_WATER_ZONE].state, FX_STATE_IDLE);
  }
  // The sounds come before the first enemy.
  ClearStage();
  g_stageIndex = 17;
  hooks::FailCall("CreateFrame", 1);
  EXPECT_EQ(PopulateStage(), 0);
  // The whole list is compared, so the boss sound must be the one sound played before the failure.
  EXPECT_EQ(PlayedSounds(), std::vector<int>{SOUND_BOSS});
}

// Stage 11 changes the loop, and the empty log covers both the stop and the start. Population
// itself must still succeed.
TEST_F(StagePopulationTest, WithSoundOffTheLoopChangeStopsAndStartsNothing) {
  g_soundOff = 1;
  g_stageIndex = 11;
  EXPECT_EQ(PopulateStage(), 1);
  EXPECT_TRUE(hooks::SoundLog().empty());
}

TEST_F(StagePopulationTest, AtTheHardestDifficultyEitherDevilOfTheFinalStageStartsTheEnding) {
  for (int slot : {1, 2}) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    ClearStage();
    g_stageIndex = STAGE_FINAL;
    g_difficulty = 2;
    // Set again for each slot; otherwise the ending reached through slot 1 would let slot 2 pass
    // without doing anything.
    g_sceneIndex = SCENE_BATTLE;
    PopulateStage();
    ASSERT_EQ(g_enemySlots[slot].active, 1);
    ASSERT_EQ(g_enemySlots[slot].kind, ENEMY_KIND_DEVIL);
    // Puts the devil in the hurt state, late in its animation and with its hit points below 0, so
    // that a single RunState call brings on the ending.
    g_enemySlots[slot].state = ENEMY_HURT;
    g_enemySlots[slot].animTime = 21.0f;
    g_enemySlots[slot].hp = -1;
    RunState(slot);
    EXPECT_EQ(g_sceneIndex, SCENE_ENDING);
    EXPECT_EQ(g_enemySlots[0].hp, 500);  // the satan untouched
  }
}

}  // namespace
