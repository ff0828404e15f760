// The enemies' eight states. Each handler plays the enemy's animation by its
// own clock, moves the enemy in short steps of its own axes (its front is -z),
// opens the hit windows of its attacks and returns it to standing.
#include "battle/enemies/enemy_states.h"

#include <limits>

#include "battle/world/characters.h"
#include "battle/world/hit_tests.h"
#include "media/sound.h"
#include "platform/d3drm.h"
#include "shared/effects.h"
#include "shared/enemies.h"
#include "shared/graphics_slots.h"
#include "shared/input_state.h"
#include "shared/options.h"
#include "shared/scene.h"
#include "shared/stages.h"

int g_enemyDownTicks[3];
int g_enemyStaggerTicks[3];

namespace {

// A beaten enemy lies this many ticks before it vanishes.
constexpr int kDownTicks = 30;
// Guard after a long or knocked-down reaction.
constexpr int kRecoveryGuardTicks = 50;

// Animation times where the states start.
constexpr float kWalkTime = 1.0f;
constexpr float kVanishTime = 11.0f;
constexpr float kAttackStartTimes[3] = {31.0f, 41.0f, 51.0f};

void Move(EnemySlot& enemy, float dx, float dy, float dz) { enemy.frame->SetPosition(enemy.frame, dx, dy, dz); }

void StartEffect(int index) { g_effects[index].state = FX_STATE_START; }

void ReturnToStand(EnemySlot& enemy) {
  enemy.animTime = kStandTime;
  enemy.state = ENEMY_STAND;
}

// Player 2's held attack buttons, in this order, so the last one held wins.
void ReadPlayer2Buttons(int slot) {
  if (g_twoPlayer != 1 || slot != g_p2EnemySlot) return;
  constexpr struct {
    int bit;
    int state;
  } kButtons[3] = {{INPUT_ATTACK_A, ENEMY_ATTACK1}, {INPUT_ATTACK_B, ENEMY_ATTACK2}, {INPUT_ITEM, ENEMY_ATTACK3}};
  EnemySlot& enemy = g_enemySlots[slot];
  for (int k = 0; k < 3; ++k) {
    if (g_input.p2 & kButtons[k].bit) {
      enemy.state = kButtons[k].state;
      enemy.animTime = kAttackStartTimes[k];
    }
  }
}

// --- The attacks -------------------------------------------------------------
// A span a..b holds the times t with a < t <= b.

struct Span {
  float from, to;
};

bool Within(float t, Span span) { return span.from < t && t <= span.to; }

struct Lunge {
  Span span;
  float step;      // forward, along -z
  int extraTime;   // the lunge also adds 0.1 to the clock
};

struct HitWindow {
  Span span;
  float soundLimit;  // the swing sounds while the clock is also below this
  int point;         // attack point and radius
};

struct AttackShape {
  float endTime;
  int windowsFirst;  // the windows see the clock before this tick's lunges
  int lungeCount;
  Lunge lunges[3];
  int windowCount;
  HitWindow windows[3];
};

constexpr AttackShape kDevilAttack1 = {
    39.0f, 1,
    2, {{{32.0f, 33.0f}, -0.08f, 1}, {{34.0f, 36.0f}, -0.08f, 1}},
    2, {{{32.6f, 33.5f}, 32.81f, 0}, {{35.6f, 36.5f}, 35.81f, 0}},
};
constexpr AttackShape kSatanAttack1 = {
    39.0f, 0,
    3, {{{31.0f, 32.0f}, -0.08f, 0}, {{33.0f, 34.0f}, -0.08f, 0}, {{35.0f, 37.0f}, -0.08f, 0}},
    3, {{{31.6f, 32.5f}, 32.71f, 0}, {{33.6f, 34.5f}, 33.71f, 0}, {{36.6f, 37.5f}, 36.71f, 0}},
};
constexpr AttackShape kAttack1 = {
    39.0f, 0, 1, {{{33.0f, 36.0f}, -0.05f, 1}}, 1, {{{35.6f, 36.5f}, 35.81f, 0}},
};
constexpr AttackShape kAttack2 = {
    49.0f, 0, 1, {{{43.0f, 46.0f}, -0.05f, 1}}, 1, {{{45.6f, 46.5f}, 45.81f, 1}},
};
constexpr AttackShape kAttack3 = {
    59.0f, 0, 1, {{{53.0f, 56.0f}, -0.05f, 1}}, 1, {{{55.6f, 57.5f}, 55.81f, 2}},
};

// What a window adds to its hit test on each of its ticks.
enum WindowEffect {
  WINDOW_SWING,           // the swing sound below the limit
  WINDOW_FIREBALL,        // fire sound and the fireball, on every tick
  WINDOW_BOMB,            // fire sound and the enemy's own bomb, on every tick
  WINDOW_SWING_AND_CONE,  // the swing sound below the limit, and the cone blast on every tick
};

void RunLunges(EnemySlot& enemy, const AttackShape& shape) {
  for (int i = 0; i < shape.lungeCount; ++i) {
    const Lunge& lunge = shape.lunges[i];
    if (!Within(enemy.animTime, lunge.span)) continue;
    Move(enemy, 0.0f, 0.0f, lunge.step);
    if (lunge.extraTime) enemy.animTime += 0.1f;
  }
}

void RunWindows(int slot, const AttackShape& shape, WindowEffect effect) {
  EnemySlot& enemy = g_enemySlots[slot];
  for (int i = 0; i < shape.windowCount; ++i) {
    const HitWindow& window = shape.windows[i];
    if (!Within(enemy.animTime, window.span)) continue;
    EnemyAttackHitsPlayer(enemy.attackPoints[window.point], enemy.attackRadii[window.point], slot);
    const bool swingTick = enemy.animTime < window.soundLimit;
    switch (effect) {
      case WINDOW_SWING:
        if (swingTick) PlaySound(SOUND_SWING2);
        break;
      case WINDOW_FIREBALL:
        PlaySound(SOUND_FIRE);
        StartEffect(FX_FIREBALL);
        break;
      case WINDOW_BOMB:
        PlaySound(SOUND_FIRE);
        StartEffect(FX_BOMB + 1 + slot);
        break;
      case WINDOW_SWING_AND_CONE:
        if (swingTick) PlaySound(SOUND_SWING2);
        StartEffect(FX_CONE_BLAST);
        break;
    }
  }
}

int RunAttack(int slot, const AttackShape& shape, WindowEffect effect) {
  EnemySlot& enemy = g_enemySlots[slot];
  enemy.animSet->SetTime(enemy.animTime);
  enemy.animTime += 0.1f;
  if (!shape.windowsFirst) RunLunges(enemy, shape);
  RunWindows(slot, shape, effect);
  if (shape.windowsFirst) RunLunges(enemy, shape);
  if (enemy.animTime >= shape.endTime) ReturnToStand(enemy);
  return 1;
}

// --- The hurt reactions ------------------------------------------------------

// Falls, lies and vanishes; in the final stage the first defeat starts the ending.
void RunDefeat(int slot) {
  EnemySlot& enemy = g_enemySlots[slot];
  enemy.knockedDown = 1;
  enemy.animTime += 0.1f;
  if (g_stageIndex == STAGE_FINAL && g_sceneIndex != SCENE_ENDING) {
    g_sceneIndex = SCENE_ENDING;
    return;
  }
  if (enemy.animTime >= 22.9f && enemy.animTime < 26.0f) {
    enemy.animTime -= 0.025f;
    Move(enemy, 0.0f, -0.1f, 0.05f);
  }
  if (g_sceneIndex == SCENE_ENDING) {
    // Lies still through the ending.
    if (enemy.animTime >= 27.0f) enemy.animTime = 27.0f;
  } else if (enemy.animTime >= 27.0f) {
    enemy.animTime = 27.0f;
    if (++g_enemyDownTicks[slot] == kDownTicks) {
      enemy.animTime = kVanishTime;
      g_enemyDownTicks[slot] = 0;
      enemy.state = ENEMY_VANISH;
    }
  }
}

void EndReaction(int slot) {
  EnemySlot& enemy = g_enemySlots[slot];
  enemy.strongHit = 0;
  enemy.hitReaction = 0;
  ReturnToStand(enemy);
}

void GuardAfterReaction(int slot) {
  g_enemySlots[slot].guardTicks = kRecoveryGuardTicks;
  StartEffect(FX_GUARD_RING + 1 + slot);
}

// The flight of a knock-down, phase by phase: while the clock is in
// [from, to) it advances by `step` each tick and the enemy moves up by `rise`
// and back by `back`. The phases run in order within one tick, so a clock
// that crosses into the next phase takes that phase's step too.
struct KnockDownPhase {
  float from, to, step, rise, back;
};
constexpr KnockDownPhase kKnockDownPhases[] = {
    {std::numeric_limits<float>::lowest(), 22.0f, 0.1f, 0.1f, 0.02f},  // thrown up and back
    {22.0f, 22.4f, 0.05f, 0.07f, 0.02f},  // the top of the throw: slower, still rising
    {22.4f, 22.9f, 0.03f, 0.0f, 0.02f},   // hangs at the top
    {22.9f, 24.0f, 0.0f, -0.05f, 0.01f},  // falls; the clock waits until it lands
};
// Once on the ground the clock goes on toward getting up, the body sinking.
constexpr float kLandedFrom = 22.9f;
constexpr float kLandedSink = -0.1f;
// A strong blow throws the enemy this much farther back on every tick.
constexpr float kStrongHitBack = 0.2f;

// Thrown, lands (the clock waits in the air until the body is on the
// ground) and gets up.
void RunKnockDown(int slot) {
  EnemySlot& enemy = g_enemySlots[slot];
  const CharacterRow& row = g_characterRows[1 + slot];
  float& t = enemy.animTime;
  for (const KnockDownPhase& phase : kKnockDownPhases) {
    if (t >= phase.from && t < phase.to) {
      t += phase.step;
      Move(enemy, 0.0f, phase.rise, phase.back);
    }
  }
  if (row.position.y <= row.groundY && t >= kLandedFrom) {
    t += kReactionStep;
    Move(enemy, 0.0f, kLandedSink, 0.0f);
  }
  if (enemy.strongHit) Move(enemy, 0.0f, 0.0f, kStrongHitBack);
  if (t >= kReactionEnd) {
    GuardAfterReaction(slot);
    enemy.knockedDown = 0;
    EndReaction(slot);
  }
}

void RunLongReaction(int slot) {
  EnemySlot& enemy = g_enemySlots[slot];
  float& t = enemy.animTime;
  if (t <= 22.5f) {
    Move(enemy, 0.0f, 0.0f, 0.02f);
    if (enemy.strongHit) Move(enemy, 0.0f, 0.0f, 0.07f);
  }
  if (t >= 22.9f && t < 24.0f) Move(enemy, 0.0f, -0.05f, 0.01f);
  if (t <= 27.0f) {
    Move(enemy, 0.0f, 0.0f, 0.02f);
    if (enemy.strongHit) Move(enemy, 0.0f, 0.0f, 0.05f);
  }
  t += kReactionStep;
  if (t >= kReactionEnd) {
    GuardAfterReaction(slot);
    EndReaction(slot);
  }
}

// Up from 21.0 to 22.0 and back down to 20.0; no guard afterwards.
void RunFlinch(EnemySlot& enemy) {
  if (!enemy.recovering) {
    Move(enemy, 0.0f, 0.0f, 0.03f);
    enemy.animTime += kFlinchStep;
    if (enemy.animTime >= kFlinchTop) enemy.recovering = 1;
    return;
  }
  enemy.animTime -= kFlinchStep;
  if (enemy.animTime <= kFlinchEnd) {
    ReturnToStand(enemy);
    enemy.recovering = 0;
    enemy.hitLock = 0;
  }
}

}  // namespace

