// Per-tick dispatch of the effect records (g_effects, EffectId, EffectState and
// CharacterEffectKind are in "shared/effects.h"). An effect is started or
// stopped only by writing its record's state. Defined in battle/effect_table.cpp.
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
