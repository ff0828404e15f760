// Scripted players for whole-game runs: one that picks a title menu item,
// and one for the battle that reads the battle's globals once per idle pass
// and holds the keys a person would, walking to the nearest enemy and
// cutting at it, and once the stage is clear walking out through the exit it
// is told to take.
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
#include "shared/enemies.h"
#include "shared/graphics_slots.h"
#include "shared/input.h"
#include "shared/player.h"
#include "shared/scene.h"
#include "shared/stages.h"
#include "shared/title.h"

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

class BattleDriver {
 public:
  // The exit side to leave each stage by; EXIT_FAR when not told.
  std::function<int(int stage)> exitFor = [](int) { return static_cast<int>(EXIT_FAR); };
  bool fights = true;  // false: stands still and lets the enemies do as they will

  // Outside the battle the keys are left to others, once let go.
  void Step() {
    if (g_sceneIndex != SCENE_BATTLE) {
      if (inBattle_) Release();
      inBattle_ = false;
      return;
    }
    inBattle_ = true;
    if (!g_playerFrame || !g_cameraRig || g_fadeState != 0) {
      Release();
      return;
    }
    ++pass_;
    const D3DVECTOR me = Position(g_playerFrame);
    // The weakest enemy standing, the nearer of two alike.
    int enemy = -1;
    float nearest = 1e9f;
    for (int s = 0; s < 3; ++s) {
      const EnemySlot& e = g_enemySlots[s];
      if (!e.active || !e.frame || e.hp < 0 || e.state == ENEMY_VANISH) continue;
      const D3DVECTOR p = Position(e.frame);
      const float d = std::hypot(p.x - me.x, p.z - me.z);
      const bool weaker = enemy < 0 || e.hp < g_enemySlots[enemy].hp;
      if (weaker || (e.hp == g_enemySlots[enemy].hp && d < nearest)) nearest = d, enemy = s;
    }
    if (!fights) {
      Release();
      return;
    }
    if (enemy >= 0) {
      const D3DVECTOR p = Position(g_enemySlots[enemy].frame);
      if (nearest > kCuttingReach) {
        Hold('X', false);
        Walk(p.x - me.x, p.z - me.z);
      } else {
        Walk(0, 0);
        Hold('X', pass_ % 4 < 2);  // quick taps: each comes in time to carry the combo on
      }
      return;
    }
    Hold('X', false);
    if (g_stageClear != 2) {
      Walk(0, 0);
      return;
    }
    // Out through the middle of the exit's lane: first to its mouth inside
    // the stage, then straight across the edge.
    const int side = exitFor(g_stageIndex);
    float mouthX = 8, mouthZ = 14, outX = 8, outZ = 17.5f;
    if (side == EXIT_LEFT) mouthX = 2, mouthZ = 8, outX = -1.5f, outZ = 8;
    if (side == EXIT_RIGHT) mouthX = 14, mouthZ = 8, outX = 17.5f, outZ = 8;
    const bool atMouth = std::hypot(me.x - mouthX, me.z - mouthZ) < 0.5f ||
                         (side == EXIT_FAR && me.z > mouthZ) || (side == EXIT_LEFT && me.x < mouthX) ||
                         (side == EXIT_RIGHT && me.x > mouthX);
    if (atMouth) Walk(outX - me.x, outZ - me.z);
    else Walk(mouthX - me.x, mouthZ - me.z);
  }

  void Release() {
    Hold('X', false);
    Walk(0, 0);
  }

 private:
  static constexpr float kCuttingReach = 1.3f;

  static D3DVECTOR Position(IDirect3DRMFrame* frame) {
    D3DVECTOR p{};
    frame->GetPosition(g_sceneFrame, &p);
    return p;
  }
  static D3DVECTOR Position(IDirect3DRMFrame2* frame) { return Position(static_cast<IDirect3DRMFrame*>(frame)); }

  static void Hold(int key, bool held) { platform::hooks::SetKeyHeld(key, held); }

  // Holds the arrows whose step goes most nearly along (dx, dz) in the
  // scene: each arrow combination faces the model along a direction given in
  // the camera rig's axes, and the model steps toward its own front (-z).
  static void Walk(float dx, float dz) {
    struct Arrows {
      bool up, down, left, right;
      D3DVECTOR facing;  // in the rig's axes
    };
    static const Arrows kArrows[8] = {
        {true, false, false, false, {0, 0, -1}}, {false, true, false, false, {0, 0, 1}},
        {false, false, true, false, {1, 0, 0}},  {false, false, false, true, {-1, 0, 0}},
        {true, false, true, false, {1, 0, -1}},  {false, true, true, false, {1, 0, 1}},
        {true, false, false, true, {-1, 0, -1}}, {false, true, false, true, {-1, 0, 1}},
    };
    int best = -1;
    const float length = std::hypot(dx, dz);
    if (length > 1e-3f) {
      float bestDot = -2;
      D3DVECTOR origin{0, 0, 0}, originWorld{};
      g_cameraRig->Transform(&originWorld, &origin);
      for (int i = 0; i < 8; ++i) {
        D3DVECTOR f = kArrows[i].facing, world{};
        g_cameraRig->Transform(&world, &f);
        const float sx = -(world.x - originWorld.x), sz = -(world.z - originWorld.z);
        const float dot = (sx * dx + sz * dz) / (std::hypot(sx, sz) * length);
        if (dot > bestDot) bestDot = dot, best = i;
      }
    }
    Hold(VK_UP, best >= 0 && kArrows[best].up);
    Hold(VK_DOWN, best >= 0 && kArrows[best].down);
    Hold(VK_LEFT, best >= 0 && kArrows[best].left);
    Hold(VK_RIGHT, best >= 0 && kArrows[best].right);
  }

  int pass_ = 0;
  bool inBattle_ = false;
};

}  // namespace gamerun