int UpdateEnemyStand(int slot) {
  EnemySlot& enemy = g_enemySlots[slot];
  enemy.animSet->SetTime(enemy.animTime);
  enemy.animTime = kWalkTime;
  enemy.state = ENEMY_WALK;
  ReadPlayer2Buttons(slot);
  return 1;
}

int UpdateEnemyWalk(int slot) {
  EnemySlot& enemy = g_enemySlots[slot];
  enemy.animSet->SetTime(enemy.animTime);
  enemy.animTime += 0.03f;
  if (enemy.animTime >= kStandTime) enemy.animTime = kWalkTime;  // the walk loop ends where the stand starts
  ReadPlayer2Buttons(slot);
  return 1;
}

int UpdateEnemyVanish(int slot) {
  EnemySlot& enemy = g_enemySlots[slot];
  enemy.animSet->SetTime(enemy.animTime);
  enemy.animTime += 0.12f;
  if (enemy.animTime >= 14.0f) {
    if (enemy.kind == ENEMY_KIND_DEMON) g_effects[FX_BOSS_FLAME].state = FX_STATE_STOP;
    enemy.active = 0;
    enemy.frame->SetPosition(g_sceneFrame, -10.0f, 100.0f, -10.0f);
    CharacterRow& row = g_characterRows[1 + slot];
    enemy.frame->GetPosition(g_sceneFrame, &row.position);
    row.prevPosition = row.position;
  }
  return 1;
}

