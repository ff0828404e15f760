// The enemies, extras and treasures each stage places, in a fixed order:
// sounds, the first enemy, the boss flame, the other enemies, the hardest
// difficulty's extra enemies, the treasures and the water zone.
#include "battle/stages/stage_population.h"

#include "battle/enemies/enemy_spawning.h"
#include "battle/stages/items.h"
#include "media/sound.h"
#include "platform/dsound.h"
#include "shared/effects.h"
#include "shared/options.h"
#include "shared/stages.h"

namespace {

// PopulateStage scans one shared table once per SpawnPass, taking only the current stage's rows
// for that step, so the passes set the spawn order more than the table does. Bits in g_stageExtras
// switch on sounds and effects around the passes. The first failed placement ends the run with 0,
// and whatever was already placed or started stays.
enum SpawnPass { SPAWN_FIRST_SLOT, SPAWN_OTHERS, SPAWN_DIFFICULTY2 };

// A row matches exactly one pass, so none spawns twice: a slot 0 row marked for difficulty 2 waits
// for the last pass.
bool InPass(const StageSpawn& row, SpawnPass pass) {
  switch (pass) {
    case SPAWN_FIRST_SLOT:
      return row.slot == 0 && !row.onlyAtDifficulty2;
    case SPAWN_OTHERS:
      return row.slot != 0 && !row.onlyAtDifficulty2;
    case SPAWN_DIFFICULTY2:
      return row.onlyAtDifficulty2 != 0;
  }
  return false;
}

int SpawnRows(int stage, SpawnPass pass) {
  for (int i = 0; i < g_stageSpawnCount; ++i) {
    const StageSpawn& row = g_stageSpawns[i];
    if (row.stage != stage || !InPass(row, pass)) continue;
    if (!SpawnEnemy(row.slot, row.enemyType, row.x, row.y, row.z)) return 0;
  }
  return 1;
}

// The outer loop puts slot 0 before slot 1 whatever the table order; a stage without treasures
// still returns 1.
int PlaceTreasures(int stage) {
  for (int slot = 0; slot < 2; ++slot) {
    for (int i = 0; i < g_stageTreasureCount; ++i) {
      const StageTreasure& row = g_stageTreasures[i];
      if (row.stage != stage || row.slot != slot) continue;
      if (!PlaceTreasure(row.slot, row.kind, row.x, row.y, row.z, row.special)) return 0;
    }
  }
  return 1;
}

void ChangeBattleLoop() {
  if (!g_soundOff && g_soundBuffers[SOUND_SPULSS]) g_soundBuffers[SOUND_SPULSS]->Stop();
  PlaySoundLoop(SOUND_SPULSS2);
}

}  // namespace

int PopulateStage() {
  const int stage = g_stageIndex;
  // Checked before the index reaches g_stageExtras.
  if (stage < 0 || stage >= STAGE_COUNT) return 0;
  const int extras = g_stageExtras[stage];

  if (extras & STAGE_EXTRA_BOSS_SOUND) PlaySound(SOUND_BOSS);
  if (extras & STAGE_EXTRA_LOOP_CHANGE) ChangeBattleLoop();
  if (!SpawnRows(stage, SPAWN_FIRST_SLOT)) return 0;
  if (extras & STAGE_EXTRA_BOSS_FLAME) g_effects[FX_BOSS_FLAME].state = FX_STATE_START;
  if (!SpawnRows(stage, SPAWN_OTHERS)) return 0;
  // At difficulty 1 or lower the && skips this pass without counting as a failure.
  if (g_difficulty > 1 && !SpawnRows(stage, SPAWN_DIFFICULTY2)) return 0;
  if (!PlaceTreasures(stage)) return 0;
  if (extras & STAGE_EXTRA_WATER_ZONE) g_effects[FX_WATER_ZONE].state = FX_STATE_START;
  return 1;
}
