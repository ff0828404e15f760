// Scripted players for whole-game runs: one that picks a title menu item,
// and one for the battle that reads the battle's globals once per idle pass
// and holds the keys a person would: it walks round the hills to the enemy it
// means to fight, cuts in combos, keeps clear of a blow it cannot stop and of
// an enemy it cannot hit, casts its spell at a boss, heals when low, picks up
// what lies in the stage, and once the stage is clear walks out through the
// exit it is told to take.
#pragma once

#include <cmath>
#include <functional>

#include "battle/stages/stage_graph.h"
#include "platform/d3drm.h"
#include "platform/test_hooks.h"
#include "platform/test_hooks_core.h"
#include "platform/windows.h"
#include "screens/title_intro.h"
#include "screens/title_menu.h"
#include "shared/battle_state.h"
#include "shared/characters.h"
#include "shared/effects.h"
#include "shared/enemies.h"
#include "shared/graphics_slots.h"
#include "shared/input.h"
#include "shared/items.h"
#include "shared/player.h"
#include "shared/scene.h"
#include "shared/stages.h"
#include "shared/title.h"
#include "battle_sight.h"
#include "stage_paths.h"

namespace gamerun {

// Skips the intro, moves the menu cursor down to `item` (a fresh press every
// other pass) and chooses it.
class MenuChoice {
 public:
  explicit MenuChoice(int item) : item_(item) {}
  void Step() {
    if (g_sceneIndex != SCENE_TITLE) return;
    const bool menu = g_titleState == TITLE_MENU && g_menuState == 1;
    const bool down = menu && g_menuCursor < item_ && !downHeld_;
    platform::hooks::SetKeyHeld('X', (g_titleState == TITLE_INTRO && g_introStep >= 1 && g_introStep <= 7) ||
                                         (menu && g_menuCursor == item_));
    platform::hooks::SetKeyHeld(VK_DOWN, down);
    downHeld_ = down;
  }

 private:
  int item_;
  bool downHeld_ = false;
};

// The four direction keys, held or not.
struct Arrows {
  bool up = false, down = false, left = false, right = false;
  bool Any() const { return up || down || left || right; }
};

// The direction keys whose step goes most nearly along (dx, dz) in the
// scene, none for no way: each combination faces its character along a
// direction given in the camera rig's axes, and the character steps toward
// its own front (-z). Player 1's arrows and player 2's pad share the rule.
inline Arrows ArrowsToward(float dx, float dz) {
  struct Way {
    Arrows keys;
    D3DVECTOR facing;  // in the rig's axes
  };
  static const Way kWays[8] = {
      {{true, false, false, false}, {0, 0, -1}}, {{false, true, false, false}, {0, 0, 1}},
      {{false, false, true, false}, {1, 0, 0}},  {{false, false, false, true}, {-1, 0, 0}},
      {{true, false, true, false}, {1, 0, -1}},  {{false, true, true, false}, {1, 0, 1}},
      {{true, false, false, true}, {-1, 0, -1}}, {{false, true, false, true}, {-1, 0, 1}},
  };
  const float length = std::hypot(dx, dz);
  if (length <= 1e-3f || !g_cameraRig) return {};
  int best = 0;
  float bestDot = -2;
  D3DVECTOR origin{0, 0, 0}, originWorld{};
  g_cameraRig->Transform(&originWorld, &origin);
  for (int i = 0; i < 8; ++i) {
    D3DVECTOR f = kWays[i].facing, world{};
    g_cameraRig->Transform(&world, &f);
    const float sx = -(world.x - originWorld.x), sz = -(world.z - originWorld.z);
    const float dot = (sx * dx + sz * dz) / (std::hypot(sx, sz) * length);
    if (dot > bestDot) bestDot = dot, best = i;
  }
  return kWays[best].keys;
}

class BattleDriver {
 public:
  // The exit side to leave each stage by; EXIT_FAR when not told, the only
  // exit of a stage that has one.
  std::function<int(int stage)> exitFor = [](int) { return static_cast<int>(EXIT_FAR); };
  bool fights = true;  // false: stands still and lets the enemies do as they will
  // Double taps into a run on long ways; needs idle passes of at most eight ticks.
  bool runs = false;

  // Outside the battle the keys are left to others, once let go.
  void Step() {
    if (g_sceneIndex != SCENE_BATTLE) {
      if (inBattle_) Release();
      inBattle_ = false;
      return;
    }
    if (!inBattle_ || g_stageIndex != stage_) NewStage();
    inBattle_ = true;
    if (!g_playerFrame || !g_cameraRig || !g_playerModelFrame || g_fadeState != 0 || !fights) {
      Release();
      return;
    }
    ++pass_;
    keys_ = Keys{};
    me_ = Position(g_playerFrame);
    Decide();
    Apply();
  }

  void Release() {
    keys_ = Keys{};
    Apply();
  }

 private:
  struct Keys {
    float dx = 0, dz = 0;  // the way to walk, none when both 0
    bool a = false, b = false, item = false, spell = false, itemLeft = false, itemRight = false;
  };

  static constexpr int kHealBelow = 50;

