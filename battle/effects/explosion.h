// The explosion spell. Defined in battle/effects/explosion.cpp.
#pragma once

#include "shared/platform_types.h"

void UpdateExplosionEffect();
