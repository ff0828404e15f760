// The fixed part of the Retained-Mode scene that lives for the whole run:
// render quality, the frame hierarchy every battle object hangs from, the
// viewport through the camera, and the two lights. Every creation is checked
// before its object is touched, so a failed one is never used.
#include "media/scene_setup.h"

#include "media/graphics.h"

namespace {

const D3DRMRENDERQUALITY SCENE_QUALITY = 137;  // Gouraud, lit, solid
const DWORD SCENE_RENDER_MODE = D3DRMRENDERMODE_BLENDEDTRANSPARENCY | D3DRMRENDERMODE_SORTEDTRANSPARENCY;

}  // namespace

// The order matters: the viewport needs g_cameraFrame, and the lights need g_sceneFrame and
// g_lightFrame, all filled by the frame step. A failed step skips the later ones.
int CreateScene() {
  if (!CreateSceneFrames() || !CreateSceneViewport() || !CreateSceneLights()) {
    ReleaseGraphicsAfterFailure();
    return 0;
  }
  return 1;
}

int SetRenderQuality(D3DRMRENDERQUALITY quality) {
  if (g_rmDevice == nullptr) return 0;
  if (g_rmDevice->SetQuality(quality) != 0) return 0;
  if (g_rmDevice->SetRenderMode(SCENE_RENDER_MODE) != 0) return 0;
  return 1;
}

int CreateSceneFrames() {
  if (g_d3drm == nullptr) return 0;
  if (!SetRenderQuality(SCENE_QUALITY)) return 0;
  return CreateSceneFrameTree();
}

// On failure the frames already made stay in their slots; CreateScene does the releasing.
int CreateSceneFrameTree() {
  if (g_d3drm == nullptr) return 0;
  if (g_d3drm->CreateFrame(NULL, &g_sceneFrame) != 0) return 0;
  g_sceneFrame->SetSceneBackground(0xFF000000);

  // Holds the addresses of the slots, not their values, because the parents don't exist yet when
  // the table is built.
  struct FrameSlot {
    IDirect3DRMFrame** parent;
    IDirect3DRMFrame** frame;
  };
  // A parent's row must come before its children's: g_cameraRig is filled by the fifth row, then
  // read as parent by the sixth.
  const FrameSlot frames[7] = {
      {&g_sceneFrame, &g_worldFrame},  {&g_worldFrame, &g_playerFrame}, {&g_worldFrame, &g_mapFrame},
      {&g_worldFrame, &g_lookTarget},  {&g_sceneFrame, &g_cameraRig},   {&g_cameraRig, &g_cameraFrame},
      {&g_cameraFrame, &g_lightFrame},
  };
  for (const FrameSlot& slot : frames)
    if (g_d3drm->CreateFrame(*slot.parent, slot.frame) != 0) return 0;

  if (g_playerFrame->SetPosition(g_sceneFrame, 0.0f, 0.0f, 0.0f) != 0) return 0;
  // The first three numbers are the forward direction, +z, and the last three the up direction,
  // +y.
  if (g_playerFrame->SetOrientation(g_sceneFrame, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f) != 0) return 0;
  return 1;
}

int CreateSceneViewport() {
  if (g_d3drm == nullptr || g_rmDevice == nullptr || g_cameraFrame == nullptr) {
    ReleaseGraphicsAfterFailure();
    return 0;
  }
  if (g_d3drm->CreateViewport(g_rmDevice, g_cameraFrame, 0, 0, g_rmDevice->GetWidth(),
                              g_rmDevice->GetHeight(), &g_viewport) != 0) {
    ReleaseGraphicsAfterFailure();
    return 0;
  }
  g_viewport->SetBack(30.0f);
  g_viewport->SetFront(1.0f);
  return 1;
}

// Releases nothing itself on failure, unlike CreateSceneViewport.
int CreateSceneLights() {
  if (g_d3drm == nullptr || g_sceneFrame == nullptr || g_lightFrame == nullptr) return 0;

  if (g_d3drm->CreateLightRGB(D3DRMLIGHT_AMBIENT, 0.3f, 0.3f, 0.3f, &g_ambientLight) != 0) return 0;
  g_sceneFrame->AddLight(g_ambientLight);

  // With the ambient 0.3, a surface facing this light gets 0.9 per channel, still below full; one
  // turned away keeps 0.3.
  if (g_d3drm->CreateLightRGB(D3DRMLIGHT_DIRECTIONAL, 0.6f, 0.6f, 0.6f, &g_directionalLight) != 0) return 0;
  g_lightFrame->AddLight(g_directionalLight);

  if (g_lightFrame->SetPosition(g_cameraFrame, 0.0f, 0.0f, 0.0f) != 0) return 0;
  // Relative to the camera, the light points forward and about 14 degrees to +x (0.2 against 0.8).
  // As a child of g_cameraFrame, it turns with the view.
  if (g_lightFrame->SetOrientation(g_cameraFrame, 0.2f, 0.0f, 0.8f, 0.0f, 1.0f, 0.0f) != 0) return 0;
  return 1;
}
