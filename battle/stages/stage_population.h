// The enemies, extras and treasures each stage places. Defined in
// battle/stages/stage_population.cpp, the rows in stage_population_data.cpp.
#pragma once

#include "shared/platform_types.h"

// One enemy of a stage, in scene coordinates (a stage is the square 0..16 in x and z).
struct StageSpawn {
  int stage;
  int slot;       // 0..2
  int enemyType;  // EnemyKind
  float x, y, z;
  int onlyAtDifficulty2;  // placed only when g_difficulty is above 1
};

// One lying item of a stage.
struct StageTreasure {
  int stage;
  int slot;  // 0..1
  int kind;  // item model: 0 book, 1 leef, 2 leef2, 3 medi
  float x, y, z;
  int special;  // 0, or the SpellKind a hidden treasure grants
};

// What a stage starts besides its enemies and treasures.
enum StageExtra {
  STAGE_EXTRA_BOSS_SOUND = 1,   // Wave/boss.wav once
  STAGE_EXTRA_LOOP_CHANGE = 2,  // the battle loop becomes Wave/spulss2.wav
  STAGE_EXTRA_BOSS_FLAME = 4,
  STAGE_EXTRA_WATER_ZONE = 8,
};

extern const StageSpawn g_stageSpawns[];
extern const int g_stageSpawnCount;
extern const StageTreasure g_stageTreasures[];
extern const int g_stageTreasureCount;
// StageExtra bits by stage.
extern const int g_stageExtras[25];

// Places the enemies and treasures of g_stageIndex and starts its extras;
// 1 when every step succeeded, 0 at the first spawn or treasure that failed.
int PopulateStage();
