// Per-character effects: the impact ring on the ground, the guard ring that
// spins around a character that cannot be hit, and the hit flash. One record
// of each per row (0 the player, 1..3 enemy slots 0..2); called by
// UpdateEffects while the record's state is not 0. Defined in
// battle/effects/character_effects.cpp.
#pragma once

#include "shared/platform_types.h"

// Guard ring phases after the start (FX_STATE_START): GUARD_RING_FADE is the
// request to fade out, which the battle makes when a character's guard ends.
enum GuardRingPhase { GUARD_RING_SHOWN = 2, GUARD_RING_FADE = 3, GUARD_RING_FADING = 4 };
enum HitFlashPhase { HIT_FLASH_GROWING = 2 };

// Growth of the impact rings, shared by the four rows (0 at program start).
extern float g_impactRingTimer;
// Spin of the guard rings in degrees, shared by the four rows.
extern int g_guardRingAngle;
// Growth of the hit flashes, shared by the four rows (0.5 at program start).
extern float g_hitFlashScale;
// Fade-out progress of each row's guard ring.
extern float g_guardRingFade[4];

void UpdateImpactRing(int row);
void UpdateGuardRing(int row);
void UpdateHitFlash(int row);

// Program start: the impact ring, guard rings and hit flash as the program
// loads them.
void ResetCharacterEffects();
