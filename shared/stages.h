// The stage in play, its meshes and its exits.
#pragma once

#include "shared/platform_types.h"

enum StageId {
  STAGE_FINAL = 22,     // beating an enemy here starts the ending
  STAGE_PRACTICE = 24,
  STAGE_COUNT = 25,
};

extern int g_stageIndex;  // 0..24
enum StageClear {
  STAGE_FIGHTING = 0,
  STAGE_ENEMIES_DOWN = 1,  // the tick found every slot empty; the exits open next
  STAGE_EXITS_OPEN = 2,
};
extern int g_stageClear;  // StageClear

// The minimap before the camera, created by the first stage load and kept.
extern IDirect3DRMFrame* g_minimapFrame;
extern IDirect3DRMMeshBuilder* g_minimapMesh;
// The ground under the camera; never drawn.
extern IDirect3DRMMeshBuilder2* g_cameraGroundMesh;

// The exit arrows under g_playerFrame: 0 up, 1 left, 2 right.
extern IDirect3DRMFrame* g_exitArrowFrames[3];
extern IDirect3DRMMeshBuilder* g_exitArrowMeshes[3];

// Mesh files per stage, fixed-width rows with their terminating zero.
// Defined with the stage meshes.
extern const char STAGE_MAP_FILES[25][14];
extern const char STAGE_MINIMAP_FILES[25][14];
extern const char STAGE_GROUND_FILES[25][14];  // also read by the enemy spawner
extern const char STAGE_CAMERA_GROUND_FILES[25][15];
