// The enemies' table-driven AI and the second player's steering. A decision
// is taken at most every 101 ticks; the chosen action runs on every tick in
// between. Turns are spins set on the enemy frame, applied once per tick by
// the scene root's Move(1.0).
#include "battle/enemies/enemy_ai.h"

#include <cmath>
#include <cstdlib>

#include "battle/world/angles.h"
#include "battle/world/characters.h"
#include "media/sound.h"
#include "platform/d3drm.h"
#include "shared/effects.h"
#include "shared/enemies.h"
#include "shared/graphics_slots.h"
#include "shared/input_state.h"
#include "shared/options.h"
#include "shared/player.h"

EnemyAiAction const g_enemyAiActions[11] = {
    EnemyTurnToPlayer, EnemyApproach,   EnemyBackOff,    EnemyArcPlus,    EnemyArcMinus, EnemyCirclePlus,
    EnemyCircleMinus,  EnemyTryAttack1, EnemyTryAttack2, EnemyTryAttack3, EnemyGuard,
};
int g_enemyRethink[3];
int g_enemyAction[3];

namespace {

// A decision is taken when the timer is 0; it wraps after this.
constexpr int kDecisionTimerLast = 100;
constexpr float kFarDistance = 5.0f;
constexpr float kNearDistance = 2.0f;
constexpr int kGuardTicks = 50;
// An attack starts when the player is in front and within this sideways.
constexpr float kAttackSideReach = 0.8f;

// Sets this tick's spin about the enemy's own y axis, in degrees per tick.
void Turn(EnemySlot& enemy, float degrees) {
  enemy.frame->SetRotation(enemy.frame, 0.0f, 1.0f, 0.0f, static_cast<float>(degrees * kRadiansPerDegree));
}

void Step(EnemySlot& enemy, float dz) { enemy.frame->SetPosition(enemy.frame, 0.0f, 0.0f, dz); }

// The player model in the enemy's axes: x sideways, z along the enemy's
// axis, negative in front.
D3DVECTOR PlayerSeenBy(const EnemySlot& enemy) {
  D3DVECTOR p{0.0f, 0.0f, 0.0f};
  g_playerModelFrame->GetPosition(enemy.frame, &p);
  return p;
}

void TryAttack(int slot, int state, float startTime) {
  EnemySlot& enemy = g_enemySlots[slot];
  const D3DVECTOR p = PlayerSeenBy(enemy);
  const bool inFront = p.z < 0.0f && -kAttackSideReach < p.x && p.x < kAttackSideReach;
  const bool anywhere = state == ENEMY_ATTACK3 && enemy.kind == ENEMY_KIND_SATAN;
  if (inFront || anywhere) {
    enemy.state = state;
    enemy.animTime = startTime;
  } else {
    Turn(enemy, -2.0f * p.x);
  }
  enemy.aiTimer = 0;
}

bool StandingOrWalking(const EnemySlot& enemy) { return enemy.state == ENEMY_STAND || enemy.state == ENEMY_WALK; }

}  // namespace

void EnemyTurnToPlayer(int slot) {
  EnemySlot& enemy = g_enemySlots[slot];
  Turn(enemy, -2.0f * PlayerSeenBy(enemy).x);
}

void EnemyApproach(int slot) {
  EnemySlot& enemy = g_enemySlots[slot];
  Turn(enemy, -2.0f * PlayerSeenBy(enemy).x);
  Step(enemy, -enemy.speed);
}

void EnemyBackOff(int slot) {
  EnemySlot& enemy = g_enemySlots[slot];
  Turn(enemy, -1.0f * PlayerSeenBy(enemy).x);
  Step(enemy, enemy.speed);
}

void EnemyArcPlus(int slot) {
  EnemySlot& enemy = g_enemySlots[slot];
  Turn(enemy, PlayerSeenBy(enemy).z);
  Step(enemy, -enemy.speed);
}

void EnemyArcMinus(int slot) {
  EnemySlot& enemy = g_enemySlots[slot];
  Turn(enemy, -1.0f * PlayerSeenBy(enemy).z);
  Step(enemy, -enemy.speed);
}

void EnemyCirclePlus(int slot) {
  EnemySlot& enemy = g_enemySlots[slot];
  Turn(enemy, 0.5f);
  Step(enemy, -enemy.speed);
}

void EnemyCircleMinus(int slot) {
  EnemySlot& enemy = g_enemySlots[slot];
  Turn(enemy, -0.5f);
  Step(enemy, -enemy.speed);
}

