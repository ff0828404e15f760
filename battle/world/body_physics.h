// Bodies on the ground mesh: height, walls, push-apart and falling. Defined in battle/world/body_physics.cpp.
#pragma once

#include "shared/platform_types.h"

int UpdateBodies();
int GroundHeightAt(IDirect3DRMMeshBuilder2* ground, float x, float y, float z, float* height);
int PointInTriangleXZ(float x1, float z1, float x2, float z2, float x3, float z3, float px, float pz);

// The character rows' start values: no ground copy, at the origin, on the
// ground, radius 0.5.
void ResetCharacterRows();
// Releases each row's copy of the stage ground.
void ReleaseCharacterGrounds();
