// The four meshes of a stage: drawn map, minimap, walkable ground, camera ground. Defined in battle/stages/stage_meshes.cpp.
#pragma once

#include "shared/platform_types.h"

int LoadStageMeshes();
