// The fire and thunder spells. Defined in battle/effects/fire_thunder.cpp.
#pragma once

#include "shared/platform_types.h"

void UpdateFireEffect();
void UpdateThunderEffect();