int UpdateEnemyHurt(int slot) {
  EnemySlot& enemy = g_enemySlots[slot];
  enemy.animSet->SetTime(enemy.animTime);
  if (enemy.animTime >= 24.0f && enemy.animTime < 24.5f) {
    PlaySound(SOUND_DOWN);
    StartEffect(FX_IMPACT_RING + 1 + slot);
  }
  if (enemy.hp < 0) {
    RunDefeat(slot);
  } else if (enemy.knockedDown) {
    RunKnockDown(slot);
  } else if (enemy.hitReaction) {
    RunLongReaction(slot);
  } else {
    RunFlinch(enemy);
  }
  return 1;
}

int UpdateEnemyStagger(int slot) {
  EnemySlot& enemy = g_enemySlots[slot];
  enemy.animSet->SetTime(enemy.animTime);
  enemy.animTime += kStaggerStep;
  if (enemy.staggerRestart) {
    enemy.staggerRestart = 0;
    g_enemyStaggerTicks[slot] = 0;
  }
  g_enemyStaggerTicks[slot] += 1;
  // Loops 16..18 until the count runs out, then plays on to 19.
  if (g_enemyStaggerTicks[slot] < kStaggerTicks && enemy.animTime >= 18.0f) enemy.animTime = 16.0f;
  if (enemy.animTime >= kStaggerEnd) ReturnToStand(enemy);
  return 1;
}

