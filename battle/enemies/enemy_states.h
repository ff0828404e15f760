// The enemies' eight states. Defined in battle/enemies/enemy_states.cpp.
#pragma once

#include "shared/platform_types.h"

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
