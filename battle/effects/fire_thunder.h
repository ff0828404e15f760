// The fire and thunder spells: the burning left-hand sword, and the thunder
// that charges up around the player and then strikes every enemy within
// reach. Defined in battle/effects/fire_thunder.cpp.
#pragma once

#include "shared/platform_types.h"

// Phases of the fire and thunder records after their start (FX_STATE_START).
enum FirePhase { FIRE_BURNING = 2 };
enum ThunderPhase { THUNDER_CHARGING = 1, THUNDER_CRACKLING = 2 };

// Fire: ticks of burning, and per flame particle its progress along its path,
// the control points P0..P3 (in the left hand's coordinates) and its place P4.
extern int g_fireTicks;
extern float g_fireProgress[20];
extern D3DVECTOR g_firePaths[20][5];

// Thunder: progress of the charge-up, and ticks of crackling.
extern float g_thunderTimer;
extern int g_thunderTicks;

// The blow the crackling thunder strikes with; PlayerAttackHits, or a stand-in
// that a test puts in its place.
using ThunderHitTest = int (*)(IDirect3DRMFrame* attackPoint, float reach, float power, int hitKind);
extern ThunderHitTest g_thunderHitTest;

void UpdateFireEffect();
void UpdateThunderEffect();

// Program start: no fire or thunder running, the thunder testing the
// player's attack hits.
void ResetFireThunder();