  void NewStage() {
    stage_ = g_stageIndex;
    stuckPasses_ = 0;
    sidestep_ = 0;
  }

  // --- what to do this pass -------------------------------------------------

  void Decide() {
    const bool free = CanAct();
    if (free && Heal()) return;
    const int target = Target();
    if (target >= 0) {
      Fight(target, free);
      return;
    }
    const int treasure = WantedTreasure();
    if (treasure >= 0) {
      const D3DVECTOR p = Position(g_treasureSlots[treasure].frame);
      WalkTo({p.x, p.z});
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

  void Fight(int target, bool free) {
    const EnemySlot& e = g_enemySlots[target];
    const D3DVECTOR p = Position(e.frame);
    const float d = std::hypot(p.x - me_.x, p.z - me_.z);
    const float contact = 0.5f + g_characterRows[1 + target].radius;
    const bool inReach = d < contact + 0.4f;

    // While the thunder crackles no blow reaches the player.
    const bool shielded = g_effects[FX_THUNDER].state == 2;
    if (free && !shielded) {
      const int threat = Threat();
      if (threat >= 0) {
        // A quick cut stops a blow that is slow enough in coming; else out of its way.
        const bool stops = threat == target && Hittable(e) && inReach && TicksToBlow(e) > 20;
        if (!stops) {
          Flee(threat);
          return;
        }
        if (!Queued() && !held_.a && !held_.b) combo_ = kQuickCombo;
      }
      // The spell goes up at a boss while it is still a few steps off, and
      // when several close in or HP runs low.
      const bool pressed = Near(3.0f) >= 2 || (g_playerHp < kHealBelow && d < contact + 2.0f);
      if ((Boss(e) || pressed) && d < contact + 3.0f && !Attacking(e) && CastAttackSpell()) return;
    }
    if (!Hittable(e)) {
      // Out of its reach until it can be cut again.
      if (d < contact + 1.3f) Walk(me_.x - p.x, me_.z - p.z);
      return;
    }
    // An enemy strikes only at what is in front of it and turns slowly: the
    // player closes in from its side, unless it is reeling from a blow.
    const bool reeling = e.state == ENEMY_HURT || e.state == ENEMY_STAGGER;
    const bool exposed = !reeling && !shielded && FacesPlayer(e);
    if (free && !Queued()) {
      if (exposed) {
        WalkTo(Flank(e, p, contact));
        return;
      }
      if (d > contact + 0.35f) {
        WalkTo({p.x, p.z});
        return;
      }
      if (!Facing(p.x - me_.x, p.z - me_.z)) {
        Walk(p.x - me_.x, p.z - me_.z);  // one step turns the player to it
        return;
      }
    }
    if (free && !Queued() && !held_.a && !held_.b && g_commandQueue[0] == COMMAND_NONE) combo_ = kLongCombo;
    Combo(combo_);
  }

  // A spot at the enemy's side, a little behind it, on the player's side of it.
  Spot Flank(const EnemySlot& e, const D3DVECTOR& p, float contact) const {
    D3DVECTOR dir{}, up{}, at{};
    e.frame->GetOrientation(g_sceneFrame, &dir, &up);
    g_playerModelFrame->GetPosition(e.frame, &at);
    float fx = -dir.x, fz = -dir.z;  // the enemy's front
    const float length = std::hypot(fx, fz);
    if (length < 1e-4f) return {p.x, p.z};
    fx /= length, fz /= length;
    const float side = at.x >= 0 ? 1.0f : -1.0f;
    // The enemy frame's +x, seen from above, is the front turned a quarter to the right.
    const float sx = -fz * side, sz = fx * side;
    const float r = contact + 0.25f;
    Spot s{p.x + sx * r - fx * 0.3f, p.z + sz * r - fz * 0.3f};
    s.x = std::fmin(std::fmax(s.x, 0.3f), 15.7f);
    s.z = std::fmin(std::fmax(s.z, 0.3f), 15.7f);
    return s;
  }


  // The combo's buttons in order: each cut reads its own slot of the queue,
  // and a tap counts when its button is let go, so one button is let go as
  // the next goes down; a tap lost in a hit-stop is made again.
  void Combo(const char* buttons) {
    if (ClearStaleQueue()) return;
    int filled = 0;
    while (filled < 5 && g_commandQueue[filled] != COMMAND_NONE) ++filled;
    const bool releasing = held_.a || held_.b;
    const int next = filled + (releasing ? 1 : 0);
    if (next >= 5 || !buttons[next]) return;
    if (!CanAct() && !InCombo()) return;
    const bool a = buttons[next] == 'A';
    if ((a && held_.a) || (!a && held_.b)) return;  // the same button: let go first
    keys_.a = a;
    keys_.b = !a;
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

  // Steps out of an attack's line: of eight ways, the one that gets
  // farthest from the enemy and across its front without backing into a wall.
  void Flee(int slot) {
    const D3DVECTOR p = Position(g_enemySlots[slot].frame);
    float ax = me_.x - p.x, az = me_.z - p.z;
    const float length = std::hypot(ax, az);
    if (length < 1e-3f) ax = 1, az = 0;
    else ax /= length, az /= length;
    float bestX = ax, bestZ = az, best = -1e9f;
    for (int k = 0; k < 8; ++k) {
      const float angle = 0.7853982f * static_cast<float>(k);
      const float dx = std::cos(angle), dz = std::sin(angle);
      const float away = dx * ax + dz * az;
      const float across = std::fabs(dx * az - dz * ax);
      const float room = Room(me_.x + dx * 1.5f, me_.z + dz * 1.5f);
      const float score = away + 0.8f * across + (room < 1.0f ? room * 2.0f - 2.0f : 0.0f);
      if (score > best) best = score, bestX = dx, bestZ = dz;
    }
    Walk(bestX, bestZ);
    RunIfWalking();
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
    else WalkTo({mouthX, mouthZ});
  }

  // --- what the player sees -------------------------------------------------

  // How far an attack reaches from where the enemy stands when it begins:
  // its attack point, the point's reach and the lunge.
  static float AttackReach(const EnemySlot& e) {
    if (e.state == ENEMY_ATTACK2) {
      if (Boss(e)) return 7.0f;  // a fireball
      return e.kind == ENEMY_KIND_DEATH ? 4.2f : e.kind == ENEMY_KIND_DEVIL ? 3.2f : 2.7f;
    }
    if (e.state == ENEMY_ATTACK3 && (e.kind == ENEMY_KIND_DEVIL || e.kind == ENEMY_KIND_SATAN)) return 5.0f;
    return e.kind == ENEMY_KIND_DEMON ? 3.1f : 2.6f;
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

  // The enemy whose blow is coming at the player, -1 when none.
  int Threat() {
    int threat = -1;
    float nearest = 1e9f;
    for (int s = 0; s < 3; ++s) {
      const EnemySlot& e = g_enemySlots[s];
      if (!Standing(e) || !Attacking(e) || !BlowToCome(e)) continue;
      const D3DVECTOR p = Position(e.frame);
      const float d = std::hypot(p.x - me_.x, p.z - me_.z);
      if (d > AttackReach(e) || !InFrontOf(e)) continue;
      if (d < nearest) nearest = d, threat = s;
    }
    return threat;
  }


  static bool InFrontOf(const EnemySlot& e) {
    D3DVECTOR at{};
    g_playerModelFrame->GetPosition(e.frame, &at);
    return at.z < 0.3f && std::fabs(at.x) < 1.5f;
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


  // --- moving ---------------------------------------------------------------

  // Walks toward `to` round the hills, stepping sideways for a while when
  // something holds the player where it is.
  void WalkTo(Spot to) {
    const bool moved = std::hypot(me_.x - last_.x, me_.z - last_.z) > 0.01f;
    last_ = {me_.x, me_.z};
    stuckPasses_ = moved || !wasWalking_ ? 0 : stuckPasses_ + 1;
    if (stuckPasses_ > 4) sidestep_ = 4, stuckPasses_ = 0;
    const Spot next = StagePaths::For(g_stageIndex).Toward({me_.x, me_.z}, to);
    float dx = next.x - me_.x, dz = next.z - me_.z;
    if (sidestep_ > 0) {
      --sidestep_;
      const float t = dx;
      dx = -dz, dz = t;
    }
    Walk(dx, dz);
    if (std::hypot(to.x - me_.x, to.z - me_.z) > 4.0f) RunIfWalking();
  }

  // Lets the arrows go for one pass and presses them again: the double tap.
  void RunIfWalking() {
    if (runs && g_playerState == PLAYER_WALK && held_.Moving() && pass_ - lastRunTry_ > 8) {
      keys_.dx = keys_.dz = 0;
      lastRunTry_ = pass_;
    }
  }

  void Walk(float dx, float dz) { keys_.dx = dx, keys_.dz = dz; }

  // --- the keys -------------------------------------------------------------

  struct Held {
    bool up = false, down = false, left = false, right = false;
    bool a = false, b = false, item = false, spell = false, itemLeft = false, itemRight = false;
    bool Moving() const { return up || down || left || right; }
  };

  void Apply() {
    const Arrows arrows = ArrowsToward(keys_.dx, keys_.dz);
    held_.up = arrows.up;
    held_.down = arrows.down;
    held_.left = arrows.left;
    held_.right = arrows.right;
    wasWalking_ = arrows.Any();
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


  // B, A, B, A, B strikes hardest and ends in the finisher that knocks down;
  // A, A, A lands soonest, each cut close on the one before.
  static constexpr const char* kLongCombo = "BABAB";
  static constexpr const char* kQuickCombo = "AAA";

  const char* combo_ = kQuickCombo;
  Keys keys_;
  Held held_;
  D3DVECTOR me_{};
  Spot last_{0, 0};
  int pass_ = 0;
  int stage_ = -1;
  int lastRunTry_ = 0;
  int stuckPasses_ = 0;
  bool charging_ = false;
  int sidestep_ = 0;
  bool wasWalking_ = false;
  bool inBattle_ = false;
};

}  // namespace gamerun
