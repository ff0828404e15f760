// The player's charged attacks, spell casting and item use. The spell stock
// and the guard of a cast are dealt with where the cast begins, an item's own
// effect before its state starts; these handlers only play them out.
#include "battle/player/charged_attacks.h"

#include "media/sound.h"
#include "platform/d3drm.h"
#include "shared/effects.h"
#include "shared/player.h"

namespace {

const SpellCast* SpellCastOf(int kind) {
  for (const SpellCast& cast : g_spellCasts)
    if (cast.kind == kind) return &cast;
  return nullptr;
}

}  // namespace

int UpdatePlayerChargeA1() { return RunAttackTick(g_chargedAttackTables, PLAYER_CHARGE_A1); }
int UpdatePlayerChargeA2() { return RunAttackTick(g_chargedAttackTables, PLAYER_CHARGE_A2); }
int UpdatePlayerChargeA3() { return RunAttackTick(g_chargedAttackTables, PLAYER_CHARGE_A3); }
int UpdatePlayerChargeB1() { return RunAttackTick(g_chargedAttackTables, PLAYER_CHARGE_B1); }
int UpdatePlayerChargeB2() { return RunAttackTick(g_chargedAttackTables, PLAYER_CHARGE_B2); }
int UpdatePlayerChargeB3() { return RunAttackTick(g_chargedAttackTables, PLAYER_CHARGE_B3); }
int UpdatePlayerChargeAB2() { return RunAttackTick(g_chargedAttackTables, PLAYER_CHARGE_AB2); }
int UpdatePlayerChargeAB3() { return RunAttackTick(g_chargedAttackTables, PLAYER_CHARGE_AB3); }
int UpdatePlayerChargeAB1() { return RunAttackTick(g_chargedAttackTables, PLAYER_CHARGE_AB1); }

int UpdatePlayerCastSpell() {
  float& t = g_playerAnimTime;
  g_playerAnimSet->SetTime(t);
  t += 0.5f;
  t -= 0.43f;
  if (t < 255.6f) g_effects[FX_SPARKLE].state = kSparkleGathering;
  // The spell is let loose on every tick of this window, restarting its effect each time.
  if (257.2f < t && t < 257.8f) {
    if (const SpellCast* cast = SpellCastOf(g_spellKind)) {
      if (cast->sound != kNoSound) PlaySound(cast->sound);
      g_effects[cast->record].state = FX_STATE_START;
    }
  }
  EndAttackIfDone(260.0f, ATTACK_CLEARS_CHARGE);
  return 1;
}

int UpdatePlayerUseItem() {
  float& t = g_playerAnimTime;
  g_playerAnimSet->SetTime(t);
  t += 0.2f;
  t -= 0.12f;
  if (256.0f < t && t < 256.3f) g_effects[FX_SPARKLE].state = kSparkleRising;
  if (256.5f < t && t < 256.8f) PlaySound(SOUND_HEAL);
  EndAttackIfDone(260.0f, ATTACK_CLEARS_CHARGE);
  return 1;
}

// Nothing leads into these two states; should the player ever land in one,
// they stand again at once.
int UpdatePlayerTwinCut() {
  EndAttackIfDone(kBelowAll, ATTACK_CLEARS_CHARGE);
  return 1;
}

int UpdatePlayerWindSpell() {
  EndAttackIfDone(kBelowAll, ATTACK_CLEARS_CHARGE);
  return 1;
}
