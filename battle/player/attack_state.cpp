// The shared tick of the attack states. Every test reads t as the steps before
// it left it; the pose shown is the time before this tick's step.
#include "battle/player/attack_state.h"

#include "battle/player/attack_input.h"
#include "battle/world/hit_tests.h"
#include "media/sound.h"
#include "platform/d3drm.h"
#include "battle/world/characters.h"
#include "shared/effects.h"
#include "shared/graphics_slots.h"
#include "shared/player.h"

namespace {

bool Inside(float lo, float t, float hi) { return lo < t && t < hi; }

void StartEffects(const AttackTables& tables, int state, float t) {
  for (int i = 0; i < tables.effectCount; ++i) {
    const AttackEffectStart& e = tables.effects[i];
    if (e.state == state && Inside(e.lo, t, e.hi)) g_effects[e.record].state = e.value;
  }
}

void Lunge(const AttackTables& tables, int state, float t) {
  for (int i = 0; i < tables.lungeCount; ++i) {
    const AttackLunge& l = tables.lunges[i];
    if (l.state != state || !Inside(l.lo, t, l.hi)) continue;
    const float d = l.timesSpeed ? l.distance * g_playerSpeed : l.distance;
    g_playerFrame->SetPosition(g_playerModelFrame, 0.0f, l.rise, -d);
  }
}

void Strike(const AttackBlow& blow, int fireVariant, float t) {
  // While the fire spell burns, the B blade throws the player's bomb instead of swinging.
  if (fireVariant && g_effects[FX_FIRE].state > 0) {
    PlaySound(SOUND_FIRE);
    g_effects[FX_BOMB + 0].state = FX_STATE_START;
  } else if (t < blow.swingUntil) {
    PlaySound(SOUND_SWING);
  }
  const float power = AttackBlowPower(blow);
  if (blow.tip != TIP_LEFT) PlayerAttackHits(g_rightSwordTip, blow.reach, power, blow.hitKind);
  if (blow.tip != TIP_RIGHT) PlayerAttackHits(g_leftSwordTip, blow.reach, power, blow.hitKind);
}

}  // namespace

const AttackTiming* AttackTimingOf(const AttackTables& tables, int state) {
  for (int i = 0; i < tables.timingCount; ++i)
    if (tables.timings[i].state == state) return &tables.timings[i];
  return nullptr;
}

const AttackBlow* AttackBlowAt(const AttackTables& tables, int state, float t) {
  for (int i = 0; i < tables.blowCount; ++i) {
    const AttackBlow& b = tables.blows[i];
    if (b.state == state && Inside(b.lo, t, b.hi)) return &b;
  }
  return nullptr;
}

float AttackBlowPower(const AttackBlow& blow) { return static_cast<float>(g_playerAttack) * blow.multiplier; }

int AttackChainDue(const AttackTiming& timing, float t) {
  if (timing.chainRule == CHAIN_NONE || t < timing.chainAt) return 0;
  if (timing.chainRule == CHAIN_ANY_CHARGE) return g_chargeCommand > CHARGE_NONE;
  return g_chargeCommand != timing.ownCharge;
}

void EndAttackIfDone(float endAt, int clearsCharge) {
  if (g_playerAnimTime < endAt) return;
  g_playerAnimTime = kStandTime;
  for (int& slot : g_commandQueue) slot = COMMAND_NONE;
  if (clearsCharge) g_chargeCommand = CHARGE_NONE;
  g_playerState = PLAYER_STAND;
}

int RunAttackTick(const AttackTables& tables, int state) {
  const AttackTiming* timing = AttackTimingOf(tables, state);
  if (!timing) return 1;
  float& t = g_playerAnimTime;

  g_playerAnimSet->SetTime(t);
  t += timing->baseStep;
  const int effectsFirst = timing->flags & ATTACK_EFFECTS_FIRST;
  if (effectsFirst) StartEffects(tables, state, t);
  for (const TimeAdjustment& a : timing->adjustments)
    if (Inside(a.lo, t, a.hi)) t += a.delta;
  if (!effectsFirst) StartEffects(tables, state, t);

  Lunge(tables, state, t);
  // Hit windows of one state never overlap.
  if (const AttackBlow* blow = AttackBlowAt(tables, state, t)) Strike(*blow, timing->flags & ATTACK_FIRE_VARIANT, t);

  const AttackSkip& skip = timing->skip;
  if (skip.target != 0.0f && skip.from <= t && t <= skip.to) t = skip.target;

  if (AttackChainDue(*timing, t)) ContinueCombo();
  // The end reads t as a chain left it: a chained state that starts at or past
  // this state's end is cut off at once.
  EndAttackIfDone(timing->endAt, timing->flags & ATTACK_CLEARS_CHARGE);
  return 1;
}
