// A scripted player for whole games that keys in tick by tick, as the battle
// polls the keys, and fights carefully enough to reach the ending on its own
// at every difficulty. It reads when each enemy will next choose what to do
// (only then can it start a blow, and only at a player in front of it) and
// keeps out of the fronts of those about to; it keeps out of the way of
// blows on their way, and guards with a spell or the medicine against one it
// cannot escape; it cuts at an enemy while no other could strike before the
// cut is over, waits beyond the reach of devils and the demon for a blow that
// falls short, casts the thunder before closing in on a boss, heals when low,
// picks up what lies in the stage, and once the stage is clear walks out
// through the exit it is told to take.
#pragma once

#include <cmath>
#include <cstdlib>
#include <functional>

#include "battle/battle_scene.h"
#include "battle/stages/stage_graph.h"
#include "battle_driver.h"
#include "battle/stages/items.h"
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
#include "shared/options.h"
#include "shared/player.h"
#include "shared/scene.h"
#include "shared/stages.h"
#include "battle_sight.h"
#include "stage_paths.h"

namespace gamerun {

// Step is called once per idle pass, or once per tick just before the battle
// polls the keys; the driver keeps its own time in ticks, so either works.
class CarefulDriver : public KeyHands<CarefulDriver> {
 private:
  friend class KeyHands<CarefulDriver>;

  void Clock() { now_ = static_cast<int>(std::lround(g_tickClock / TICK_MS)); }

  void NewStage() {
    stuckCheck_ = -kStuckTicks;
    sidestepUntil_ = 0;
    stuckTimes_ = 0;
  }

  // --- what to do this pass -------------------------------------------------

