// Spawning: the kinds' statistics at each difficulty, where a new enemy
// stands, a slot spawned twice, and what a failed spawn leaves.
#include <gtest/gtest.h>

#include <string>

#include "enemy_test_support.h"

namespace {

namespace hooks = platform::hooks;
using enemy_test::Near;
using enemy_test::PositionOf;

using EnemySpawningTest = enemy_test::EnemyFixture;

struct StatsCase {
  int kind;
  int difficulty;
  int hp, attack;
};

// 0.7f and 0.85f lie a little off 0.7 and 0.85: the products truncate as here.
const StatsCase kStats[] = {
    {ENEMY_KIND_ZONBI, 0, 83, 8},   {ENEMY_KIND_DEATH, 0, 104, 9},  {ENEMY_KIND_DEVIL, 0, 125, 11},
    {ENEMY_KIND_DEMON, 0, 209, 20}, {ENEMY_KIND_SATAN, 0, 349, 11}, {ENEMY_KIND_ZONBI, 1, 102, 10},
    {ENEMY_KIND_DEATH, 1, 127, 11}, {ENEMY_KIND_DEVIL, 1, 153, 13}, {ENEMY_KIND_DEMON, 1, 255, 25},
    {ENEMY_KIND_SATAN, 1, 425, 13}, {ENEMY_KIND_ZONBI, 2, 120, 12}, {ENEMY_KIND_DEATH, 2, 150, 14},
    {ENEMY_KIND_DEVIL, 2, 180, 16}, {ENEMY_KIND_DEMON, 2, 300, 30}, {ENEMY_KIND_SATAN, 2, 500, 16},
};

// Never scaled.
struct KindShape {
  int defence;
  float speed;
  float pointZ[3];
  float radii[3];
  float bodyRadius;
};
const KindShape kShapes[5] = {
    {3, 0.01f, {-0.7f, -1.0f, -0.7f}, {0.5f, 0.5f, 0.5f}, 0.5f},
    {1, 0.02f, {-0.8f, -2.0f, -0.8f}, {0.5f, 1.0f, 0.5f}, 0.5f},
    {4, 0.015f, {-0.8f, -1.5f, -0.8f}, {0.5f, 0.5f, 0.5f}, 0.5f},
    {5, 0.015f, {-0.9f, -0.8f, -1.4f}, {0.5f, 0.5f, 0.5f}, 0.9f},
    {5, 0.015f, {-0.8f, -0.8f, 0.0f}, {0.5f, 0.5f, 0.5f}, 0.6f},
};

TEST_F(EnemySpawningTest, EveryKindGetsItsStatisticsScaledByTheDifficulty) {
  for (const StatsCase& c : kStats) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " difficulty " + std::to_string(c.difficulty));
    g_difficulty = c.difficulty;
    const int slot = c.kind % 3;
    ASSERT_EQ(SpawnEnemy(slot, c.kind, 4.0f, 0.0f, 12.0f), 1);
    const EnemySlot& enemy = g_enemySlots[slot];
    const KindShape& shape = kShapes[c.kind];
    EXPECT_EQ(enemy.kind, c.kind);
    EXPECT_EQ(enemy.hp, c.hp);
    EXPECT_EQ(enemy.maxHp, c.hp);
    EXPECT_EQ(enemy.attack, c.attack);
    EXPECT_EQ(enemy.defence, shape.defence);
    EXPECT_EQ(enemy.speed, shape.speed);
    EXPECT_EQ(g_characterRows[1 + slot].radius, shape.bodyRadius);
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(Near(PositionOf(enemy.attackPoints[k], enemy.frame), {0.0f, 0.0f, shape.pointZ[k]}));
      EXPECT_EQ(enemy.attackRadii[k], shape.radii[k]);
    }
  }
}

TEST_F(EnemySpawningTest, ANewEnemyStandsAtItsPlaceFacingAlongOneMinusOne) {
  g_stageIndex = 14;
  g_enemySlots[1].hitStop = 3;  // left as the slot's previous enemy left it
  g_enemySlots[1].aiTimer = 40;
  g_enemySlots[1].guardTicks = 9;
  g_enemySlots[1].hitLock = 1;
  ASSERT_EQ(SpawnEnemy(1, ENEMY_KIND_DEVIL, 6.0f, 0.5f, 14.0f), 1);
  const EnemySlot& enemy = g_enemySlots[1];
  EXPECT_EQ(enemy.active, 1);
  EXPECT_EQ(enemy.state, ENEMY_STAND);
  EXPECT_EQ(enemy.animTime, 5.0f);
  EXPECT_EQ(enemy.guardTicks, 0);
  EXPECT_EQ(enemy.hitLock, 0);
  EXPECT_EQ(enemy.hitStop, 3);
  EXPECT_EQ(enemy.aiTimer, 40);
  IDirect3DRMFrame* parent = nullptr;
  ASSERT_EQ(enemy.frame->GetParent(&parent), 0);
  EXPECT_EQ(parent, g_worldFrame);
  parent->Release();
  EXPECT_TRUE(Near(PositionOf(enemy.frame, g_sceneFrame), {6.0f, 0.5f, 14.0f}));
  // Its front, -z, points along (1, 0, -1).
  const float h = 1.0f / std::sqrt(2.0f);
  EXPECT_TRUE(Near(enemy_test::DirectionOf(enemy.frame, g_sceneFrame), {-h, 0.0f, h}));
  // Its own copy of the stage's ground, attached to nothing.
  ASSERT_NE(g_characterRows[2].groundMesh, nullptr);
  EXPECT_GT(g_characterRows[2].groundMesh->GetFaceCount(), 0);
}

