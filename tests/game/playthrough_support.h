// Whole games from the title to the ending for the play-through tests: a
// title hand that sets the difficulty in the options and chooses a game, a
// second hand on player 2's keys that steers its enemy at player 1, and a
// run of WinMain that keeps what the game did on the way.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/game_start.h"
#include "battle_driver.h"
#include "game_run.h"
#include "battle/world/characters.h"
#include "platform/test_hooks.h"
#include "screens/title.h"
#include "screens/title_intro.h"
#include "screens/title_menu.h"
#include "shared/enemies.h"
#include "shared/input_state.h"
#include "shared/options.h"
#include "shared/player.h"
#include "shared/scene.h"
#include "shared/stages.h"

namespace gamerun {

// Skips the intro; when the difficulty asked for is not the one in force,
// goes to the options, steps the difficulty down to it and leaves by the exit
// row; then chooses `item` in the menu. Every move is a fresh press.
class TitleHand {
 public:
  TitleHand(int difficulty, int item) : difficulty_(difficulty), item_(item) {}

  void Step() {
    if (g_sceneIndex != SCENE_TITLE) return;
    Keys k;
    if (g_titleState == TITLE_INTRO) {
      k.x = IntroSkippable();
    } else if (g_titleState == TITLE_MENU && g_menuState == MENU_CHOOSE) {
      const int want = g_difficulty == difficulty_ ? item_ : MENU_OPTIONS;
      if (g_menuCursor < want) k.down = !held_.down;
      else k.x = true;
    } else if (g_titleState == TITLE_OPTIONS && g_optionsState == OPTIONS_CHOOSE) {
      if (g_difficulty > difficulty_ && g_optionsCursor == OPTION_DIFFICULTY) k.left = !held_.left;
      else if (g_difficulty < difficulty_ && g_optionsCursor == OPTION_DIFFICULTY) k.right = !held_.right;
      else if (g_optionsCursor < OPTION_EXIT) k.down = !held_.down;
      else k.x = true;
    }
    held_ = k;
    platform::hooks::SetKeyHeld('X', k.x);
    platform::hooks::SetKeyHeld(VK_DOWN, k.down);
    platform::hooks::SetKeyHeld(VK_LEFT, k.left);
    platform::hooks::SetKeyHeld(VK_RIGHT, k.right);
  }

 private:
  struct Keys {
    bool x = false, down = false, left = false, right = false;
  };
  int difficulty_;
  int item_;
  Keys held_;
};

// Player 2's hand: walks the enemy it steers up to player 1 and strikes now
// and then, as a second person would; the item buttons are left alone, so it
// keeps to the enemy the game hands it.
class SecondHand {
 public:
  int strikes = 0;      // attacks started by the steered enemy
  int steeredPasses = 0;  // passes on which it walked the enemy

  void Step() {
    Keys k;
    if (g_sceneIndex == SCENE_BATTLE && g_fadeState == 0 && g_twoPlayer == 1 && g_cameraRig && g_playerFrame) {
      const EnemySlot& e = g_enemySlots[g_p2EnemySlot];
      if (e.active && e.frame && e.hp >= 0) {
        D3DVECTOR me{}, at{};
        e.frame->GetPosition(g_sceneFrame, &at);
        g_playerFrame->GetPosition(g_sceneFrame, &me);
        const float dx = me.x - at.x, dz = me.z - at.z;
        const float d = std::hypot(dx, dz);
        const bool idle = e.state == ENEMY_STAND || e.state == ENEMY_WALK;
        if (idle && d > 1.2f + g_characterRows[1 + g_p2EnemySlot].radius) {
          Steer(dx, dz, k);
          ++steeredPasses;
        } else if (idle && ++sinceStrike_ > kPassesBetweenStrikes) {
          k.strike = true;
          sinceStrike_ = 0;
        }
        if (e.state == ENEMY_ATTACK1 && lastState_ != ENEMY_ATTACK1) ++strikes;
        lastState_ = e.state;
      }
    }
    platform::hooks::SetKeyHeld(VK_NUMPAD8, k.up);
    platform::hooks::SetKeyHeld(VK_NUMPAD2, k.down);
    platform::hooks::SetKeyHeld(VK_NUMPAD4, k.left);
    platform::hooks::SetKeyHeld(VK_NUMPAD6, k.right);
    platform::hooks::SetKeyHeld('B', k.strike);  // player 2's attack A
  }

 private:
  struct Keys {
    bool up = false, down = false, left = false, right = false, strike = false;
  };
  static constexpr int kPassesBetweenStrikes = 12;

