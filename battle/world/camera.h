// The camera rig that follows the player. Defined in battle/world/camera.cpp.
#pragma once

#include "shared/platform_types.h"

// Horizontal wrap offset of the battle background in pixels, 0..640; kept
// across game starts.
extern int g_backgroundScroll;
// Ground height under the camera from the last ground test that found ground.
extern float g_cameraGroundY;

// Program start: the background unscrolled and no camera ground found yet.
void ResetCamera();

void UpdateCamera();
