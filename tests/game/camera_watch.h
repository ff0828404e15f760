// Watches the camera rig over a battle, once per tick: the rig must stay on
// the floor the stage's walls enclose and well above the ground under it, or
// walls fill the screen, hide the player or the camera sinks into a hill.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/d3drm.h"
#include "shared/graphics_slots.h"
#include "shared/stages.h"
#include "stage_paths.h"
#include "stage_models.h"  // the content generator's walls and terrain

namespace gamerun {

class CameraWatch {
 public:
  static constexpr float kLeastClearance = 0.3f;

  int ticks = 0;
  int outside = 0;  // ticks with the rig beyond the walls
  int low = 0;      // ticks with the rig less than kLeastClearance above the ground
  std::string firstFault;

  void Sample() {
    if (!g_cameraRig || !g_sceneFrame) return;
    D3DVECTOR rig{};
    g_cameraRig->GetPosition(g_sceneFrame, &rig);
    ++ticks;
    const bool in = contentgen::InsideWalls(contentgen::CameraAlcoves(g_stageIndex), rig.x, rig.z);
    // Beyond the square the floor carries the edge's ground on outwards.
    const float ground = contentgen::TerrainHeight(StagePaths::TerrainOf(g_stageIndex), std::clamp(rig.x, 0.0f, 16.0f),
                                                   std::clamp(rig.z, 0.0f, 16.0f));
    const bool tooLow = rig.y < ground + kLeastClearance;
    outside += !in;
    low += tooLow;
    if ((!in || tooLow) && firstFault.empty()) {
      char text[160];
      std::snprintf(text, sizeof text, "stage %d: rig at (%.2f, %.2f, %.2f) over ground %.2f%s", g_stageIndex, rig.x,
                    rig.y, rig.z, ground, in ? "" : ", beyond the walls");
      firstFault = text;
    }
  }

  std::string Summary() const {
    char text[120];
    std::snprintf(text, sizeof text, "%d ticks: %d beyond the walls (%.2f%%), %d too low (%.2f%%)", ticks, outside,
                  100.0 * outside / std::max(ticks, 1), low, 100.0 * low / std::max(ticks, 1));
    return text;
  }
};

}  // namespace gamerun