void EnemyTryAttack1(int slot) { TryAttack(slot, ENEMY_ATTACK1, 31.0f); }
void EnemyTryAttack2(int slot) { TryAttack(slot, ENEMY_ATTACK2, 41.0f); }
void EnemyTryAttack3(int slot) { TryAttack(slot, ENEMY_ATTACK3, 51.0f); }

void EnemyGuard(int slot) {
  EnemySlot& enemy = g_enemySlots[slot];
  g_effects[FX_GUARD_RING + 1 + slot].state = FX_STATE_START;
  enemy.guardTicks = kGuardTicks;
  enemy.aiTimer = 0;
}

int ThinkEnemy(int slot) {
  EnemySlot& enemy = g_enemySlots[slot];
  enemy.frame->SetRotation(enemy.frame, 0.0f, 1.0f, 0.0f, 0.0f);
  if (enemy.hitLock) g_enemyRethink[slot] = 1;
  if (!StandingOrWalking(enemy)) return 1;

  CharacterRow& player = g_characterRows[0];
  CharacterRow& self = g_characterRows[1 + slot];
  g_playerFrame->GetPosition(g_sceneFrame, &player.position);
  enemy.frame->GetPosition(g_sceneFrame, &self.position);

  float distance = 0.0f;
  if (g_enemyRethink[slot] == 1) {
    enemy.aiTimer = 0;
    g_enemyRethink[slot] = 0;
  } else {
    const float dx = player.position.x - self.position.x;
    const float dz = player.position.z - self.position.z;
    distance = std::sqrt(dx * dx + dz * dz);
  }

  int distanceClass = AI_DIST_MID;
  if (distance == 0.0f) {
    distanceClass = AI_DIST_RETHINK;
  } else if (distance > kFarDistance) {
    distanceClass = AI_DIST_FAR;
  } else if (distance < kNearDistance) {
    distanceClass = AI_DIST_NEAR;
  }
  if (g_holdTicksB > 0 || g_holdTicksA > 0) distanceClass = AI_DIST_PLAYER_CHARGING;

  enemy.aiRoll = std::rand() % 20;
  if (enemy.aiTimer == 0) {
    if (enemy.kind == ENEMY_KIND_DEMON && enemy.aiRoll < 3) PlaySound(SOUND_BOSS);
    g_enemyAction[slot] = g_enemyAiTable[g_difficulty][enemy.kind][distanceClass][enemy.aiRoll];
  }
  if (++enemy.aiTimer > kDecisionTimerLast) enemy.aiTimer = 0;

  // Practice enemies only come closer and turn; they never attack or guard.
  if (g_practiceMode > 0)
    g_enemyAction[slot] =
        (distanceClass == AI_DIST_FAR || distanceClass == AI_DIST_MID) ? AI_APPROACH : AI_TURN_TO_PLAYER;

  g_enemyAiActions[g_enemyAction[slot]](slot);
  return 1;
}

int SteerEnemyByPlayer2(int slot) {
  EnemySlot& enemy = g_enemySlots[slot];
  const int directions = g_input.p2 & (INPUT_UP | INPUT_DOWN | INPUT_LEFT | INPUT_RIGHT);
  if (directions == 0 || !StandingOrWalking(enemy)) return 1;

  // The direction the enemy's +z takes in the camera rig's axes; its front
  // (-z) then points the way the stick is held.
  constexpr struct {
    int bits;
    float x, z;
  } kDirections[8] = {
      {INPUT_UP, 0.0f, -1.0f},
      {INPUT_DOWN, 0.0f, 1.0f},
      {INPUT_LEFT, 1.0f, 0.0f},
      {INPUT_LEFT | INPUT_UP, 1.0f, -1.0f},
      {INPUT_LEFT | INPUT_DOWN, 1.0f, 1.0f},
      {INPUT_RIGHT, -1.0f, 0.0f},
      {INPUT_RIGHT | INPUT_UP, -1.0f, -1.0f},
      {INPUT_RIGHT | INPUT_DOWN, -1.0f, 1.0f},
  };
  for (const auto& d : kDirections) {
    if (d.bits == directions) enemy.frame->SetOrientation(g_cameraRig, d.x, 0.0f, d.z, 0.0f, 1.0f, 0.0f);
  }
  Step(enemy, -enemy.speed);
  return 1;
}

void ResetEnemyAiMemory() {
  for (int s = 0; s < 3; ++s) g_enemyRethink[s] = g_enemyAction[s] = 0;
}
