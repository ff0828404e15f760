// Per-character effects: impact ring, guard ring, hit flash. Defined in battle/effects/character_effects.cpp.
#pragma once

#include "shared/platform_types.h"

void UpdateImpactRing(int row);
void UpdateGuardRing(int row);
void UpdateHitFlash(int row);
