// Enemy spawning: the model, its attack points and its statistics. Defined in battle/enemies/enemy_spawning.cpp.
#pragma once

#include "shared/platform_types.h"

int SpawnEnemy(int slot, int kind, float x, float y, float z);
void InitEnemySlot(int slot, int kind);
