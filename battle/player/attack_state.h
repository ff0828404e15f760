// The one tick that every cut and charged attack shares: pose, time step,
// effect starts, lunges, blows, skip, chain and end, driven by a state's rows
// in constant tables. Defined in battle/player/attack_state.cpp.
#pragma once

#include "shared/platform_types.h"

// Open ends of a window; every window below is strict, lo < t < hi.
constexpr float kBelowAll = -1.0e9f;
constexpr float kAboveAll = 1.0e9f;

// t += delta while lo < t < hi (a negative delta slows the motion down).
struct TimeAdjustment {
  float lo, hi, delta;
};

// from <= t <= to (both inclusive): t jumps to target. All zero: no skip.
struct AttackSkip {
  float from, to, target;
};

enum AttackChainRule {
  CHAIN_NONE = 0,
  CHAIN_ANY_CHARGE = 1,    // the dash slashes: any pending charge
  CHAIN_OTHER_CHARGE = 2,  // the charged states: any value but their own
};

enum AttackFlag {
  ATTACK_CLEARS_CHARGE = 1,    // the end also drops the charge command
  ATTACK_FIRE_VARIANT = 2,     // with the fire spell running the blade throws the bomb
  ATTACK_EFFECTS_FIRST = 4,    // effect starts read t before the adjustments
};

// Unused adjustments are {0, 0, 0}: the empty window never holds.
struct AttackTiming {
  int state;  // PlayerState
  float baseStep;
  TimeAdjustment adjustments[4];
  AttackSkip skip;
  int chainRule;  // AttackChainRule
  float chainAt;
  int ownCharge;  // ChargeCommand that leads into the state
  float endAt;
  int flags;      // AttackFlag
};

// The player moves distance forward (and rise up) on each tick of the window;
// with timesSpeed the distance is that many walking steps.
struct AttackLunge {
  int state;
  float lo, hi;
  float distance, rise;
  int timesSpeed;
};

enum BlowTip {
  TIP_RIGHT = 0,
  TIP_LEFT = 1,
  TIP_RIGHT_THEN_LEFT = 2,
};

// A hit window: the swing sound plays while also t < swingUntil, then the
// blade strikes with power = attack x multiplier.
struct AttackBlow {
  int state;
  float lo, hi;
  float swingUntil;
  int tip;  // BlowTip
  float reach, multiplier;
  int hitKind;
};

// Effect record `record` gets state `value` on every tick of the window.
struct AttackEffectStart {
  int state;
  float lo, hi;
  int record, value;
};

struct AttackTables {
  const AttackTiming* timings;
  int timingCount;
  const AttackLunge* lunges;
  int lungeCount;
  const AttackBlow* blows;
  int blowCount;
  const AttackEffectStart* effects;
  int effectCount;
};

// One tick of `state` by its rows in `tables`; returns 1.
int RunAttackTick(const AttackTables& tables, int state);

// The rows of `state`, or null.
const AttackTiming* AttackTimingOf(const AttackTables& tables, int state);
// The hit window of `state` that holds t, or null.
const AttackBlow* AttackBlowAt(const AttackTables& tables, int state, float t);
// (float)g_playerAttack times the blow's multiplier.
float AttackBlowPower(const AttackBlow& blow);
// Whether the chain step runs ContinueCombo at t with the current charge command.
int AttackChainDue(const AttackTiming& timing, float t);
// At or past endAt: back to standing at t 5 with the queue (and, with
// clearsCharge, the charge command) emptied.
void EndAttackIfDone(float endAt, int clearsCharge);