  void Fight(int target, bool free) {
    AimAtMedicine();
    const EnemySlot& e = g_enemySlots[target];
    const D3DVECTOR p = Position(e.frame);
    const float d = std::hypot(p.x - me_.x, p.z - me_.z);
    const float contact = 0.5f + g_characterRows[1 + target].radius;
    const bool inReach = d < contact + 0.4f;

    // While the thunder crackles no blow reaches the player.
    const bool shielded = g_effects[FX_THUNDER].state == 2;
    Spot blow{};
    IDirect3DRMFrame* line = nullptr;
    const int threat = shielded ? -1 : Threat(&blow, &line);
    // A quick cut stops a blow that is slow enough in coming; else out of its way.
    const bool stops = threat == target && Hittable(e) && inReach && TicksToBlow(e) > 20;
    // An enemy strikes only at what is in front of it and turns slowly: the
    // player cuts at one that reels from a blow, that is busy with an attack
    // it cannot turn out of, or from right behind it, where it turns slowest.
    const bool reeling = (e.state == ENEMY_HURT || e.state == ENEMY_STAGGER) && TicksToRecover(target) > kCutLandsTicks;
    // Nor can it start a blow before it next chooses what to do.
    const bool calm = TicksToDecision(target) > kCalmTicks;
    const bool open = reeling || shielded || stops || calm || Behind(e) || (Attacking(e) && !Ahead(e));
    const bool safe = shielded || SafeToCut(target);
    if (!free) {
      if ((threat >= 0 && !stops) || !safe || !open) {
        return;  // no more taps: the cut ends, and then the player can get away
      }
    } else {
      if (threat >= 0 && !stops) {
        if (NoWayOut(threat, blow) && GuardNow()) return;
        Flee(threat, line, blow, Thrown(g_enemySlots[threat]) || line != static_cast<IDirect3DRMFrame*>(g_enemySlots[threat].frame),
             TicksToBlow(g_enemySlots[threat]) > kRunFromTicks);
        return;
      }
      if (threat >= 0 && !Queued() && !held_.a && !held_.b) combo_ = kQuickCombo;
      // The thunder goes up before the player closes in on a boss, a devil
      // or a crowd, while they are still far enough off not to strike during
      // the cast; the other spells at a boss a few steps off, and when
      // several close in or HP runs low.
      if (!shielded && threat < 0 && g_spellKind == SPELL_THUNDER &&
          (Boss(e) || e.kind == ENEMY_KIND_DEVIL || StandingCount() >= 2 || g_playerHp < kHealBelow) &&
          NearestReady() > kCastClearance && CastAttackSpell()) {
        return;
      }
      const bool pressed = Near(3.0f) >= 2 || (g_playerHp < kHealBelow && d < contact + 2.0f);
      if (!shielded && g_spellKind != SPELL_THUNDER && (Boss(e) || pressed) && d < contact + 3.0f &&
          !Attacking(e) && CastAttackSpell()) {
        return;
      }
      // Out of the reach of any enemy that faces the player and could
      // strike at once, before anything else.
      const int danger = shielded || !Waits(e) ? -1 : Danger(open ? target : -1);
      if (danger >= 0) {
        const EnemySlot& de = g_enemySlots[danger];
        const D3DVECTOR q = Position(de.frame);
        const Spot front = Front(de);
        Flee(danger, de.frame, {q.x + front.x * 1.2f, q.z + front.z * 1.2f}, false, true);
        return;
      }
    }
    if (!Hittable(e)) {
      // Out of its reach until it can be cut again.
      if (d < contact + 1.3f) Walk(me_.x - p.x, me_.z - p.z);
      return;
    }
    if (free && !Queued()) {
      if (!open) {
        // Facing the player from beyond its reach: wait there for it to
        // strike at nothing or turn away; from its side, round to its back.
        if (!Waits(e)) {
          WalkTo(FacesPlayer(e) ? Flank(e, p, contact) : Rear(e, p, contact));
        } else if (AtSide(e)) {
          WalkTo(Rear(e, p, contact));
        } else {
          const float hold = std::fmin(DangerReach(e) + 0.9f, kMostHold);
          if (d < hold - 0.2f || d > hold + 1.0f) {
            const float k = hold / std::fmax(d, 1e-3f);
            WalkTo(Clamped({p.x + (me_.x - p.x) * k, p.z + (me_.z - p.z) * k}));
          }
        }
        return;
      }
      const int other = safe ? -1 : OtherFacingPlayer(target);
      if (other >= 0) {
        StepAside(other);
        return;
      }
      if (d > contact + 0.35f) {
        // A busy enemy is come at from its side, out of its blow's way.
        WalkTo(Attacking(e) && !Behind(e) ? Beside(e, p, contact) : Spot{p.x, p.z});
        if (Attacking(e)) RunIfWalking();
        return;
      }
      if (!Facing(p.x - me_.x, p.z - me_.z)) {
        Walk(p.x - me_.x, p.z - me_.z);  // one step turns the player to it
        return;
      }
    }
    // The long combo holds the player for long: only when no other enemy
    // is near enough to come at it meanwhile.
    if (free && !Queued() && !held_.a && !held_.b && g_commandQueue[0] == COMMAND_NONE && threat < 0)
      combo_ = Near(kLongComboClearance) <= 1 ? kLongCombo : kQuickCombo;
    Combo(combo_);
  }

  // A blow about to land on the player wherever it runs: one that strikes
  // within a few ticks with the player well inside its reach, or the
  // satan's cone blast.
  bool NoWayOut(int slot, Spot blow) const {
    const EnemySlot& e = g_enemySlots[slot];
    if (!Attacking(e) || TicksToBlow(e) > kNoWayOutTicks) return false;
    if (e.kind == ENEMY_KIND_SATAN && e.state == ENEMY_ATTACK3) return true;
    return !Thrown(e) && std::hypot(blow.x - me_.x, blow.z - me_.z) < e.attackRadii[e.state - ENEMY_ATTACK1] + 0.5f;
  }