int g_deaths;
void CountDeath(IDirect3DRMObject*, void*) { ++g_deaths; }

TEST_F(EnemySpawningTest, ASlotSpawnedTwiceHoldsOnlyTheSecondEnemy) {
  ASSERT_EQ(SpawnEnemy(1, ENEMY_KIND_DEVIL, 6.0f, 0.0f, 14.0f), 1);
  EnemySlot& enemy = g_enemySlots[1];
  g_deaths = 0;
  enemy.frame->AddDestroyCallback(CountDeath, nullptr);
  enemy.animSet->AddDestroyCallback(CountDeath, nullptr);
  for (IDirect3DRMFrame2* point : enemy.attackPoints) point->AddDestroyCallback(CountDeath, nullptr);
  g_characterRows[2].groundMesh->AddDestroyCallback(CountDeath, nullptr);

  ASSERT_EQ(SpawnEnemy(1, ENEMY_KIND_DEVIL, 10.0f, 0.0f, 14.0f), 1);
  EXPECT_EQ(g_deaths, 6);  // frame, animation set, three attack points, ground copy
  EXPECT_EQ(enemy_test::ChildCount(g_worldFrame), enemy_test::kSceneFramesInWorld + 1);  // and the second devil
  EXPECT_TRUE(Near(PositionOf(enemy.frame, g_sceneFrame), {10.0f, 0.0f, 14.0f}));
  EXPECT_EQ(enemy.active, 1);
}

// Each platform call of a spawn fails in turn, in a slot that already holds
// an enemy: the spawn reports 0, the slot is inactive, and what was made stays
// for the next release, which skips what is missing.
TEST_F(EnemySpawningTest, AFailedSpawnLeavesAnInactiveSlotThatReleasesCleanly) {
  struct FailCase {
    const char* name;
    const char* operation;
    int nth;
  };
  const FailCase kFails[] = {
      {"enemy frame", "CreateFrame", 1},     {"animation set", "CreateAnimationSet", 1},
      {"model", "Load", 1},                  {"attack point 1", "CreateFrame", 2},
      {"attack point 3", "CreateFrame", 4},  {"ground copy", "CreateMeshBuilder", 1},
      {"ground load", "Load", 2},
  };
  for (const FailCase& c : kFails) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SpawnEnemy(2, ENEMY_KIND_ZONBI, 5.0f, 0.0f, 5.0f), 1);
    hooks::FailCall(c.operation, c.nth);
    EXPECT_EQ(SpawnEnemy(2, ENEMY_KIND_DEATH, 9.0f, 0.0f, 9.0f), 0);
    EXPECT_EQ(g_enemySlots[2].active, 0);
    if (std::string(c.operation) == "CreateMeshBuilder") {
      EXPECT_EQ(g_characterRows[3].groundMesh, nullptr);
    }
    hooks::ResetFaults();
    // The next spawn releases the half-made enemy and stands alone in the world.
    ASSERT_EQ(SpawnEnemy(2, ENEMY_KIND_DEATH, 9.0f, 0.0f, 9.0f), 1);
    EXPECT_EQ(enemy_test::ChildCount(g_worldFrame), enemy_test::kSceneFramesInWorld + 1);
    EXPECT_EQ(g_enemySlots[2].kind, ENEMY_KIND_DEATH);
  }
  // The last one half-made, for the shut-down's release.
  hooks::FailCall("CreateFrame", 3);
  EXPECT_EQ(SpawnEnemy(2, ENEMY_KIND_DEATH, 9.0f, 0.0f, 9.0f), 0);
}

TEST_F(EnemySpawningTest, AKindOutsideTheTableSpawnsNothing) {
  const int framesBefore = hooks::CallCount("CreateFrame");
  EXPECT_EQ(SpawnEnemy(0, 5, 8.0f, 0.0f, 8.0f), 0);
  EXPECT_EQ(SpawnEnemy(0, -1, 8.0f, 0.0f, 8.0f), 0);
  EXPECT_EQ(g_enemySlots[0].frame, nullptr);
  EXPECT_EQ(hooks::CallCount("CreateFrame"), framesBefore);
}

}  // namespace
