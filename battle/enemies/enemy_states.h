// The enemies' eight states. Defined in battle/enemies/enemy_states.cpp.
#pragma once

#include "shared/platform_types.h"

// How long an enemy reels from a blow, on its animation clock. A flinch
// climbs to its top and back down; a long reaction or a knock-down plays on
// to its end; a stagger loops 16..18 for its count of ticks, then plays on.
constexpr float kFlinchStep = 0.09f;
constexpr float kFlinchTop = 22.0f;
constexpr float kFlinchEnd = 20.0f;
constexpr float kReactionStep = 0.1f;   // a long reaction's, and a knock-down's once it lies
constexpr float kReactionEnd = 30.0f;
constexpr float kStaggerStep = 0.05f;
constexpr int kStaggerTicks = 200;
constexpr float kStaggerEnd = 19.0f;

// Per slot: ticks lying after a defeat, and ticks of the current stagger.
extern int g_enemyDownTicks[3];
extern int g_enemyStaggerTicks[3];

// Program start: both counters at 0.
void ResetEnemyStateCounters();

int UpdateEnemyStand(int slot);
int UpdateEnemyWalk(int slot);
int UpdateEnemyVanish(int slot);
int UpdateEnemyHurt(int slot);
int UpdateEnemyStagger(int slot);
int UpdateEnemyAttack1(int slot);
int UpdateEnemyAttack2(int slot);
int UpdateEnemyAttack3(int slot);
