// The graphics objects of the whole run: created at start-up, used directly
// by every subsystem, released and cleared only by ReleaseGraphics.
#pragma once

#include <cstdint>

#include "shared/platform_types.h"

// The main window; scenes post their quit message to it.
extern HWND g_hwnd;

extern IDirectDraw* g_ddraw;
extern IDirectDrawSurface* g_primarySurface;
extern IDirectDrawSurface* g_backBuffer;  // the surface attached to the primary
extern IDirectDrawSurface* g_zBuffer;     // stays null when its creation fails

extern IDirect3D2* g_d3d;
extern IDirect3DDevice2* g_d3dDevice;  // Immediate Mode, on the back buffer
extern IDirect3DRM2* g_d3drm;
extern IDirect3DRMDevice2* g_rmDevice;

// The scene frames. g_sceneFrame is the root; g_worldFrame, g_cameraRig under
// it; g_playerFrame, g_mapFrame, g_lookTarget under the world; g_cameraFrame
// under the rig; g_lightFrame under the camera.
extern IDirect3DRMFrame* g_sceneFrame;
extern IDirect3DRMFrame* g_worldFrame;
extern IDirect3DRMFrame* g_playerFrame;
extern IDirect3DRMFrame* g_mapFrame;
extern IDirect3DRMFrame* g_lookTarget;
extern IDirect3DRMFrame* g_cameraRig;
extern IDirect3DRMFrame* g_cameraFrame;
extern IDirect3DRMFrame* g_lightFrame;

extern IDirect3DRMViewport* g_viewport;
extern IDirect3DRMLight* g_ambientLight;      // on the scene root
extern IDirect3DRMLight* g_directionalLight;  // on the light frame

// The drawn stage map, the only visual of g_mapFrame; refilled by the stage
// mesh loader, released here at shut-down.
extern IDirect3DRMMeshBuilder* g_mapMesh;

// What the device enumeration found.
struct DeviceChoice {
  int found;         // 1: a hardware device was enumerated
  int zBufferDepth;  // 16 by default, else 24 or 32 as the hardware allows
  GUID hardwareGuid; // valid when found is 1
};
extern DeviceChoice g_deviceChoice;

// The display format's channels, index 0 red, 1 green, 2 blue, read from the
// primary surface at start-up; every 16-bit pixel routine uses it.
struct PixelFormat16 {
  int shift[3];       // position of the channel's lowest bit
  int bits[3];        // the channel's width
  uint32_t mask[3];   // the channel's mask as the surface reports it
};
extern PixelFormat16 g_pixelFormat;

// 1 at program start; cleared when a channel's shift or width runs past 16.
extern int g_pixelFormatValid;
