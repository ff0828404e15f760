// The three fixed content lists loaded at start-up: effect textures, battle
// HUD images with their rectangles, and sound effects. Each stops at its first
// failure. Defined in battle/startup_content.cpp.
#pragma once

#include "shared/battle_images.h"
#include "shared/sounds.h"
#include "shared/textures.h"

// Loads the 20 effect textures into g_effectTextures 0..19; 1 on success, else 0.
int LoadEffectTextures();

// Loads the 13 HUD images into g_battleImages with their fixed rectangles;
// 1 on success, else 0 after a box with the failing image's number.
int LoadBattleImages();

// Loads the 24 sound effects into g_soundBuffers; 1 on success, else 0.
int LoadSoundEffects();

// The HUD images' start value: no surface loaded.
void ResetBattleImages();
// Releases the HUD images' surfaces.
void ReleaseBattleImages();
// Releases the effect textures (the ending's capture in slot 20 too).
void ReleaseEffectTextures();
