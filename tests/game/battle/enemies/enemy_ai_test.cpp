// The enemy AI: the decision for a given draw by difficulty, kind and
// distance class, its 101-tick rhythm, the actions' turns and steps, and
// player 2's steering.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "enemy_test_support.h"

namespace {

using enemy_test::DirectionOf;
using enemy_test::Near;
using enemy_test::PositionOf;

// A seed whose first rand() % 20 is `roll`.
unsigned SeedForRoll(int roll) {
  for (unsigned seed = 1;; ++seed) {
    std::srand(seed);
    if (std::rand() % 20 == roll) return seed;
  }
}

// The yaw of a frame's +z in the scene, in degrees.
float Yaw(IDirect3DRMFrame* frame) {
  const D3DVECTOR d = DirectionOf(frame, g_sceneFrame);
  return static_cast<float>(std::atan2(d.x, d.z) * 180.0 / 3.14159265358979);
}

class EnemyAiTest : public enemy_test::EnemyFixture {
 protected:
  // The player stands at (8, 0, 8); the enemy `distance` away along +z,
  // facing it.
  EnemySlot& Place(int slot, int kind, float distance) {
    EXPECT_EQ(SpawnEnemy(slot, kind, 8.0f, 0.0f, 8.0f + distance), 1);
    EnemySlot& enemy = g_enemySlots[slot];
    enemy.frame->SetOrientation(g_sceneFrame, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    enemy.state = ENEMY_WALK;
    PlayedSounds();
    return enemy;
  }
};

TEST_F(EnemyAiTest, ADecisionTakesTheTableEntryOfDifficultyKindDistanceAndDraw) {
  struct DecisionCase {
    int difficulty, kind, distanceClass, roll, action;
  };
  // Draws for which the five classes give five different actions, and the
  // ends of the draw range.
  const DecisionCase kCases[] = {
      {0, ENEMY_KIND_DEATH, AI_DIST_RETHINK, 13, AI_TRY_ATTACK1},
      {0, ENEMY_KIND_DEATH, AI_DIST_FAR, 13, AI_APPROACH},
      {0, ENEMY_KIND_DEATH, AI_DIST_MID, 13, AI_ARC_MINUS},
      {0, ENEMY_KIND_DEATH, AI_DIST_NEAR, 13, AI_CIRCLE_MINUS},
      {0, ENEMY_KIND_DEATH, AI_DIST_PLAYER_CHARGING, 13, AI_TRY_ATTACK2},
      {0, ENEMY_KIND_DEMON, AI_DIST_FAR, 13, AI_CIRCLE_MINUS},
      {0, ENEMY_KIND_DEMON, AI_DIST_NEAR, 13, AI_TRY_ATTACK1},
      {0, ENEMY_KIND_ZONBI, AI_DIST_FAR, 0, AI_TURN_TO_PLAYER},
      {1, ENEMY_KIND_DEMON, AI_DIST_RETHINK, 9, AI_GUARD},
      {1, ENEMY_KIND_DEMON, AI_DIST_MID, 9, AI_CIRCLE_MINUS},
      {1, ENEMY_KIND_SATAN, AI_DIST_FAR, 12, AI_CIRCLE_MINUS},
      {1, ENEMY_KIND_SATAN, AI_DIST_NEAR, 12, AI_TRY_ATTACK2},
      {1, ENEMY_KIND_DEVIL, AI_DIST_NEAR, 19, AI_TRY_ATTACK3},
      {2, ENEMY_KIND_ZONBI, AI_DIST_MID, 12, AI_CIRCLE_MINUS},
      {2, ENEMY_KIND_ZONBI, AI_DIST_PLAYER_CHARGING, 12, AI_TRY_ATTACK2},
      {2, ENEMY_KIND_DEVIL, AI_DIST_FAR, 13, AI_CIRCLE_MINUS},
      {2, ENEMY_KIND_DEVIL, AI_DIST_MID, 13, AI_TRY_ATTACK1},
      {2, ENEMY_KIND_SATAN, AI_DIST_MID, 10, AI_TRY_ATTACK1},
      {2, ENEMY_KIND_SATAN, AI_DIST_PLAYER_CHARGING, 19, AI_GUARD},
  };
  for (const DecisionCase& c : kCases) {
    SCOPED_TRACE("difficulty " + std::to_string(c.difficulty) + " kind " + std::to_string(c.kind) + " class " +
                 std::to_string(c.distanceClass) + " draw " + std::to_string(c.roll));
    g_difficulty = c.difficulty;
    const float distance[5] = {3.0f, 6.0f, 3.0f, 1.0f, 1.0f};
    EnemySlot& enemy = Place(0, c.kind, distance[c.distanceClass]);
    g_enemyRethink[0] = c.distanceClass == AI_DIST_RETHINK;
    g_holdTicksA = c.distanceClass == AI_DIST_PLAYER_CHARGING;
    enemy.aiTimer = 0;
    std::srand(SeedForRoll(c.roll));
    EXPECT_EQ(ThinkEnemy(0), 1);
    EXPECT_EQ(enemy.aiRoll, c.roll);
    EXPECT_EQ(g_enemyAction[0], c.action);
    EXPECT_EQ(g_enemyRethink[0], 0);
  }
}

TEST_F(EnemyAiTest, TheDistanceClassesMeetAtTwoAndFive) {
  struct ClassCase {
    const char* name;
    float distance;
    int holdA, holdB;
    int action;  // difficulty 0, death, draw 13
  };
  const ClassCase kCases[] = {
      {"just over 5", 5.01f, 0, 0, AI_APPROACH},
      {"exactly 5", 5.0f, 0, 0, AI_ARC_MINUS},
      {"exactly 2", 2.0f, 0, 0, AI_ARC_MINUS},
      {"just under 2", 1.99f, 0, 0, AI_CIRCLE_MINUS},
      {"on the player's x and z", 0.0f, 0, 0, AI_TRY_ATTACK1},
      {"far while the player holds B", 9.0f, 0, 3, AI_TRY_ATTACK2},
  };
  g_difficulty = 0;
  for (const ClassCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EnemySlot& enemy = Place(0, ENEMY_KIND_DEATH, c.distance);
    g_holdTicksA = c.holdA;
    g_holdTicksB = c.holdB;
    enemy.aiTimer = 0;
    std::srand(SeedForRoll(13));
    ThinkEnemy(0);
    EXPECT_EQ(g_enemyAction[0], c.action);
  }
}

// A hit while the enemy attacks leaves the rethink flag for its return to
// walking, where it decides at once with the rethink class; a held button
// still wins over it.
TEST_F(EnemyAiTest, AHitForcesADecisionOnceTheEnemyWalksAgain) {
  g_difficulty = 1;
  EnemySlot& enemy = Place(0, ENEMY_KIND_DEMON, 3.0f);
  enemy.aiTimer = 50;
  g_enemyAction[0] = AI_APPROACH;
  enemy.state = ENEMY_HURT;
  enemy.hitLock = 1;
  EXPECT_EQ(ThinkEnemy(0), 1);
  EXPECT_EQ(g_enemyRethink[0], 1);
  EXPECT_EQ(g_enemyAction[0], AI_APPROACH);
  EXPECT_EQ(enemy.aiTimer, 50);

  enemy.state = ENEMY_WALK;
  enemy.hitLock = 0;
  std::srand(SeedForRoll(9));
  ThinkEnemy(0);
  EXPECT_EQ(g_enemyAction[0], AI_GUARD);
  EXPECT_EQ(enemy.guardTicks, 50);
  EXPECT_EQ(g_effects[FX_GUARD_RING + 1].state, FX_STATE_START);
  EXPECT_EQ(enemy.aiTimer, 0);

  enemy.state = ENEMY_HURT;
  enemy.hitLock = 1;
  ThinkEnemy(0);
  enemy.state = ENEMY_WALK;
  g_holdTicksA = 5;
  std::srand(SeedForRoll(9));
  ThinkEnemy(0);
  EXPECT_EQ(g_enemyAction[0], AI_TRY_ATTACK3);  // the charging class
}

// In practice mode the action is replaced on every tick, so the enemy walks
// on and the 101-tick rhythm of decisions shows in the timer and in the
// demon's sound, which plays at decisions whose draw is below 3.
TEST_F(EnemyAiTest, PracticeEnemiesDecideEvery101TicksButOnlyApproachAndTurn) {
  g_practiceMode = 1;
  g_difficulty = 2;
  EnemySlot& enemy = Place(0, ENEMY_KIND_DEMON, 6.0f);
  enemy.aiTimer = 0;
  std::srand(4);
  int sounds = 0;
  int expectedSounds = 0;
  for (int tick = 1; tick <= 404; ++tick) {
    const bool decides = enemy.aiTimer == 0;
    const D3DVECTOR e = PositionOf(enemy.frame, g_sceneFrame);
    const float d = std::hypot(e.x - 8.0f, e.z - 8.0f);
    EXPECT_EQ(decides, (tick - 1) % 101 == 0) << "tick " << tick;
    ThinkEnemy(0);
    g_sceneFrame->Move(1.0f);
    if (decides && enemy.aiRoll < 3) ++expectedSounds;
    for (int id : PlayedSounds()) {
      EXPECT_EQ(id, SOUND_BOSS);
      ++sounds;
    }
    EXPECT_EQ(g_enemyAction[0], d >= 2.0f ? AI_APPROACH : AI_TURN_TO_PLAYER) << "tick " << tick;
    EXPECT_EQ(enemy.state, ENEMY_WALK);
    EXPECT_EQ(enemy.guardTicks, 0);
  }
  EXPECT_EQ(sounds, expectedSounds);
  EXPECT_GT(expectedSounds, 0);
  // It came up close to the player.
  const D3DVECTOR e = PositionOf(enemy.frame, g_sceneFrame);
  EXPECT_LT(std::hypot(e.x - 8.0f, e.z - 8.0f), 2.5f);
}

TEST_F(EnemyAiTest, ActionsTurnAndStepAsTheirTableSays) {
  struct ActionCase {
    const char* name;
    int action;
    float perX, perZ, fixed;  // degrees per tick: perX * P.x + perZ * P.z + fixed
    float step;               // along the enemy's +z, in units of its speed
  };
  const ActionCase kCases[] = {
      {"turn to player", AI_TURN_TO_PLAYER, -2, 0, 0, 0},  {"approach", AI_APPROACH, -2, 0, 0, -1},
      {"back off", AI_BACK_OFF, -1, 0, 0, 1},             {"arc plus", AI_ARC_PLUS, 0, 1, 0, -1},
      {"arc minus", AI_ARC_MINUS, 0, -1, 0, -1},          {"circle plus", AI_CIRCLE_PLUS, 0, 0, 0.5f, -1},
      {"circle minus", AI_CIRCLE_MINUS, 0, 0, -0.5f, -1},
  };
  for (const ActionCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EnemySlot& enemy = Place(0, ENEMY_KIND_DEATH, 3.0f);
    // Turned a little, so the player is off to one side.
    enemy.frame->SetOrientation(g_sceneFrame, 0.5f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    const D3DVECTOR p = PositionOf(g_playerModelFrame, enemy.frame);
    const D3DVECTOR before = PositionOf(enemy.frame, g_sceneFrame);
    const D3DVECTOR axis = DirectionOf(enemy.frame, g_sceneFrame);
    const float yaw = Yaw(enemy.frame);
    g_enemyAiActions[c.action](0);
    const D3DVECTOR stepped = PositionOf(enemy.frame, g_sceneFrame);
    const float along = (stepped.x - before.x) * axis.x + (stepped.z - before.z) * axis.z;
    EXPECT_NEAR(along, c.step * enemy.speed, 1e-5f);
    g_sceneFrame->Move(1.0f);
    float turned = Yaw(enemy.frame) - yaw;
    // SetRotation turns about the frame's own y: a positive angle turns +z toward +x.
    EXPECT_NEAR(turned, c.perX * p.x + c.perZ * p.z + c.fixed, 1e-3f);
  }
}

TEST_F(EnemyAiTest, ApproachingBringsTheEnemyUpToThePlayerFacingIt) {
  EnemySlot& enemy = Place(0, ENEMY_KIND_DEATH, 4.0f);
  enemy.frame->SetOrientation(g_sceneFrame, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);  // side-on
  for (int tick = 0; tick < 150; ++tick) {
    EnemyApproach(0);
    g_sceneFrame->Move(1.0f);
  }
  const D3DVECTOR p = PositionOf(g_playerModelFrame, enemy.frame);
  EXPECT_LT(p.z, 0.0f);  // in front
  EXPECT_LT(std::fabs(p.x), 0.1f);
  EXPECT_LT(std::hypot(p.x, p.z), 3.0f);
}

TEST_F(EnemyAiTest, AttackAttemptsStartOnlyWithThePlayerInFront) {
  struct AttemptCase {
    const char* name;
    int kind;
    int action;
    float side, ahead;  // the player's place in the enemy's axes (ahead: along its front, -z)
    int state;
    float time;
  };
  const AttemptCase kCases[] = {
      {"attack 1 in front", ENEMY_KIND_ZONBI, AI_TRY_ATTACK1, 0.5f, 1.5f, ENEMY_ATTACK1, 31.0f},
      {"attack 2 in front", ENEMY_KIND_DEATH, AI_TRY_ATTACK2, -0.7f, 1.0f, ENEMY_ATTACK2, 41.0f},
      {"attack 3 in front", ENEMY_KIND_DEVIL, AI_TRY_ATTACK3, 0.0f, 3.0f, ENEMY_ATTACK3, 51.0f},
      {"too far to the side", ENEMY_KIND_ZONBI, AI_TRY_ATTACK1, 0.9f, 1.0f, ENEMY_WALK, 1.0f},
      {"behind", ENEMY_KIND_DEMON, AI_TRY_ATTACK2, 0.3f, -1.0f, ENEMY_WALK, 1.0f},
      {"satan's attack 3 from anywhere", ENEMY_KIND_SATAN, AI_TRY_ATTACK3, 2.0f, -2.0f, ENEMY_ATTACK3, 51.0f},
      {"satan's attack 1 needs the front", ENEMY_KIND_SATAN, AI_TRY_ATTACK1, 2.0f, -2.0f, ENEMY_WALK, 1.0f},
  };
  for (const AttemptCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EnemySlot& enemy = Place(0, c.kind, 0.0f);
    enemy.frame->SetOrientation(g_sceneFrame, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    enemy.frame->SetPosition(g_sceneFrame, 8.0f - c.side, 0.0f, 8.0f + c.ahead);
    enemy.animTime = 1.0f;
    enemy.aiTimer = 37;
    const float yaw = Yaw(enemy.frame);
    g_enemyAiActions[c.action](0);
    g_sceneFrame->Move(1.0f);
    EXPECT_EQ(enemy.state, c.state);
    EXPECT_EQ(enemy.animTime, c.time);
    EXPECT_EQ(enemy.aiTimer, 0);
    // A failed attempt turns toward the player instead.
    if (c.state == ENEMY_WALK) {
      EXPECT_NE(Yaw(enemy.frame), yaw);
    }
  }
}

TEST_F(EnemyAiTest, TheSpinStopsOutsideStandAndWalkButRunsOnThroughHitStop) {
  EnemySlot& enemy = Place(0, ENEMY_KIND_DEATH, 3.0f);
  enemy.frame->SetOrientation(g_sceneFrame, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  EnemyTurnToPlayer(0);
  const float yaw0 = Yaw(enemy.frame);
  g_sceneFrame->Move(1.0f);
  const float yaw1 = Yaw(enemy.frame);
  // Hit-stop: no handler and no AI run, the scene still moves.
  g_sceneFrame->Move(1.0f);
  const float yaw2 = Yaw(enemy.frame);
  EXPECT_GT(std::fabs(yaw1 - yaw0), 0.1f);
  EXPECT_NEAR(yaw2 - yaw1, yaw1 - yaw0, 1e-3f);
  // Attacking: the AI stops the spin and decides nothing.
  enemy.state = ENEMY_ATTACK1;
  g_enemyAction[0] = AI_APPROACH;
  const D3DVECTOR before = PositionOf(enemy.frame, g_sceneFrame);
  ThinkEnemy(0);
  g_sceneFrame->Move(1.0f);
  EXPECT_NEAR(Yaw(enemy.frame), yaw2, 1e-4f);
  EXPECT_TRUE(Near(PositionOf(enemy.frame, g_sceneFrame), before));
}

TEST_F(EnemyAiTest, OnThePlayersSpotEveryActionKeepsAFiniteFacing) {
  for (int action = 0; action < 11; ++action) {
    SCOPED_TRACE("action " + std::to_string(action));
    EnemySlot& enemy = Place(0, ENEMY_KIND_DEVIL, 0.0f);
    const float yaw = Yaw(enemy.frame);
    g_enemyAiActions[action](0);
    g_sceneFrame->Move(1.0f);
    const D3DVECTOR dir = DirectionOf(enemy.frame, g_sceneFrame);
    EXPECT_TRUE(std::isfinite(dir.x) && std::isfinite(dir.y) && std::isfinite(dir.z));
    if (action <= AI_ARC_MINUS || action >= AI_TRY_ATTACK1) {
      EXPECT_NEAR(Yaw(enemy.frame), yaw, 1e-4f);
    }
  }
}

TEST_F(EnemyAiTest, PlayerTwoSteersTheEnemyByTheCameraRigAndWalksIt) {
  struct SteerCase {
    const char* name;
    uint16_t bits;
    float x, z;  // the enemy's +z in the rig's axes; 0, 0 keeps the facing
  };
  const SteerCase kCases[] = {
      {"up", INPUT_UP, 0, -1},
      {"down", INPUT_DOWN, 0, 1},
      {"left", INPUT_LEFT, 1, 0},
      {"left up", INPUT_LEFT | INPUT_UP, 1, -1},
      {"left down", INPUT_LEFT | INPUT_DOWN, 1, 1},
      {"right", INPUT_RIGHT | INPUT_ATTACK_A, -1, 0},
      {"right up", INPUT_RIGHT | INPUT_UP, -1, -1},
      {"right down", INPUT_RIGHT | INPUT_DOWN, -1, 1},
      {"up and down together", INPUT_UP | INPUT_DOWN, 0, 0},
      {"left and right together", INPUT_LEFT | INPUT_RIGHT | INPUT_UP, 0, 0},
  };
  // The rig looks along the scene's +x, so rig and scene axes differ.
  g_cameraRig->SetOrientation(g_sceneFrame, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
  g_twoPlayer = 1;
  g_p2EnemySlot = 2;
  for (const SteerCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EnemySlot& enemy = Place(2, ENEMY_KIND_DEATH, 3.0f);
    enemy.frame->SetOrientation(g_cameraRig, 0.6f, 0.0f, 0.8f, 0.0f, 1.0f, 0.0f);
    g_input.p2 = c.bits;
    const D3DVECTOR before = PositionOf(enemy.frame, g_sceneFrame);
    EXPECT_EQ(SteerEnemyByPlayer2(2), 1);
    D3DVECTOR expected = {0.6f, 0.0f, 0.8f};
    if (c.x != 0 || c.z != 0) {
      const float n = std::hypot(c.x, c.z);
      expected = {c.x / n, 0.0f, c.z / n};
    }
    const D3DVECTOR dir = DirectionOf(enemy.frame, g_cameraRig);
    EXPECT_TRUE(Near(dir, expected));
    // One step forward, along its front (-z).
    const D3DVECTOR after = PositionOf(enemy.frame, g_sceneFrame);
    const D3DVECTOR front = DirectionOf(enemy.frame, g_sceneFrame);
    EXPECT_TRUE(Near({after.x - before.x, 0.0f, after.z - before.z},
                     {-front.x * enemy.speed, 0.0f, -front.z * enemy.speed}, 1e-5f));
  }
}

TEST_F(EnemyAiTest, PlayerTwoSteersNothingWithoutADirectionOrOutsideStandAndWalk) {
  g_twoPlayer = 1;
  g_p2EnemySlot = 0;
  struct IdleCase {
    const char* name;
    uint16_t bits;
    int state;
  };
  const IdleCase kCases[] = {
      {"no direction held", INPUT_ATTACK_A | INPUT_ITEM, ENEMY_WALK},
      {"hurt", INPUT_UP, ENEMY_HURT},
      {"attacking", INPUT_LEFT, ENEMY_ATTACK2},
  };
  for (const IdleCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EnemySlot& enemy = Place(0, ENEMY_KIND_ZONBI, 3.0f);
    enemy.state = c.state;
    g_input.p2 = c.bits;
    const D3DVECTOR before = PositionOf(enemy.frame, g_sceneFrame);
    const D3DVECTOR dir = DirectionOf(enemy.frame, g_sceneFrame);
    SteerEnemyByPlayer2(0);
    EXPECT_TRUE(Near(PositionOf(enemy.frame, g_sceneFrame), before));
    EXPECT_TRUE(Near(DirectionOf(enemy.frame, g_sceneFrame), dir));
  }
}

}  // namespace