  // Out of harm's way for a while at once: a spell guards the player while
  // it is cast, the medicine for longer.
  bool GuardNow() {
    if (g_playerGuardTicks > 0) return false;
    if (g_spellStock > 0 && !SpellRunning(FX_THUNDER) && !SpellRunning(FX_EXPLOSION) && !SpellRunning(FX_FIRE)) {
      keys_.spell = !held_.spell;
      return true;
    }
    if (g_itemSlots[g_itemCursor] == ITEM_MEDI) {
      keys_.item = !held_.item;
      return true;
    }
    return false;
  }

  // Keeps the item cursor on the medicine, ready for a blow with no way out.
  void AimAtMedicine() {
    int medicine = -1;
    for (int s = 0; s < 5; ++s)
      if (g_itemSlots[s] == ITEM_MEDI && (medicine < 0 || std::abs(s - g_itemCursor) < std::abs(medicine - g_itemCursor)))
        medicine = s;
    if (medicine < 0 || medicine == g_itemCursor) return;
    if (g_itemCursor < medicine) keys_.itemRight = !held_.itemRight;
    else keys_.itemLeft = !held_.itemLeft;
  }

  // The nearest enemy about to choose what to do (one getting up from a
  // blow included) that faces the player from within the reach of a blow it
  // could start then; `spared` is not counted. -1 when none.
  int Danger(int spared) const {
    int nearest = -1;
    float best = 1e9f;
    for (int s = 0; s < 3; ++s) {
      const EnemySlot& e = g_enemySlots[s];
      if (s == spared || !Standing(e) || Attacking(e)) continue;
      if (TicksToDecision(s) > kDecisionMargin) continue;  // busy with what it chose: no blow before then
      D3DVECTOR at{};
      g_playerModelFrame->GetPosition(e.frame, &at);
      const float d = std::hypot(at.x, at.z);
      if (at.z < 0.6f && std::fabs(at.x) < 1.5f && d < DangerReach(e) + 0.5f && d < best) best = d, nearest = s;
    }
    return nearest;
  }

  // The distance to the nearest enemy that is not reeling from a blow.
  float NearestReady() const {
    float best = 1e9f;
    for (const EnemySlot& e : g_enemySlots) {
      if (!Standing(e) || e.state == ENEMY_HURT || e.state == ENEMY_STAGGER) continue;
      const D3DVECTOR p = Position(e.frame);
      best = std::fmin(best, std::hypot(p.x - me_.x, p.z - me_.z));
    }
    return best;
  }


  // Enemies still on their feet.
  static int StandingCount() {
    int n = 0;
    for (const EnemySlot& e : g_enemySlots) n += Standing(e);
    return n;
  }

  // How far in front of itself a blow started now reaches, lunges and
  // what flies included.
  static float DangerReach(const EnemySlot& e) {
    switch (e.kind) {
      case ENEMY_KIND_DEATH: return 4.2f;
      case ENEMY_KIND_DEVIL: return 3.2f;
      case ENEMY_KIND_DEMON: return 4.5f;  // its fireball
      case ENEMY_KIND_SATAN: return 5.0f;  // its first attack lunges far
      default: return 2.7f;
    }
  }

  // A devil's first blow comes too soon, and a boss's reaches too far, to
  // be got out of the way of once started: the player waits beyond their
  // reach for them to strike at nothing. A zonbi's or a death's blow is slow
  // enough to step out of.
  // Player 2 walks the enemy it steers right up to player 1 and strikes
  // at once: that one is fought as a zonbi is.
  // The satan's cone blast reaches wherever the player stands: waiting gains
  // nothing there either.
  static bool Waits(const EnemySlot& e) {
    if (g_twoPlayer == 1 && &e == &g_enemySlots[g_p2EnemySlot]) return false;
    return e.kind == ENEMY_KIND_DEVIL || e.kind == ENEMY_KIND_DEMON;
  }

  // Well off the line an enemy faces along, or behind it.
  static bool AtSide(const EnemySlot& e) {
    D3DVECTOR at{};
    g_playerModelFrame->GetPosition(e.frame, &at);
    return at.z > 0.6f || std::fabs(at.x) > 1.5f;
  }

