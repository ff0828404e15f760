// The fixed Retained-Mode scene: render quality, frame hierarchy, viewport and
// the two lights (their slots are in "shared/graphics_slots.h").
// Defined in media/scene_setup.cpp.
#pragma once

#include "platform/d3drm.h"
#include "shared/graphics_slots.h"

// Builds the frames, then the viewport, then the lights; at the first failure
// runs ReleaseGraphics and returns 0, else 1.
int CreateScene();

// Sets the render quality and creates the frame hierarchy under the scene
// root, the player frame at the origin facing +z; 1 on success, else 0.
int CreateSceneFrames();

// The frame step of CreateSceneFrames alone: needs only g_d3drm, so tests
// without a device build the same tree.
int CreateSceneFrameTree();

// SetQuality(quality) then blended and sorted transparency on the
// Retained-Mode device; 1 on success, else 0.
int SetRenderQuality(D3DRMRENDERQUALITY quality);

// Creates the full-screen viewport through the camera frame with front plane
// 1 and back plane 30; on failure runs ReleaseGraphics and returns 0, else 1.
int CreateSceneViewport();

// Creates the ambient light on the scene root and the directional light on the
// light frame beside the camera; 1 on success, else 0.
int CreateSceneLights();
