// Stage effects: magic circle, water zone, fog. Defined in battle/effects/stage_effects.cpp.
#pragma once

#include "shared/platform_types.h"

void UpdateMagicCircleEffect();
void UpdateWaterZoneEffect();
void UpdateFogEffect();