  // In front of an enemy, within the width of its blows.
  static bool Ahead(const EnemySlot& e) {
    D3DVECTOR at{};
    g_playerModelFrame->GetPosition(e.frame, &at);
    return at.z < 0.3f && std::fabs(at.x) < 1.3f;
  }

  // Next to a busy enemy at its side, on the player's side of it.
  Spot Beside(const EnemySlot& e, const D3DVECTOR& p, float contact) const {
    D3DVECTOR at{};
    g_playerModelFrame->GetPosition(e.frame, &at);
    const Spot front = Front(e);
    const float side = at.x >= 0 ? 1.0f : -1.0f;
    // The enemy frame's +x, seen from above, is the front turned a quarter.
    const float sx = -front.z * side, sz = front.x * side;
    return Clamped({p.x + sx * (contact + 0.1f) - front.x * 0.2f, p.z + sz * (contact + 0.1f) - front.z * 0.2f});
  }

  static Spot Clamped(Spot s) {
    s.x = std::fmin(std::fmax(s.x, 0.3f), 15.7f);
    s.z = std::fmin(std::fmax(s.z, 0.3f), 15.7f);
    return s;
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
    float side = at.x >= 0 ? 1.0f : -1.0f;
    // Round it out of its reach: it faces the player and may strike at once.
    const float r = std::fmax(contact + 0.25f, std::fmin(Reach(e), 3.2f) + 0.3f);
    // The enemy frame's +x, seen from above, is the front turned a quarter
    // to the right; the other side when a wall is close on this one.
    if (Room(p.x - fz * side * r, p.z + fx * side * r) < 0.5f) side = -side;
    const float sx = -fz * side, sz = fx * side;
    Spot s{p.x + sx * r - fx * 0.3f, p.z + sz * r - fz * 0.3f};
    s.x = std::fmin(std::fmax(s.x, 0.3f), 15.7f);
    s.z = std::fmin(std::fmax(s.z, 0.3f), 15.7f);
    return s;
  }

  // A spot right behind the enemy, within a cut's reach.
  static Spot Rear(const EnemySlot& e, const D3DVECTOR& p, float contact) {
    const Spot front = Front(e);
    Spot s{p.x - front.x * (contact + 0.1f), p.z - front.z * (contact + 0.1f)};
    s.x = std::fmin(std::fmax(s.x, 0.3f), 15.7f);
    s.z = std::fmin(std::fmax(s.z, 0.3f), 15.7f);
    return s;
  }

  static bool Behind(const EnemySlot& e) {
    D3DVECTOR at{};
    g_playerModelFrame->GetPosition(e.frame, &at);
    return at.z > 0.0f && std::fabs(at.x) < at.z;
  }


  // The combo's buttons in order: each cut reads its own slot of the queue,
  // and a tap counts when its button is let go, so one button is let go as
  // the next goes down; a tap lost in a hit-stop is made again.
  void Combo(const char* buttons) {
    if (ClearStaleQueue()) return;
    if (held_.a || held_.b) return;  // a tap is a press and a let-go
    int filled = 0, used = 0;
    for (; filled < 5 && g_commandQueue[filled] != COMMAND_NONE; ++filled)
      used += g_commandQueue[filled] == COMMAND_USED;
    // One tap ahead of the cut at a time, and the follow-up only just before
    // the cut's window: until then the combo can still be left.
    if (filled > used || filled >= 5 || !buttons[filled]) return;
    if (!CanAct() && !InCombo()) return;
    if (InCombo() && g_playerAnimTime < FollowUpWindow(g_playerState) - 0.7f) return;
    keys_.a = buttons[filled] == 'A';
    keys_.b = !keys_.a;
  }

