// The player's aura effects: the charge aura (and its burst), the wind rings,
// the heal spell and the sparkles. UpdateChargeAura runs on every tick, the
// others while their record's state is not 0. Defined in
// battle/effects/aura_effects.cpp.
#pragma once

#include "shared/platform_types.h"

// Charge aura: spin in degrees, the pulse's direction and size.
extern int g_chargeAuraAngle;
extern int g_chargeAuraShrinking;
extern float g_chargeAuraPulse;  // 1.0 at program start

// Wind: growth and spin in degrees (the spin is never reset).
extern float g_windTimer;
extern int g_windAngle;

// Heal: the column, the falling drop and the ground splash.
extern float g_healColumnTimer;
extern float g_healDropTimer;
extern float g_healSplashTimer;

// Sparkle: flight time, whether the root stays on the player model, and per
// particle the control points P0..P3 of its path and its place P4.
extern float g_sparkleTimer;
extern int g_sparkleFollowsPlayer;
extern D3DVECTOR g_sparklePaths[20][5];

void UpdateChargeAura();
void UpdateWindEffect();
void UpdateHealEffect();
void UpdateSparkleEffect();

// Program start: every aura, wind, heal and sparkle value as the program
// loads it.
void ResetAuraEffects();
