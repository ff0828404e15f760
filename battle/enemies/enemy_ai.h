// The enemies' table-driven AI and the second player's steering. Defined in
// battle/enemies/enemy_ai.cpp, the decision table in enemy_ai_data.cpp.
#pragma once

#include "shared/platform_types.h"

// Index of g_enemyAiActions.
enum AiAction {
  AI_TURN_TO_PLAYER = 0,
  AI_APPROACH = 1,
  AI_BACK_OFF = 2,
  AI_ARC_PLUS = 3,
  AI_ARC_MINUS = 4,
  AI_CIRCLE_PLUS = 5,
  AI_CIRCLE_MINUS = 6,
  AI_TRY_ATTACK1 = 7,
  AI_TRY_ATTACK2 = 8,
  AI_TRY_ATTACK3 = 9,
  AI_GUARD = 10,
};

// What a decision sees of the player.
enum AiDistanceClass {
  AI_DIST_RETHINK = 0,  // right after a hit, or standing on the player
  AI_DIST_FAR = 1,      // more than 5 away
  AI_DIST_MID = 2,
  AI_DIST_NEAR = 3,     // less than 2 away
  AI_DIST_PLAYER_CHARGING = 4,  // the player holds an attack button
};

typedef void (*EnemyAiAction)(int slot);

// EnemyTurnToPlayer .. EnemyGuard, indexed by AiAction.
extern EnemyAiAction const g_enemyAiActions[11];
// The AiAction by difficulty, EnemyKind, AiDistanceClass and rand() % 20.
extern int const g_enemyAiTable[3][5][5][20];
// Per slot: 1 forces the next decision at once, with AI_DIST_RETHINK.
extern int g_enemyRethink[3];
// Per slot: the AiAction in force until the next decision.
extern int g_enemyAction[3];

// Program start: the AI's memory of each slot as the program loads it. A new
// game does not call this: its enemies go on with their slot's last action
// and rethink flag.
void ResetEnemyAiMemory();

int ThinkEnemy(int slot);
int SteerEnemyByPlayer2(int slot);

void EnemyTurnToPlayer(int slot);
void EnemyApproach(int slot);
void EnemyBackOff(int slot);
void EnemyArcPlus(int slot);
void EnemyArcMinus(int slot);
void EnemyCirclePlus(int slot);
void EnemyCircleMinus(int slot);
void EnemyTryAttack1(int slot);
void EnemyTryAttack2(int slot);
void EnemyTryAttack3(int slot);
void EnemyGuard(int slot);