  // The time of a cut by which its follow-up must have been tapped.
  static float FollowUpWindow(int state) {
    switch (state) {
      case PLAYER_SLASH_A1: return 73;
      case PLAYER_SLASH_A2: return 77;
      case PLAYER_SLASH_B1: return 84;
      case PLAYER_SLASH_B2: return 88;
      case PLAYER_SLASH_B3: return 92;
      case PLAYER_SLASH_BA2: return 116;
      case PLAYER_SLASH_BA3: return 120;
      case PLAYER_SLASH_BA4: return 124;
      default: return 0;  // no follow-up: nothing to wait for
    }
  }

  // Steps out of an attack's way: of eight ways, the one that gets farthest
  // from where the blow lands and across the enemy's front without backing
  // into a wall.
  void Flee(int slot, IDirect3DRMFrame* line, Spot blow, bool thrown, bool runs) {
    // Once on its way the player keeps to it for a while: turning at every
    // tick to the way that scores best just then gets it nowhere.
    // A way that gets the player nowhere is blocked: a hill's foot, or a body.
    const bool kept = now_ < fleeUntil_ && now_ - fleeTick_ <= 2;
    if (kept && std::hypot(me_.x - fleeFrom_.x, me_.z - fleeFrom_.z) < 0.03f * static_cast<float>(now_ - fleeTick_))
      blockedX_ = fleeX_, blockedZ_ = fleeZ_, blockedUntil_ = now_ + kFleeKeepTicks, fleeUntil_ = 0;
    if (!(now_ < fleeUntil_) || FleeScore(slot, line, blow, thrown, fleeX_, fleeZ_) < kFleeGiveUpScore) {
      float best = -1e9f;
      for (int k = 0; k < 8; ++k) {
        const float angle = 0.7853982f * static_cast<float>(k);
        const float dx = std::cos(angle), dz = std::sin(angle);
        float score = FleeScore(slot, line, blow, thrown, dx, dz);
        if (now_ < blockedUntil_ && dx * blockedX_ + dz * blockedZ_ > 0.5f) score -= 3.0f;
        if (score > best) best = score, fleeX_ = dx, fleeZ_ = dz;
      }
      fleeUntil_ = now_ + kFleeKeepTicks;
    }
    fleeTick_ = now_, fleeFrom_ = {me_.x, me_.z};
    Walk(fleeX_, fleeZ_);
    if (runs) RunIfWalking();  // the double tap loses a tick's step
  }

  // How well a way (dx, dz) gets out of a blow that lands at `blow`: far
  // from it and across the front of `line` (the enemy, or what it threw),
  // without backing into a wall, a cliff or another enemy.
  float FleeScore(int slot, IDirect3DRMFrame* line, Spot blow, bool thrown, float dx, float dz) const {
    const Spot front = Front(line);
    float ax = me_.x - blow.x, az = me_.z - blow.z;
    const float length = std::hypot(ax, az);
    if (length < 1e-3f) ax = 1, az = 0;
    else ax /= length, az /= length;
    const float away = dx * ax + dz * az;
    // Across the front to the side the player is on already: the other way
    // it crosses the line of the blow.
    D3DVECTOR at{};
    g_playerModelFrame->GetPosition(line, &at);
    const float side = at.x >= 0 ? 1.0f : -1.0f;
    const float outward = (-dx * front.z + dz * front.x) * side;  // the enemy frame's +x is its front turned a quarter
    const float across = std::fabs(at.x) < 0.15f ? std::fabs(outward) : outward;
    const Spot ahead{me_.x + dx * 1.5f, me_.z + dz * 1.5f};
    const float room = Room(ahead.x, ahead.z);
    // What is thrown flies on along its line: only going across it helps.
    float score = (thrown ? 0.2f : 1.0f) * away + 1.2f * across + (room < 1.0f ? room * 2.0f - 2.0f : 0.0f);
    if (!StagePaths::For(g_stageIndex).Straight({me_.x, me_.z}, ahead)) score -= 3.0f;  // a cliff in the way
    // Bodies stop the player: into another's arms, or against the enemy itself.
    const Spot step{me_.x + dx * 0.6f, me_.z + dz * 0.6f};
    for (int other = 0; other < 3; ++other) {
      if (!Standing(g_enemySlots[other])) continue;
      const D3DVECTOR q = Position(g_enemySlots[other].frame);
      if (std::hypot(q.x - step.x, q.z - step.z) < 1.0f) score -= 2.0f;
      else if (other != slot && std::hypot(q.x - ahead.x, q.z - ahead.z) < 1.2f) score -= 1.5f;
    }
    return score;
  }

