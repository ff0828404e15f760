// The ending's ten screen panels (record FX_ENDING_PANELS): quads showing the
// screen capture, built by the first ending of a run and kept for the later
// ones. The ending moves and colours them itself.
#include "battle/effects/effect_build_steps.h"
#include "battle/effects/effect_builders.h"
#include "platform/d3drm.h"
#include "shared/graphics_slots.h"
#include "shared/textures.h"

using namespace effect_build;

namespace {

constexpr int kPanelCount = 10;

int BuildEndingPanels() {
  constexpr int index = FX_ENDING_PANELS;
  if (!StartRecord(index, kPanelCount, g_sceneFrame)) return 0;
  for (int k = 0; k < kPanelCount; ++k) {
    if (!MakePart(index, k, MakeStrip(g_panel, TEX_SCREEN_CAPTURE), kDepthTest, kWhite)) return 0;
    if (PartFrame(index, k)->SetPosition(g_playerFrame, 0.0f, 100.0f, 0.0f) != 0) return 0;
  }
  return ParkRoot(index, g_playerFrame) ? 1 : 0;
}

}  // namespace

int CreateEndingPanels() { return Finish(BuildEndingPanels(), FX_ENDING_PANELS, g_playerFrame); }
