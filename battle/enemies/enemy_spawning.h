// Enemy spawning: the model, its attack points and its statistics. Defined in battle/enemies/enemy_spawning.cpp.
#pragma once

#include "shared/enemies.h"
#include "shared/platform_types.h"

// The model of each EnemyKind, fixed-width rows with their terminating zero.
extern const char ENEMY_MODEL_FILES[5][16];

// Loads the kind's model into the slot at (x, y, z), with its attack points
// and its own copy of the stage's ground, and gives it its statistics; 1 on
// success, 0 at the first failing call (the slot then stays inactive).
int SpawnEnemy(int slot, int kind, float x, float y, float z);
// The statistics of the kind, scaled by the difficulty, and a fresh stand.
void InitEnemySlot(int slot, int kind);

// Takes a slot's enemy out of the world and releases its objects, skipping
// whatever a failed spawn never made; the slot's objects are null after.
void ReleaseEnemyObjects(EnemySlot& enemy);

// Standing at the start of its animation, neither guarded, down, hurt nor
// hit-locked: how a fresh spawn and a cleared slot both begin.
void ResetEnemyActionState(EnemySlot& enemy);

// Program start: every enemy slot as the program loads it: none built, no
// slot active, timers and hit-stop at 0. A new game does not call this: its
// enemies go on with their slot's last timer and hit-stop.
void ResetEnemySlots();
// Releases each slot's animation set, frame and attack points.
void ReleaseEnemySlots();
