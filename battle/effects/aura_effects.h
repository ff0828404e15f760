// The player's aura effects: charge aura, wind, heal, sparkles. Defined in battle/effects/aura_effects.cpp.
#pragma once

#include "shared/platform_types.h"

void UpdateChargeAura();
void UpdateWindEffect();
void UpdateHealEffect();
void UpdateSparkleEffect();
