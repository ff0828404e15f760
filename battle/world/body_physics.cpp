// Bodies on the ground mesh: height, walls, push-apart and falling.
// Not built yet: every routine is an empty placeholder.
#include "battle/world/body_physics.h"

int UpdateBodies() { return 1; }
int GroundHeightAt(IDirect3DRMMeshBuilder2* ground, float x, float y, float z, float* height) { return 0; }
int PointInTriangleXZ(float x1, float z1, float x2, float z2, float x3, float z3, float px, float pz) { return 0; }