int UpdateEnemyAttack1(int slot) {
  switch (g_enemySlots[slot].kind) {
    case ENEMY_KIND_DEVIL:
      return RunAttack(slot, kDevilAttack1, WINDOW_SWING);
    case ENEMY_KIND_SATAN:
      return RunAttack(slot, kSatanAttack1, WINDOW_SWING);
    default:
      return RunAttack(slot, kAttack1, WINDOW_SWING);
  }
}

int UpdateEnemyAttack2(int slot) {
  const int kind = g_enemySlots[slot].kind;
  const bool throwsFire = kind == ENEMY_KIND_DEMON || kind == ENEMY_KIND_SATAN;
  return RunAttack(slot, kAttack2, throwsFire ? WINDOW_FIREBALL : WINDOW_SWING);
}

int UpdateEnemyAttack3(int slot) {
  switch (g_enemySlots[slot].kind) {
    case ENEMY_KIND_DEVIL:
      return RunAttack(slot, kAttack3, WINDOW_BOMB);
    case ENEMY_KIND_SATAN:
      return RunAttack(slot, kAttack3, WINDOW_SWING_AND_CONE);
    default:
      return RunAttack(slot, kAttack3, WINDOW_SWING);
  }
}

void ResetEnemyStateCounters() {
  for (int s = 0; s < 3; ++s) g_enemyDownTicks[s] = g_enemyStaggerTicks[s] = 0;
}
