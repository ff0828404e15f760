// The player's charged attacks, spell casting and item use. Defined in battle/player/charged_attacks.cpp.
#pragma once

#include "battle/player/attack_state.h"
#include "shared/platform_types.h"
#include "shared/sounds.h"

int UpdatePlayerChargeA1();
int UpdatePlayerChargeA2();
int UpdatePlayerChargeA3();
int UpdatePlayerChargeB1();
int UpdatePlayerChargeB2();
int UpdatePlayerChargeB3();
int UpdatePlayerTwinCut();
int UpdatePlayerChargeAB2();
int UpdatePlayerChargeAB3();
int UpdatePlayerChargeAB1();
int UpdatePlayerCastSpell();
int UpdatePlayerUseItem();
int UpdatePlayerWindSpell();

// Starting values that pick an aura effect's variant.
constexpr int kChargeAuraBurst = 2;
constexpr int kSparkleGathering = 1;  // charged A3 and the cast
constexpr int kSparkleBurst = 2;      // charged B3
constexpr int kSparkleRising = 3;     // item use

// The charged attacks' rows; in battle/player/charged_attacks_data.cpp.
extern const AttackTables g_chargedAttackTables;

// What the cast starts for each spell kind: a sound (or kNoSound) and the
// spell's effect record in state 1.
constexpr int kNoSound = -1;
struct SpellCast {
  int kind;   // SpellKind
  int sound;  // SoundId
  int record; // EffectId
};
extern const SpellCast g_spellCasts[4];
