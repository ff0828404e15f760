// The enemies' attack effects: boss flame, fireballs, bombs, cone blast. Defined in battle/effects/enemy_attack_effects.cpp.
#pragma once

#include "shared/platform_types.h"

void UpdateBossFlameEffect();
void UpdateFireballEffect();
void UpdateConeBlastEffect();
void UpdateBombEffect(int row);
