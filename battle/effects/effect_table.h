// Per-tick dispatch of the effect records (g_effects, EffectId, EffectState and
// CharacterEffectKind are in "shared/effects.h"). An effect is started or
// stopped only by writing its record's state. Defined in battle/effects/effect_table.cpp.
#pragma once

#include "shared/effects.h"

// Updater of one whole-scene effect record.
using EffectUpdateFunction = void (*)();

// Updater of a per-character effect for one row (0 player, 1..3 enemy slots).
using CharacterEffectFunction = void (*)(int row);

// Updaters of records FX_HEAL..FX_FOG (13..23), in record order.
extern const EffectUpdateFunction g_effectUpdateTable[11];

// Updaters of the per-character effects, indexed by CharacterEffectKind.
extern const CharacterEffectFunction g_characterEffectTable[3];

// Advances every running effect by one tick.
void UpdateEffects();

// The updaters UpdateEffects calls, in its fixed order: the cone blast and the
// charge aura on every tick, the scene effects 13..23 while their state is not
// 0, then per kind and row the row's bomb followed by that kind's effect while
// its state is not 0. A null updater is skipped, and so is every record that
// is not completely built.
struct EffectUpdaters {
  EffectUpdateFunction coneBlast;                   // UpdateConeBlastEffect
  EffectUpdateFunction chargeAura;                  // UpdateChargeAura
  const EffectUpdateFunction* sceneEffects;         // 11 entries, records 13..23
  CharacterEffectFunction bomb;                     // UpdateBombEffect(row)
  const CharacterEffectFunction* characterEffects;  // 3 entries, by CharacterEffectKind
};
void RunEffectUpdaters(const EffectUpdaters& updaters);

// 1 when record `index` has its root frame, its part array and, for every
// part, its frame and material; an updater may only run on such a record.
int EffectRecordBuilt(int index);

// Program start: every effect record unbuilt and stopped (a record's state
// outlives ReleaseAllContent).
void ResetEffectRecords();
// Releases every effect record's parts (frames, materials, strip copies) and
// root; each record unbuilt after.
void ReleaseEffectRecords();
