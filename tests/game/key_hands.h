// What the scripted players share: when their hand is on the keys, the keys
// they mean to hold and hold, and the plain choices of a battle that both
// make alike (healing, whom to fight, what to pick up, the way out).
// `Player` gives Fight, WalkTo and Apply, its own ways of fighting, walking
// and pressing the keys, and NewStage and Clock, its reset on entering a
// stage and its own time.
#pragma once

#include <cmath>
#include <functional>

#include "battle/stages/stage_graph.h"
#include "battle_sight.h"
#include "battle/stages/items.h"
#include "platform/windows.h"
#include "shared/battle_state.h"
#include "shared/graphics_slots.h"
#include "shared/player.h"
#include "shared/scene.h"
#include "shared/stages.h"
#include "stage_paths.h"

namespace gamerun {

// The four direction keys, held or not.
struct Arrows {
  bool up = false, down = false, left = false, right = false;
  bool Any() const { return up || down || left || right; }
};

template <class Player>
class KeyHands {
 public:
  // The exit side to leave each stage by; EXIT_FAR when not told, the only
  // exit of a stage that has one.
  std::function<int(int stage)> exitFor = [](int) { return static_cast<int>(EXIT_FAR); };
  bool fights = true;  // false: stands still and lets the enemies do as they will
  // Double taps into a run on long ways; needs calls at most eight ticks apart.
  bool runs = false;

  // Decides and presses the keys of this call in the battle. Outside the
  // battle the keys are left to others, once let go.
  void Step() {
    if (g_sceneIndex != SCENE_BATTLE) {
      if (inBattle_) Release();
      inBattle_ = false;
      return;
    }
    if (!inBattle_ || g_stageIndex != stage_) {
      stage_ = g_stageIndex;
      self().NewStage();
    }
    inBattle_ = true;
    if (!g_playerFrame || !g_cameraRig || !g_playerModelFrame || g_fadeState != 0 || !fights) {
      Release();
      return;
    }
    self().Clock();
    keys_ = Keys{};
    me_ = Position(g_playerFrame);
    Decide();
    self().Apply();
  }

  void Release() {
    keys_ = Keys{};
    self().Apply();
  }

 protected:
  struct Keys {
    float dx = 0, dz = 0;  // the way to walk, none when both 0
    bool a = false, b = false, item = false, spell = false, itemLeft = false, itemRight = false;
  };
  struct Held {
    bool up = false, down = false, left = false, right = false;
    bool a = false, b = false, item = false, spell = false, itemLeft = false, itemRight = false;
    bool Moving() const { return up || down || left || right; }
  };

  static constexpr int kHealBelow = 50;
  // B, A, B, A, B strikes hardest and ends in the finisher that knocks down;
  // A, A, A lands soonest, each cut close on the one before.
  static constexpr const char* kLongCombo = "BABAB";
  static constexpr const char* kQuickCombo = "AAA";

  void Decide() {
    const bool free = CanAct();
    if (free && Heal()) return;
    const int target = Target();
    if (target >= 0) {
      self().Fight(target, free);
      return;
    }
    const int treasure = WantedTreasure();
    if (treasure >= 0) {
      const D3DVECTOR p = Position(g_treasureSlots[treasure].frame);
      self().WalkTo({p.x, p.z});
      return;
    }
    if (g_stageClear == STAGE_EXITS_OPEN) LeaveStage();
  }

  // Uses a healing leaf, or the heal spell, when HP runs low.
  bool Heal() {
    if (g_playerHp >= kHealBelow) return false;
    int leaf = -1;
    for (int s = 0; s < 5; ++s)
      if (g_itemSlots[s] == ITEM_LEEF || g_itemSlots[s] == ITEM_LEEF2)
        if (leaf < 0 || g_itemSlots[s] == ITEM_LEEF) leaf = s;
    if (leaf >= 0) {
      if (g_itemCursor < leaf) keys_.itemRight = !held_.itemRight;
      else if (g_itemCursor > leaf) keys_.itemLeft = !held_.itemLeft;
      else if (!held_.item) keys_.item = true;
      return true;
    }
    if (g_spellKind == SPELL_HEAL && g_spellStock > 0 && g_effects[FX_HEAL].state != 2) {
      if (!held_.spell) keys_.spell = true;
      return true;
    }
    return false;
  }

  // A fall in the middle of a cut leaves its used slot behind, and the stand
  // reads only the first slot: a charged cut clears the queue.
  bool ClearStaleQueue() {
    if (!charging_ && !(CanAct() && g_commandQueue[0] == COMMAND_USED)) return false;
    charging_ = g_holdTicksA < 45;
    keys_.a = charging_;
    return true;
  }

