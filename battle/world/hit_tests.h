// The two hit tests: the player's blows on enemies, and an enemy's blow on the player. Defined in battle/world/hit_tests.cpp.
#pragma once

#include "shared/platform_types.h"

int PlayerAttackHits(IDirect3DRMFrame* attackPoint, float reach, float power, int hitKind);
int EnemyAttackHitsPlayer(IDirect3DRMFrame* attackPoint, float reach, int slot);