  // --- what the player sees -------------------------------------------------

  // The enemy whose blow is coming at the player, -1 when none; `from`
  // gets where the blow lands, `line` the frame whose front it comes along.
  int Threat(Spot* from = nullptr, IDirect3DRMFrame** line = nullptr) const {
    int threat = -1;
    float nearest = 1e9f;
    for (int s = 0; s < 3; ++s) {
      const EnemySlot& e = g_enemySlots[s];
      // A fireball or a bomb flies on after the attack that threw it.
      const int record = s == 0 && Boss(e) ? FX_FIREBALL : FX_BOMB + 1 + s;
      const bool flying = Standing(e) && EffectRunning(record) && g_effects[record].frame;
      if (!flying && (!Standing(e) || !Attacking(e) || !BlowToCome(e))) continue;
      // In flight it keeps to the line it was thrown along, wherever the
      // enemy turns meanwhile.
      IDirect3DRMFrame* path = flying ? g_effects[record].frame : static_cast<IDirect3DRMFrame*>(e.frame);
      const D3DVECTOR p = Position(path);
      const float d = std::hypot(p.x - me_.x, p.z - me_.z);
      Spot at{p.x, p.z};
      const bool thrownAt = (flying || Thrown(e)) && d <= 8.0f && InLineOf(path);
      bool coming = thrownAt;
      if (!coming) {
        // A blow strikes round its attack point where the lunges end.
        if (!Attacking(e) || !BlowToCome(e)) continue;
        const int k = e.state - ENEMY_ATTACK1;
        const D3DVECTOR point = Position(e.attackPoints[k]);
        const Spot front = Front(e);
        const float left = LungeLeft(e);
        // The lunges sweep the blow along the front from where it is now:
        // the nearest point of that sweep is the one to get away from.
        const float along = std::fmin(std::fmax((me_.x - point.x) * front.x + (me_.z - point.z) * front.z, 0.0f), left);
        at = {point.x + front.x * along, point.z + front.z * along};
        coming = std::hypot(at.x - me_.x, at.z - me_.z) < e.attackRadii[k] + 0.4f + kBlowMargin;
      }
      if (coming && d < nearest) {
        nearest = d, threat = s;
        if (from) *from = at;
        if (line) *line = thrownAt ? path : static_cast<IDirect3DRMFrame*>(e.frame);
      }
    }
    return threat;
  }

  // A fireball, a bomb or a cone blast: thrown ahead of the enemy.
  static bool Thrown(const EnemySlot& e) {
    if (e.state == ENEMY_ATTACK2) return Boss(e);
    return e.state == ENEMY_ATTACK3 && (e.kind == ENEMY_KIND_DEVIL || e.kind == ENEMY_KIND_SATAN);
  }

  // How much farther the attack's lunges carry the enemy, at most.
  static float LungeLeft(const EnemySlot& e) {
    const float t = e.animTime;
    if (e.state == ENEMY_ATTACK2) return std::fmax(0.0f, 46.0f - std::fmax(t, 43.0f)) * 0.25f;
    if (e.state == ENEMY_ATTACK3) return std::fmax(0.0f, 56.0f - std::fmax(t, 53.0f)) * 0.25f;
    if (e.kind == ENEMY_KIND_SATAN) return std::fmax(0.0f, 37.0f - t) * 0.8f;
    if (e.kind == ENEMY_KIND_DEVIL) return std::fmax(0.0f, 36.0f - std::fmax(t, 32.0f)) * 0.4f;
    return std::fmax(0.0f, 36.0f - std::fmax(t, 33.0f)) * 0.25f;
  }

