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

Mesh WalkableGround(int terrain, Exits exits);
Mesh CameraGround();
Mesh DrawnMap(int terrain, Exits gaps, int scheme);
Mesh Minimap(int terrain, Exits gaps, int scheme);

}  // namespace contentgen
