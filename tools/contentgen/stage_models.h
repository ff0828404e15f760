// The four meshes of every stage: drawn map, minimap, walkable ground, camera ground.
#pragma once

#include <string>
#include <vector>

#include "xfile_writer.h"

namespace contentgen {

constexpr int kStageCount = 25;
constexpr float kStageSize = 16.0f;
// Exit lanes lie beyond the edge, 2 units deep, over cells kLaneFrom..kLaneTo-1 of that edge.
constexpr int kLaneFrom = 5, kLaneTo = 11;
constexpr float kLaneDepth = 2.0f;

struct Exits {
  bool up = false, left = false, right = false;  // z > 16, x < 0, x > 16
};
// The arrows each stage shows when its exits open.
Exits StageExits(int stage);

// One walkable-ground file: its name, the terrain it is cut from and its exit lanes.
struct GroundFile {
  std::string path;
  int terrain;  // the stage whose hills it has
  Exits exits;
};
std::vector<GroundFile> GroundFiles();

// Height of a terrain's ground at (x, z) inside the square.
float TerrainHeight(int terrain, float x, float z);

// Behind each edge a player comes into a stage by lies a walled alcove, out of
// the player's reach and barred at its mouth: the camera stands there, behind
// the player, as the stage is entered, and follows the player in from there.
// It spans cells kAlcoveFrom..kAlcoveTo-1 of the edge, a little wider than the lanes.
constexpr int kAlcoveFrom = kLaneFrom - 1, kAlcoveTo = kLaneTo + 1;
constexpr float kAlcoveDepth = 8.5f;
struct Alcoves {
  bool nearSide = false, left = false, right = false;  // z < 0, x < 0, x > 16
};
// The alcoves of the map that `stage` (0..24) loads: stages 14 and 23 share
// one map and camera ground, 22 and 24 another.
Alcoves CameraAlcoves(int stage);
// Whether (x, z) lies on the floor the walls enclose: the square or an alcove.
bool InsideWalls(Alcoves alcoves, float x, float z);

Mesh WalkableGround(int terrain, Exits exits);
// What the camera may stand over: inside the walls with a margin, above the
// highest ground near each point by a clearance.
Mesh CameraGround(int terrain, Alcoves alcoves);
Mesh DrawnMap(int terrain, Exits gaps, Alcoves alcoves, int scheme);
Mesh Minimap(int terrain, Exits gaps, Alcoves alcoves, int scheme);

}  // namespace contentgen