  static void Steer(float dx, float dz, Keys& k) {
    const Arrows pad = ArrowsToward(dx, dz);
    k.up = pad.up, k.down = pad.down, k.left = pad.left, k.right = pad.right;
  }

  int sinceStrike_ = 0;
  int lastState_ = -1;
};

inline std::string Listed(const std::vector<int>& values) {
  std::string text;
  for (int v : values) text += (text.empty() ? "" : " ") + std::to_string(v);
  return text;
}

// What a whole game did on its way.
struct Journey {
  int exitCode = -1;
  std::vector<int> stages;             // entered, in order
  std::vector<int> hpOnEntry;          // HP on entering each of them
  std::map<int, int> spellOnLeaving;   // stage: the spell kind held when it was left
  int firstZonbiBlow = 0;              // HP lost to the first blow taken with only zonbis about
  bool ending = false;
  bool gameOver = false;
  int passes = 0;
  std::vector<std::string> boxes;
};

// The seed of the game's generator for a play-through: 1, or VDV_ROUTE_SEED
// to try a scripted player on other games.
inline unsigned RouteSeed() {
  const char* seed = std::getenv("VDV_ROUTE_SEED");
  return seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 1u;
}

// One game from WinMain: the keys of each idle pass decided by `step`, and
// in the battle those of each tick by `tick`, run just before the battle
// polls the keys; the ending's picture is waited out with a pressed key, and
// Esc goes down once the title is back after the ending or game over, or at
// `passLimit`.
inline Journey PlayWholeGame(Run& run, uint32_t clockStep, int passLimit, const std::function<void()>& step,
                             const std::function<void()>& tick = {}) {
  Journey j;
  platform::hooks::SetClockStepPerRead(clockStep);
  int lastHp = 0;
  bool escaped = false;
  run.backend().script = [&](ScriptedBackend& b, int pass) {
    if (pass == 0) std::srand(RouteSeed());  // WinMain seeded with the time: the same game every time
    if (escaped) return;
    j.passes = pass;
    const bool battle = g_sceneIndex == SCENE_BATTLE;
    if (battle && (j.stages.empty() || j.stages.back() != g_stageIndex)) {
      if (!j.stages.empty()) j.spellOnLeaving[j.stages.back()] = g_spellKind;
      j.stages.push_back(g_stageIndex);
      j.hpOnEntry.push_back(g_playerHp);
      lastHp = g_playerHp;
    }
    if (battle && g_playerHp < lastHp && j.firstZonbiBlow == 0) {
      bool onlyZonbis = true;
      for (const EnemySlot& e : g_enemySlots) onlyZonbis = onlyZonbis && (!e.active || e.kind == ENEMY_KIND_ZONBI);
      if (onlyZonbis) j.firstZonbiBlow = lastHp - g_playerHp;
    }
    if (battle) lastHp = g_playerHp;
    j.ending = j.ending || g_sceneIndex == SCENE_ENDING;
    j.gameOver = j.gameOver || g_sceneIndex == SCENE_GAME_OVER;
    const bool over = (j.ending || j.gameOver) && g_sceneIndex == SCENE_TITLE;
    if (over || pass >= passLimit) {
      b.QueueKeyEvent(VK_ESCAPE, true);
      escaped = true;
      return;
    }
    step();
    // Game over and the ending wait for a button once their picture is up.
    if (g_sceneIndex == SCENE_GAME_OVER || g_sceneIndex == SCENE_ENDING)
      platform::hooks::SetKeyHeld('X', pass % 8 < 4);
  };
  // The battle reads the keys once per tick, and the frame-rate meter once
  // per frame, after the ticks: the first read after a tick decides.
  double decidedAt = -1;
  run.backend().beforeKeyboardRead = [&] {
    if (!tick || escaped || g_sceneIndex != SCENE_BATTLE || g_tickClock == decidedAt) return;
    decidedAt = g_tickClock;
    tick();
  };
  j.exitCode = run.RunWinMain();
  run.backend().beforeKeyboardRead = nullptr;
  for (const auto& box : platform::hooks::MessageBoxes()) j.boxes.push_back(box.text);
  return j;
}

// The 4 bytes of "se.dat" in the working directory as a number; -1 when the
// file is missing or not 4 bytes long.
inline int64_t KeptBestTime() {
  std::ifstream file("se.dat", std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() != 4) return -1;
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | int64_t(bytes[3]) << 24;
}

}  // namespace gamerun
