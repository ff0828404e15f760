// The enemies' attack effects: boss flame, fireballs, bombs, cone blast. Defined in battle/effects/enemy_attack_effects.cpp.
#pragma once

#include "shared/platform_types.h"

// Record FX_BOSS_FLAME: violet particles rising around enemy slot 0; it hurts nobody.
void UpdateBossFlameEffect();
// Record FX_FIREBALL: a stream flying forward from enemy slot 0, its head striking the player.
void UpdateFireballEffect();
// Record FX_CONE_BLAST: five cones growing around enemy slot 0, striking the player while small.
void UpdateConeBlastEffect();
// Record FX_BOMB + row: sparks thrown forward by the player (row 0) or enemy
// slot row - 1; called three times per tick.
void UpdateBombEffect(int row);

// The fireball particle the next spawn takes (the first whose timer is below
// the respawn mark), or -1. A spawn of particle k > 0 strikes from particle k - 1.
int NextFireballParticle();
// 1 when the sparks strike at this stored flight timer of a bomb.
int BombStrikes(float flight);
// The reach of the cone blast's strike at this growth, or 0 once it is too wide to hurt.
float ConeBlastReach(float growth);

extern float g_bossFlameTimers[40];
extern D3DVECTOR g_bossFlamePaths[40][5];  // P0..P3 of each path and the current place P4
extern int g_fireballTicks;
extern float g_fireballTimers[20];
extern D3DVECTOR g_fireballPaths[20][5];
extern float g_bombTimers[4];           // per row: the flight, 0 to 1 by 0.005
extern float g_bombSparkTimers[4][10];  // per row and spark: 0.1 at launch, up to 1; below 0.1 free
extern float g_coneBlastTimer;          // 1.0 to 3.0 by 0.03

// Program start: no boss flame, fireball, bomb or spark in flight, and the
// cone blast at its start.
void ResetEnemyAttackEffects();
