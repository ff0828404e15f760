// Stage effects: magic circle, water zone, fog. Defined in battle/effects/stage_effects.cpp.
#pragma once

#include "shared/platform_types.h"

// Record FX_MAGIC_CIRCLE over treasure slot 0: 1 shows it, 3 fades it out, 100 stops it.
void UpdateMagicCircleEffect();
// Record FX_WATER_ZONE: 1 lays the current stage's water, 100 stops it.
void UpdateWaterZoneEffect();
// Record FX_FOG before the camera: 1 runs it, 100 stops it.
void UpdateFogEffect();

// Magic circle states between its start (1) and its stop (100).
enum MagicCircleState {
  MAGIC_CIRCLE_SHOWN = 2,
  MAGIC_CIRCLE_FADE = 3,  // written by the pick-up of the treasure
  MAGIC_CIRCLE_FADING = 4,
};

extern float g_magicCirclePulse;  // the swing of the shown circle, then the fade's progress
extern int g_magicCircleFalling;
extern float g_waterZoneGlow;
extern int g_waterZoneFalling;
extern float g_waterZoneScroll;  // the drift of the water texture, 0..1
extern float g_fogGlow;
extern int g_fogFalling;

// Program start: the magic circle, water zone and fog at their first glow.
void ResetStageEffects();
