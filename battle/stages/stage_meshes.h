// The four meshes of a stage: drawn map, minimap, walkable ground, camera ground. Defined in battle/stages/stage_meshes.cpp.
#pragma once

#include "shared/platform_types.h"

// Replaces the four meshes by those of g_stageIndex; 1 when all are loaded
// and placed, 0 at the first failing step (no box: the callers show it).
int LoadStageMeshes();

// The stage's kept objects (minimap, camera ground, exit arrows): all empty.
void ResetStageMeshSlots();
// Releases the minimap, the camera ground and the exit arrows.
void ReleaseStageMeshes();
