// What the title holds of the battles before it: the four meshes of the last
// stage loaded, and in each enemy's character row its own copy of the ground
// of the stage where that row's enemy was last placed (a row keeps it until
// its next enemy, so a row first filled late in a run adds a mesh there for
// good). Two visits of the title that hold the same stages' meshes hold the
// same memory, and only those are compared.
#pragma once

#include <array>
#include <string>
#include <tuple>

#include "battle/world/characters.h"
#include "shared/enemies.h"
#include "shared/player.h"
#include "shared/scene.h"
#include "shared/stages.h"

namespace soak {

struct HeldContent {
  int stage = -1;                   // the last stage loaded; -1 before the first
  std::array<int, 3> rowStages{-1, -1, -1};  // the ground in enemy row 1..3; -1 while empty
  bool playerBuilt = false;         // built by the first game or practice, kept for the run
  bool endingBuilt = false;         // the ending's panels and capture, built by the first ending

  bool operator<(const HeldContent& o) const {
    return std::tie(stage, rowStages, playerBuilt, endingBuilt) <
           std::tie(o.stage, o.rowStages, o.playerBuilt, o.endingBuilt);
  }
  bool operator==(const HeldContent& o) const { return !(*this < o) && !(o < *this); }
  // How many of the things a run builds once and keeps it holds.
  int BuiltOnce() const {
    int n = playerBuilt + endingBuilt;
    for (int s : rowStages) n += s >= 0;
    return n;
  }
  std::string Name() const {
    std::string s = "stage " + std::to_string(stage) + ", rows";
    for (int r : rowStages) s += r < 0 ? std::string(" -") : " " + std::to_string(r);
    if (endingBuilt) s += ", ending built";
    return s;
  }
};

// Noted once per idle pass. An enemy slot holds a frame from its placing to
// the next stage change, and a placing loads its row's ground of the stage
// being played, so a slot seen with a frame tells its row's ground.
class ContentWatch {
 public:
  void Note(int endings) {
    if (g_playerLoaded) held_.playerBuilt = true;
    if (endings > 0) held_.endingBuilt = true;
    if (g_sceneIndex != SCENE_BATTLE) return;
    held_.stage = g_stageIndex;
    for (int k = 0; k < 3; ++k)
      if (g_enemySlots[k].frame && g_characterRows[1 + k].groundMesh) held_.rowStages[k] = g_stageIndex;
  }
  const HeldContent& held() const { return held_; }

 private:
  HeldContent held_;
};

}  // namespace soak
