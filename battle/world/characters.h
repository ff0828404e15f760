// The bodies of the battle: row 0 the player, row 1 + s enemy slot s.
// Defined in battle/world/body_physics.cpp, which moves them.
#pragma once

#include "shared/platform_types.h"

struct CharacterRow {
  IDirect3DRMMeshBuilder2* groundMesh;  // this body's own copy of the stage's walkable ground
  D3DVECTOR position;      // scene coordinates, refreshed from the frame by UpdateBodies
  D3DVECTOR prevPosition;  // accepted at the end of the previous tick
  float fallTime;          // the player's falling arc, 0 on the ground (row 0 only)
  float groundY;           // ground height of the last successful ground test
  float radius;            // push-out and hit-test radius: 0.5, demon 0.9, satan 0.6
};

extern CharacterRow g_characterRows[4];

// The animation time at which every character's stand loop starts, where its
// states end and where a new stage puts it.
constexpr float kStandTime = 5.0f;
