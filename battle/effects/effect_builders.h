// Builders of the effect records: root frame, part array, and per part a
// material, a frame and an effect strip from the shared vertex tables. Every
// builder leaves its effect parked and its state untouched; 1 built, 0 failed.
// Defined in battle/effects/effect_builders.cpp (the vertex tables in
// battle/effects/vertex_tables.cpp).
#pragma once

#include "battle/effects/vertex_tables.h"
#include "shared/effects.h"

// Builds records 0 to 27 and 30, stopping at the first builder that fails;
// 1 when all were built, else 0.
int CreateEffects();

// Builds record FX_CHARGE_AURA, the charge aura.
int CreateChargeAura();
// Builds record FX_HEAL, the heal spell.
int CreateHealEffect();
// Builds record FX_WIND, the wind.
int CreateWindEffect();
// Builds record FX_SPARKLE, the sparkles.
int CreateSparkleEffect();
// Builds record FX_FIRE, the fire spell.
int CreateFireEffect();
// Builds record FX_THUNDER, the thunder spell.
int CreateThunderEffect();
// Builds record FX_EXPLOSION, the explosion spell.
int CreateExplosionEffect();
// Builds record FX_BOSS_FLAME, the boss flame.
int CreateBossFlameEffect();
// Builds record FX_FIREBALL, the enemy fireball.
int CreateFireballEffect();
// Builds record FX_MAGIC_CIRCLE, the treasure's magic circle.
int CreateMagicCircleEffect();
// Builds record FX_WATER_ZONE, the water zone.
int CreateWaterZoneEffect();
// Builds record FX_FOG, the stage fog (under the camera frame).
int CreateFogEffect();
// The ending's ten screen panels (record FX_ENDING_PANELS); built by the first
// ending of a run, not by CreateEffects.
int CreateEndingPanels();
// Builds record FX_CONE_BLAST, the cone blast.
int CreateConeBlastEffect();

// Per-row builders; row 0 is the player, 1..3 enemy slots 0..2.
// Record FX_IMPACT_RING + row.
int CreateImpactRing(int row);
// Record FX_GUARD_RING + row.
int CreateGuardRing(int row);
// Record FX_HIT_FLASH + row.
int CreateHitFlash(int row);
// Record FX_BOMB + row.
int CreateBombEffect(int row);
