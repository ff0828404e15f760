// The enemies' eight states. Defined in battle/enemies/enemy_states.cpp.
#pragma once

#include "shared/platform_types.h"

int UpdateEnemyStand(int slot);
int UpdateEnemyWalk(int slot);
int UpdateEnemyVanish(int slot);
int UpdateEnemyHurt(int slot);
int UpdateEnemyStagger(int slot);
int UpdateEnemyAttack1(int slot);
int UpdateEnemyAttack2(int slot);
int UpdateEnemyAttack3(int slot);