  // The way an enemy faces, flat and of length 1 (its frame's -z).
  static Spot Front(const EnemySlot& e) { return Front(e.frame); }
  static Spot Front(IDirect3DRMFrame* frame) {
    D3DVECTOR dir{}, up{};
    frame->GetOrientation(g_sceneFrame, &dir, &up);
    const float length = std::hypot(dir.x, dir.z);
    if (length < 1e-4f) return {0, 0};
    return {-dir.x / length, -dir.z / length};
  }

  // How far in front of itself an enemy's blows can reach when it starts one now.
  static float Reach(const EnemySlot& e) {
    switch (e.kind) {
      case ENEMY_KIND_DEATH: return 4.2f;
      case ENEMY_KIND_DEVIL: return 3.2f;
      case ENEMY_KIND_DEMON: return 7.0f;  // its fireball
      case ENEMY_KIND_SATAN: return 7.0f;
      default: return 2.7f;
    }
  }

  // Whether no enemy but `target` could start a blow that reaches the player
  // before a cut is over.
  bool SafeToCut(int target) const { return OtherFacingPlayer(target) < 0; }

  // An enemy other than `target` that faces the player from near enough to
  // strike at it, -1 when none.
  int OtherFacingPlayer(int target) const {
    for (int s = 0; s < 3; ++s) {
      const EnemySlot& e = g_enemySlots[s];
      if (s == target || !Standing(e)) continue;
      // One that stands again after a blow or its own attack chooses at
      // once; one busy with what it chose cannot start a blow before the
      // cut is over.
      if (TicksToDecision(s) > kCalmOthersTicks) continue;
      const D3DVECTOR p = Position(e.frame);
      if (std::hypot(p.x - me_.x, p.z - me_.z) < Reach(e) + 0.8f && MayFacePlayer(e)) return s;
    }
    return -1;
  }

  // Out of the line an enemy faces along, to the side the player is on.
  void StepAside(int slot) {
    const EnemySlot& e = g_enemySlots[slot];
    D3DVECTOR dir{}, up{}, at{};
    e.frame->GetOrientation(g_sceneFrame, &dir, &up);
    g_playerModelFrame->GetPosition(e.frame, &at);
    const float length = std::hypot(dir.x, dir.z);
    if (length < 1e-4f) return;
    const float fx = -dir.x / length, fz = -dir.z / length;
    float side = at.x >= 0 ? 1.0f : -1.0f;
    // Toward open ground when a wall is close on that side.
    if (Room(me_.x - fz * side, me_.z + fx * side) < 0.8f) side = -side;
    Walk(-fz * side, fx * side);
  }

  // Facing the player, or near enough to that to turn round before a cut is over.
  static bool MayFacePlayer(const EnemySlot& e) {
    D3DVECTOR at{};
    g_playerModelFrame->GetPosition(e.frame, &at);
    return at.z < 0.5f * std::fabs(at.x);
  }


  // Within the width of what is thrown along the frame's front: an enemy
  // about to throw, or a fireball or a bomb on the line it was thrown along.
  static bool InLineOf(IDirect3DRMFrame* frame) {
    D3DVECTOR at{};
    g_playerModelFrame->GetPosition(frame, &at);
    return at.z < 0.5f && std::fabs(at.x) < 2.5f;
  }

  static bool EffectRunning(int record) { return g_effects[record].state == 1 || g_effects[record].state == 2; }




  // --- moving ---------------------------------------------------------------

