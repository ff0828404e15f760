// The per-tick dispatch of the effect records.
#include "battle/effects/effect_table.h"

#include "battle/effects/aura_effects.h"
#include "battle/effects/character_effects.h"
#include "battle/effects/enemy_attack_effects.h"
#include "battle/effects/explosion.h"
#include "battle/effects/fire_thunder.h"
#include "battle/effects/stage_effects.h"
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "shared/release_slot.h"

// Entry k belongs to record FX_HEAL + k, so the order here must follow the record ids; a swapped
// pair would be gated by each other's state.
const EffectUpdateFunction g_effectUpdateTable[11] = {
    UpdateHealEffect,
    UpdateWindEffect,
    UpdateSparkleEffect,
    UpdateFireEffect,
    UpdateThunderEffect,
    UpdateExplosionEffect,
    UpdateBossFlameEffect,
    UpdateFireballEffect,
    UpdateMagicCircleEffect,
    UpdateWaterZoneEffect,
    UpdateFogEffect,
};

// Entry k serves the four records from FX_IMPACT_RING + 4 * k, one per row.
const CharacterEffectFunction g_characterEffectTable[3] = {
    UpdateImpactRing,
    UpdateGuardRing,
    UpdateHitFlash,
};

namespace {

// Called on every tick whatever their state.
constexpr EffectUpdateFunction kConeBlastUpdater = UpdateConeBlastEffect;
constexpr EffectUpdateFunction kChargeAuraUpdater = UpdateChargeAura;
constexpr CharacterEffectFunction kBombUpdater = UpdateBombEffect;

constexpr int kFirstSceneEffect = FX_HEAL;
constexpr int kSceneEffectCount = 11;
constexpr int kRowCount = 4;
constexpr int kCharacterKindCount = 3;

}  // namespace

// Frames and materials are checked for each part because the updaters use both without a null test
// of their own. A record with no parts counts as not built.
int EffectRecordBuilt(int index) {
  if (index < 0 || index >= 40) return 0;
  const EffectRecord& record = g_effects[index];
  if (!record.frame || !record.parts || record.partCount <= 0) return 0;
  for (int i = 0; i < record.partCount; ++i) {
    if (!record.parts[i].frame || !record.parts[i].material) return 0;
  }
  return 1;
}

void RunEffectUpdaters(const EffectUpdaters& updaters) {
  // No state test here: these two updaters are called while idle as well and must sort out the
  // state themselves.
  if (updaters.coneBlast && EffectRecordBuilt(FX_CONE_BLAST)) updaters.coneBlast();
  if (updaters.chargeAura && EffectRecordBuilt(FX_CHARGE_AURA)) updaters.chargeAura();

  // State 100 is dispatched too: its updater parks the effect and writes 0.
  for (int k = 0; k < kSceneEffectCount; ++k) {
    const int index = kFirstSceneEffect + k;
    const EffectUpdateFunction update = updaters.sceneEffects ? updaters.sceneEffects[k] : nullptr;
    // The built test walks the parts of the record, so it comes last and an idle effect costs only
    // the state comparison.
    if (g_effects[index].state != FX_STATE_IDLE && update && EffectRecordBuilt(index)) update();
  }

  // Each row's bomb runs once before every kind's handler of that row, so a
  // bomb advances three steps per tick.
  for (int kind = 0; kind < kCharacterKindCount; ++kind) {
    const CharacterEffectFunction update = updaters.characterEffects ? updaters.characterEffects[kind] : nullptr;
    for (int row = 0; row < kRowCount; ++row) {
      // The bomb runs even when this kind's effect is idle or has no updater.
      if (updaters.bomb && EffectRecordBuilt(FX_BOMB + row)) updaters.bomb(row);
      // Records lie kind by kind, four rows each: kind 1, row 2 is FX_IMPACT_RING + 6.
      const int index = FX_IMPACT_RING + 4 * kind + row;
      if (g_effects[index].state != FX_STATE_IDLE && update && EffectRecordBuilt(index)) update(row);
    }
  }
}

void UpdateEffects() {
  const EffectUpdaters updaters = {kConeBlastUpdater, kChargeAuraUpdater, g_effectUpdateTable, kBombUpdater,
                                   g_characterEffectTable};
  RunEffectUpdaters(updaters);
}

void ResetEffectRecords() {
  for (EffectRecord& record : g_effects) record = EffectRecord{};
}

void ReleaseEffectRecords() {
  // A part frame's death frees its strip's vertex copy, which lives in the
  // part array: the array goes only after every part frame.
  for (EffectRecord& record : g_effects) {
    for (int i = 0; i < record.partCount && record.parts; ++i) {
      EffectPart& part = record.parts[i];
      if (part.frame) {
        if (record.frame) record.frame->DeleteChild(part.frame);
        ReleaseSlot(part.frame);
      }
      ReleaseSlot(part.material);
    }
    delete[] record.parts;
    record.parts = nullptr;
    record.partCount = 0;
    ReleaseSlot(record.frame);
  }
}
