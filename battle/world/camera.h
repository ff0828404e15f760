// The camera rig that follows the player. Defined in battle/world/camera.cpp.
#pragma once

#include "shared/platform_types.h"

void UpdateCamera();
