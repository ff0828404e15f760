// Pixel-by-pixel effects on 16-bit pictures in the display's format: the
// title's sparkles, cross-fades and wave distortion on the 320x240 canvas, and
// the additive blend of the battle's exit sign.
// Defined in media/canvas_effects.cpp.
#pragma once

#include <cstdint>

#include "shared/battle_images.h"
#include "shared/pictures.h"

// sin(i degrees) x 65536 for whole degrees 0..359; read by the wave distortion.
extern const int32_t SINE_TABLE[360];

// Sideways amplitude of the wave distortion, 0..80.
extern int g_waveAmplitude;

// Phase of the wave distortion in degrees, 0..356 in steps of 4.
extern int g_wavePhase;

// The wave as at program start: flat, at phase 0.
void ResetWaveDistortion();

// Copies the back buffer's rectangle into `work` and adds `overlay` onto it
// channel by channel (black leaves a pixel, pure white inverts it); always 1.
int AddBlendRect(BattleImage* work, BattleImage* overlay, int x, int y, int width, int height);

// Draws picture `picture` onto the canvas with the 8x8 sparkle of record
// `sprite` added at every sparkle position; always 1.
int DrawTitleShine(int picture, int sprite);

// Moves the canvas one step from `source` toward `target`, `speed` units per
// call; 1 while the fade runs, 0 on the call that finishes it.
int CrossFadePicture(int target, int source, int speed);

// Abandons an open cross-fade run, so that the next CrossFadePicture call
// starts a new one from its source (for a screen left in the middle of a fade).
void CancelCrossFade();

// Draws `picture` onto the canvas with every line shifted by a growing sine
// wave; -1 resets the wave; always 1.
int DrawWaveDistortion(int picture);

// The smallest of three values (unsigned comparison).
uint32_t MinOf3(uint32_t a, uint32_t b, uint32_t c);
