// The explosion spell. Defined in battle/effects/explosion.cpp.
#pragma once

#include "shared/platform_types.h"

// Advances record FX_EXPLOSION by one tick: 1 starts it on the player's spot,
// 100 parks it.
void UpdateExplosionEffect();

// The reach of the strike taken at counter value `ticks` (every tenth tick,
// wider in the middle of the blast); 0 when there is no strike.
float ExplosionStrikeReach(int ticks);

extern int g_explosionTicks;
// Particles 0..4 run 0 to 0.5 by 0.04, rings 5..14 0 to 1.0 by 0.02; 0 is free.
extern float g_explosionPartTimers[15];
// Per particle: control points P0..P3 and the current place P4, in the root's axes.
extern D3DVECTOR g_explosionPaths[5][5];

// Program start: no explosion running.
void ResetExplosion();
