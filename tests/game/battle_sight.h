// What a scripted player reads of the battle: the player's and the
// enemies' states, the enemies' attack timing, the lying treasures, and
// where things stand; plus holding a key. Shared by the scripted players.
#pragma once

#include <algorithm>
#include <cmath>

#include "battle/enemies/enemy_ai.h"
#include "battle/enemies/enemy_states.h"
#include "battle/stages/items.h"
#include "platform/d3drm.h"
#include "platform/test_hooks.h"
#include "platform/test_hooks_core.h"
#include "shared/battle_state.h"
#include "shared/effects.h"
#include "shared/enemies.h"
#include "shared/player.h"
#include "shared/scene.h"

namespace gamerun {

// Ticks until an attack's blow lands, from the enemy's animation time.
inline int TicksToBlow(const EnemySlot& e) {
  // From the lunge on, each tick adds its extra 0.1.
  float lunge = 33.0f, blow = 35.6f;
  if (e.kind == ENEMY_KIND_DEVIL && e.state == ENEMY_ATTACK1) lunge = 32.0f, blow = 32.6f;
  if (e.kind == ENEMY_KIND_SATAN && e.state == ENEMY_ATTACK1) lunge = 32.0f, blow = 31.6f;
  if (e.state == ENEMY_ATTACK2) lunge = 43.0f, blow = 45.6f;
  if (e.state == ENEMY_ATTACK3) lunge = 53.0f, blow = 55.6f;
  const float t = e.animTime;
  if (t >= blow) return 0;
  if (t >= lunge) return static_cast<int>((blow - t) / 0.2f);
  if (blow <= lunge) return static_cast<int>((blow - t) / 0.1f);
  return static_cast<int>((lunge - t) / 0.1f + (blow - lunge) / 0.2f);
}

// Ticks until an enemy reeling from a blow stands again: a flinch goes up
// to 22 and back down to 20, a long reaction or a fall runs on to 30, a
// stagger loops for its count and then plays on to 19.
inline int TicksToRecover(int slot) {
  const EnemySlot& e = g_enemySlots[slot];
  const float t = e.animTime;
  if (e.state == ENEMY_STAGGER)
    return std::max(0, kStaggerTicks - g_enemyStaggerTicks[slot]) +
           static_cast<int>(std::fmax(0.0f, kStaggerEnd - t) / kStaggerStep);
  if (e.state != ENEMY_HURT) return 0;
  if (e.knockedDown || e.hitReaction) return static_cast<int>(std::fmax(0.0f, kReactionEnd - t) / kReactionStep);
  if (e.recovering) return static_cast<int>(std::fmax(0.0f, t - kFlinchEnd) / kFlinchStep);
  return static_cast<int>((std::fmax(0.0f, kFlinchTop - t) + (kFlinchTop - kFlinchEnd)) / kFlinchStep);
}

// Ticks until the enemy next chooses what to do: its AI keeps a choice for
// 101 ticks, unless the choice was to try an attack or to guard, or a blow
// struck it.
// A choice comes at once when it stands again after a blow, or after an
// attack: 0 while it attacks, for the attack may end at any tick.
inline int TicksToDecision(int slot) {
  const EnemySlot& e = g_enemySlots[slot];
  if (e.state == ENEMY_HURT || e.state == ENEMY_STAGGER) return TicksToRecover(slot);
  if (e.state != ENEMY_STAND && e.state != ENEMY_WALK) return 0;
  if (g_enemyRethink[slot] || e.aiTimer == 0) return 0;
  const int action = g_enemyAction[slot];
  if (action >= AI_TRY_ATTACK1) return 0;  // an attack tried, or a guard: again at the next tick
  return 102 - e.aiTimer;
}

inline bool CanAct() {
  return g_playerState == PLAYER_STAND || g_playerState == PLAYER_WALK || g_playerState == PLAYER_RUN;
}

inline bool InCombo() { return g_playerState >= PLAYER_SLASH_A1 && g_playerState <= PLAYER_FINISHER; }

// A tap waiting in the first slot, not yet taken up by a cut.
inline bool Queued() { return g_commandQueue[0] != COMMAND_NONE && g_commandQueue[0] != COMMAND_USED; }

inline bool Boss(const EnemySlot& e) { return e.kind == ENEMY_KIND_DEMON || e.kind == ENEMY_KIND_SATAN; }

inline bool SpellRunning(int record) { return g_effects[record].state > 0 && g_effects[record].state < 100; }

inline bool Standing(const EnemySlot& e) {
  return e.active && e.frame && e.hp >= 0 && e.state != ENEMY_VANISH;
}

inline bool Hittable(const EnemySlot& e) {
  return Standing(e) && e.guardTicks == 0 && (e.animTime < 24.0f || e.animTime > 30.0f);
}

inline bool Attacking(const EnemySlot& e) {
  return e.state == ENEMY_ATTACK1 || e.state == ENEMY_ATTACK2 || e.state == ENEMY_ATTACK3;
}

// Whether the attack's blow is still to come: its hit window, or the flight
// of what it throws, has not passed.
inline bool BlowToCome(const EnemySlot& e) {
  if (e.state == ENEMY_ATTACK1) return e.animTime < (e.kind == ENEMY_KIND_SATAN ? 37.5f : 36.5f);
  if (e.state == ENEMY_ATTACK2) return Boss(e) || e.animTime < 46.5f;
  if (e.kind == ENEMY_KIND_DEVIL || e.kind == ENEMY_KIND_SATAN) return true;
  return e.animTime < 57.5f;
}

inline bool FacesPlayer(const EnemySlot& e) {
  D3DVECTOR at{};
  g_playerModelFrame->GetPosition(e.frame, &at);
  return at.z < 0.0f && std::fabs(at.x) < 1.0f;
}

// A lying treasure the player can take: always a hidden one, a book while
// the stock has room, a leaf or medicine while the bar has.
inline int WantedTreasure() {
  bool barRoom = false;
  for (int s = 0; s < 5; ++s) barRoom = barRoom || g_itemSlots[s] == ITEM_NONE;
  for (int t = 0; t < 2; ++t) {
    const TreasureSlot& treasure = g_treasureSlots[t];
    if (!treasure.active || treasure.taken || !treasure.frame) continue;
    if (treasure.special > 0) return t;
    if (treasure.kind == ITEM_BOOK ? g_spellStock < 5 : barRoom) return t;
  }
  return -1;
}

// How open the ground is around a spot: its distance from the square's edge.
inline float Room(float x, float z) { return std::fmin(std::fmin(x, 16 - x), std::fmin(z, 16 - z)); }

inline D3DVECTOR Position(IDirect3DRMFrame* frame) {
  D3DVECTOR p{};
  frame->GetPosition(g_sceneFrame, &p);
  return p;
}

inline D3DVECTOR Position(IDirect3DRMFrame2* frame) { return Position(static_cast<IDirect3DRMFrame*>(frame)); }

inline void Hold(int key, bool held) { platform::hooks::SetKeyHeld(key, held); }

}  // namespace gamerun
