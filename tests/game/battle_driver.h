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

#include "battle/stages/items.h"
#include "battle/stages/stage_graph.h"
#include "battle/world/characters.h"
#include "platform/d3drm.h"
#include "platform/test_hooks.h"
#include "platform/test_hooks_core.h"
#include "platform/windows.h"
#include "screens/title.h"
#include "screens/title_intro.h"
#include "screens/title_menu.h"
#include "shared/battle_state.h"
#include "shared/effects.h"
#include "shared/enemies.h"
#include "shared/graphics_slots.h"
#include "shared/input_state.h"
#include "shared/player.h"
#include "shared/scene.h"
#include "shared/stages.h"
#include "battle_sight.h"
#include "key_hands.h"
#include "stage_paths.h"

namespace gamerun {

// Skips the intro, moves the menu cursor down to `item` (a fresh press every
// other pass) and chooses it.
class MenuChoice {
 public:
  explicit MenuChoice(int item) : item_(item) {}
  void Step() {
    if (g_sceneIndex != SCENE_TITLE) return;
    const bool menu = g_titleState == TITLE_MENU && g_menuState == MENU_CHOOSE;
    const bool down = menu && g_menuCursor < item_ && !downHeld_;
    platform::hooks::SetKeyHeld('X', (g_titleState == TITLE_INTRO && IntroSkippable()) ||
                                         (menu && g_menuCursor == item_));
    platform::hooks::SetKeyHeld(VK_DOWN, down);
    downHeld_ = down;
  }

 private:
  int item_;
  bool downHeld_ = false;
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

// Step is called once per idle pass; the driver counts its time in passes.
class BattleDriver : public KeyHands<BattleDriver> {
 private:
  friend class KeyHands<BattleDriver>;

  void Clock() { ++pass_; }

  void NewStage() {
    stuckPasses_ = 0;
    sidestep_ = 0;
  }

  // --- what to do this pass -------------------------------------------------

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

  // --- the keys -------------------------------------------------------------


  void Apply() {
    const Arrows arrows = ArrowsToward(keys_.dx, keys_.dz);
    HoldArrows(arrows);
    wasWalking_ = arrows.Any();
    PressKeys();
  }



  const char* combo_ = kQuickCombo;
  Spot last_{0, 0};
  int pass_ = 0;
  int lastRunTry_ = 0;
  int stuckPasses_ = 0;
  int sidestep_ = 0;
  bool wasWalking_ = false;
};

}  // namespace gamerun
