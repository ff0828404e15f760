// The enemies' table-driven AI and the second player's steering. Defined in battle/enemies/enemy_ai.cpp.
#pragma once

#include "shared/platform_types.h"

int ThinkEnemy(int slot);
int SteerEnemyByPlayer2(int slot);