  bool CastAttackSpell() {
    if (g_spellStock <= 0 || g_spellKind == SPELL_HEAL) return false;
    if (SpellRunning(FX_THUNDER) || SpellRunning(FX_EXPLOSION) || SpellRunning(FX_FIRE)) return false;
    if (!held_.spell) keys_.spell = true;
    return true;
  }

  void LeaveStage() {
    // Out through the middle of the exit's lane: first to its mouth inside
    // the stage, then straight across the edge.
    int side = exitFor(g_stageIndex);
    const StageArrows& shown = STAGE_ARROWS[g_stageIndex];
    const bool open[4] = {false, shown.up != 0, shown.left != 0, shown.right != 0};
    if (side < EXIT_FAR || side > EXIT_RIGHT || !open[side])  // a stage of one exit is left by it
      side = shown.up ? EXIT_FAR : shown.left ? EXIT_LEFT : EXIT_RIGHT;
    float mouthX = 8, mouthZ = 14, outX = 8, outZ = 17.5f;
    if (side == EXIT_LEFT) mouthX = 2, mouthZ = 8, outX = -1.5f, outZ = 8;
    if (side == EXIT_RIGHT) mouthX = 14, mouthZ = 8, outX = 17.5f, outZ = 8;
    const bool beyond = (side == EXIT_FAR && me_.z > mouthZ) || (side == EXIT_LEFT && me_.x < mouthX) ||
                        (side == EXIT_RIGHT && me_.x > mouthX);
    const bool atMouth = std::hypot(me_.x - mouthX, me_.z - mouthZ) < 0.5f ||
                         (beyond && StagePaths::For(g_stageIndex).Straight({me_.x, me_.z}, {outX, outZ}));
    if (atMouth) Walk(outX - me_.x, outZ - me_.z);
    else self().WalkTo({mouthX, mouthZ});
  }

  // Enemies standing within `reach` of the player.
  int Near(float reach) const {
    int n = 0;
    for (const EnemySlot& e : g_enemySlots) {
      if (!Standing(e)) continue;
      const D3DVECTOR p = Position(e.frame);
      if (std::hypot(p.x - me_.x, p.z - me_.z) < reach) ++n;
    }
    return n;
  }

  // The enemy to fight: one that can be cut before one that cannot, then the
  // weaker, the nearer.
  int Target() {
    int best = -1;
    float bestScore = 1e9f;
    for (int s = 0; s < 3; ++s) {
      const EnemySlot& e = g_enemySlots[s];
      if (!Standing(e)) continue;
      const D3DVECTOR p = Position(e.frame);
      const float d = std::hypot(p.x - me_.x, p.z - me_.z);
      const float score = static_cast<float>(e.hp) + 20.0f * d + (Hittable(e) ? 0.0f : 1000.0f);
      if (score < bestScore) bestScore = score, best = s;
    }
    return best;
  }

  bool Facing(float dx, float dz) const {
    D3DVECTOR dir{}, up{};
    g_playerModelFrame->GetOrientation(g_sceneFrame, &dir, &up);
    const float length = std::hypot(dx, dz) * std::hypot(dir.x, dir.z);
    if (length < 1e-4f) return true;
    return (-dir.x * dx - dir.z * dz) / length > 0.9f;  // the model looks along its -z
  }

  void Walk(float dx, float dz) { keys_.dx = dx, keys_.dz = dz; }

  void HoldArrows(const Arrows& arrows) {
    held_.up = arrows.up;
    held_.down = arrows.down;
    held_.left = arrows.left;
    held_.right = arrows.right;
  }

  void PressKeys() {
    held_.a = keys_.a;
    held_.b = keys_.b;
    held_.item = keys_.item;
    held_.spell = keys_.spell;
    held_.itemLeft = keys_.itemLeft;
    held_.itemRight = keys_.itemRight;
    Hold(VK_UP, held_.up);
    Hold(VK_DOWN, held_.down);
    Hold(VK_LEFT, held_.left);
    Hold(VK_RIGHT, held_.right);
    Hold('X', held_.a);
    Hold('Z', held_.b);
    Hold('C', held_.item);
    Hold('V', held_.spell);
    Hold('Q', held_.itemLeft);
    Hold('W', held_.itemRight);
  }

  Keys keys_;
  Held held_;
  D3DVECTOR me_{};
  bool charging_ = false;
  int stage_ = -1;
  bool inBattle_ = false;

 private:
  Player& self() { return static_cast<Player&>(*this); }
};

}  // namespace gamerun
