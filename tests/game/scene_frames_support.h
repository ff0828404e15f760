// The battle's frame tree for test fixtures, built by the game's own frame
// step on g_d3drm, and its release.
#pragma once

#include <gtest/gtest.h>

#include "media/scene_setup.h"
#include "platform/d3drm.h"
#include "shared/graphics_slots.h"
#include "shared/release_slot.h"

namespace game_test {

// Retained Mode's second interface in g_d3drm, as the game keeps it.
inline ::testing::AssertionResult CreateRetainedMode() {
  IDirect3DRM* rm = nullptr;
  if (Direct3DRMCreate(&rm) != 0 || !rm) return ::testing::AssertionFailure() << "no Retained Mode";
  const HRESULT asked = rm->QueryInterface(IID_IDirect3DRM2, reinterpret_cast<void**>(&g_d3drm));
  rm->Release();
  if (asked != 0) return ::testing::AssertionFailure() << "no IDirect3DRM2";
  return ::testing::AssertionSuccess();
}

// The root; the world and the camera rig under it; the player (at the origin,
// facing +z), the map and the look target under the world; the camera under
// the rig and the light frame under the camera.
inline ::testing::AssertionResult BuildSceneFrames() {
  if (CreateSceneFrameTree() == 1) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the scene's frame tree was not built";
}

// Drops the tree's frames in the order the graphics release does.
inline void ReleaseSceneFrames() {
  IDirect3DRMFrame** frames[] = {&g_cameraFrame, &g_cameraRig,  &g_lookTarget, &g_playerFrame,
                                 &g_mapFrame,    &g_lightFrame, &g_worldFrame, &g_sceneFrame};
  for (IDirect3DRMFrame** frame : frames) ReleaseSlot(*frame);
}

}  // namespace game_test