  // Walks toward `to` round the hills, stepping sideways for a while when
  // something holds the player where it is.
  void WalkTo(Spot to) {
    // Walking covers 0.04 a tick: far less than that over a while means a
    // wall or a body is in the way.
    if (now_ - stuckCheck_ >= kStuckTicks) {
      const bool moved = std::hypot(me_.x - last_.x, me_.z - last_.z) > 0.15f;
      // Held again and again: the other side, for longer each time.
      if (!moved && walkingSince_ <= stuckCheck_) {
        ++stuckTimes_;
        sidestepUntil_ = now_ + kStuckTicks * (1 + stuckTimes_ % 4);
      } else if (moved && now_ >= sidestepUntil_) {
        stuckTimes_ = 0;
      }
      last_ = {me_.x, me_.z};
      stuckCheck_ = now_;
    }
    const StagePaths& paths = StagePaths::For(g_stageIndex);
    Spot next = paths.Toward({me_.x, me_.z}, to);
    // On a spot of the way already: head for the one after it, or the
    // player treads between two spots of the grid.
    if (std::hypot(next.x - me_.x, next.z - me_.z) < 0.3f && std::hypot(next.x - to.x, next.z - to.z) > 0.01f)
      next = paths.Toward(next, to);
    float dx = next.x - me_.x, dz = next.z - me_.z;
    if (now_ < sidestepUntil_) {
      const float t = dx, side = stuckTimes_ % 2 ? 1.0f : -1.0f;
      dx = -dz * side, dz = t * side;
    }
    Walk(dx, dz);
    if (std::hypot(to.x - me_.x, to.z - me_.z) > 4.0f) RunIfWalking();
  }

  // Lets the arrows go for one pass and presses them again: the double tap.
  void RunIfWalking() {
    if (runs && g_playerState == PLAYER_WALK && held_.Moving() && now_ - lastRunTry_ > kRunTryTicks) {
      keys_.dx = keys_.dz = 0;
      lastRunTry_ = now_;
    }
  }

  // --- the keys -------------------------------------------------------------


  void Apply() {
    const Arrows arrows = ArrowsToward(keys_.dx, keys_.dz);
    HoldArrows(arrows);
    if (!arrows.Any()) walkingSince_ = kNotWalking;
    else if (walkingSince_ == kNotWalking) walkingSince_ = now_;
    PressKeys();
  }



  static constexpr int kStuckTicks = 30;
  // The thunder shields the player only some 85 ticks after the spell button.
  static constexpr float kCastClearance = 3.0f;
  // Farther off, the player cannot get round to a boss's side while its
  // attack lasts; what it throws is stepped out of.
  static constexpr float kMostHold = 3.5f;
  static constexpr float kBlowMargin = 0.8f;  // kept between the player and a blow's reach
  static constexpr int kRunTryTicks = 60;
  static constexpr int kFleeKeepTicks = 10;
  static constexpr int kNoWayOutTicks = 5;
  static constexpr int kRunFromTicks = 4;  // the double tap into a run pays when the blow is further off
  static constexpr float kLongComboClearance = 6.0f;
  // An enemy that chooses again within this many ticks may start a blow
  // then: time for the player, walking, to get out of its reach first.
  static constexpr int kDecisionMargin = 25;
  static constexpr int kCutLandsTicks = 15;  // from the tap to a quick cut striking home
  static constexpr int kCalmTicks = 40;  // time enough to close in and land a cut
  static constexpr int kCalmOthersTicks = 50;  // time enough for a cut and its follow-up
  static constexpr float kFleeGiveUpScore = -1.0f;  // the way kept has turned into a wall or a cliff
  static constexpr int kNotWalking = 1 << 30;

  const char* combo_ = kQuickCombo;
  Spot last_{0, 0};
  int now_ = 0;  // the battle's tick count
  int lastRunTry_ = -kRunTryTicks;
  int stuckCheck_ = 0;
  int sidestepUntil_ = 0;
  int stuckTimes_ = 0;
  int walkingSince_ = kNotWalking;
  int fleeUntil_ = 0, fleeTick_ = 0;
  float fleeX_ = 1, fleeZ_ = 0;  // the way out of a blow being kept to
  Spot fleeFrom_{0, 0};
  int blockedUntil_ = 0;
  float blockedX_ = 0, blockedZ_ = 0;
};

}  // namespace gamerun
