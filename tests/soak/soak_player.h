// The soak's hands at the keyboard, one decision per idle pass, all drawn
// from one seeded generator: at each visit of the title a plan for the next
// game (one player, one player taken to the final stage, two players,
// practice, or mashing the title's keys), and in the battle stretches of a
// scripted fighter, of standing still for the enemies, and of random keys for
// both players. Half the games hop from the first stage to the exit of a
// stage chosen at random, so that an hour meets every stage. Esc is never
// pressed: it ends the program.
//
// The scripted fighter reacts once per pass, and fights well only at a few
// ticks a pass: it plays at the fine clock step, all else at the coarse one.
#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "battle_driver.h"
#include "battle/stages/stage_graph.h"
#include "battle/world/characters.h"
#include "platform/test_hooks_core.h"
#include "platform/windows.h"
#include "screens/game_over.h"
#include "screens/title.h"
#include "shared/battle_state.h"
#include "shared/options.h"
#include "shared/player.h"
#include "shared/scene.h"
#include "shared/stages.h"

namespace soak {

// Player 1's arrows and six buttons, A (read by no one), S (the frame-rate
// meter), space and enter; then player 2's.
constexpr std::array<int, 14> kPlayer1Keys = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, 'X',      'Z',      'C',
                                              'V',   'Q',     'W',     'A',      'S',      VK_SPACE, VK_RETURN};
constexpr std::array<int, 10> kPlayer2Keys = {VK_NUMPAD8, VK_NUMPAD2, VK_NUMPAD4, VK_NUMPAD6, 'B',
                                              'N',        'M',        'H',        'J',        'K'};

enum class Plan { None, OnePlayer, ToTheEnding, TwoPlayers, Practice, MashTitle };
enum class Stretch { Fight, StandStill, Mash };

inline const char* PlanName(Plan p) {
  switch (p) {
    case Plan::OnePlayer: return "one player";
    case Plan::ToTheEnding: return "one player, to the final stage";
    case Plan::TwoPlayers: return "two players";
    case Plan::Practice: return "practice";
    case Plan::MashTitle: return "random keys on the title";
    default: return "none";
  }
}

// The clock's move per read (ms) while the scripted fighter plays, and else.
struct ClockSteps {
  uint32_t fine = 67;     // 4 ticks a pass
  uint32_t coarse = 167;  // 10 ticks a pass
};

class SoakPlayer {
 public:
  SoakPlayer(uint32_t seed, ClockSteps steps) : random_(seed), steps_(steps) {
    driver_.exitFor = [this](int stage) { return ExitFor(stage); };
  }

  // Once the soak has had its time: no new game, the running one lost (or
  // left, in practice) as soon as it can be, and the title left alone.
  bool finishing = false;
  Plan plan() const { return plan_; }
  int hops() const { return hops_; }

  void Step() {
    fine_ = false;
    Decide();
    platform::hooks::SetClockStepPerRead(fine_ ? steps_.fine : steps_.coarse);
  }

 private:
  void Decide() {
    if (g_sceneIndex != scene_) {
      scene_ = g_sceneIndex;
      passesInScene_ = 0;
      ReleaseAll();
      if (scene_ == SCENE_TITLE) plan_ = Plan::None;
      if (scene_ == SCENE_BATTLE) StartGame();
    }
    ++passesInScene_;
    switch (g_sceneIndex) {
      case SCENE_TITLE: Title(); break;
      case SCENE_BATTLE: Battle(); break;
      default: Waiting(); break;
    }
  }

  int Roll(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }
  bool Chance(int percent) { return Roll(100) < percent; }
  static void Hold(int key, bool held) { platform::hooks::SetKeyHeld(key, held); }

  void ReleaseAll() {
    for (int k : kPlayer1Keys) Hold(k, false);
    for (int k : kPlayer2Keys) Hold(k, false);
  }

  // Each key of the set held or not, afresh every few passes.
  template <size_t N>
  void Mash(const std::array<int, N>& keys, int percentHeld, int& passesLeft) {
    if (passesLeft-- > 0) return;
    passesLeft = Roll(8);
    for (int k : keys) Hold(k, Chance(percentHeld));
  }

  void Title() {
    if (finishing) return;
    if (plan_ == Plan::None) {
      const int r = Roll(100);
      plan_ = r < 30 ? Plan::OnePlayer : r < 42 ? Plan::ToTheEnding : r < 62 ? Plan::TwoPlayers
            : r < 77 ? Plan::Practice : Plan::MashTitle;
      menu_ = gamerun::MenuChoice(plan_ == Plan::TwoPlayers ? MENU_TWO_PLAYERS
                                  : plan_ == Plan::Practice ? MENU_PRACTICE
                                                            : MENU_ONE_PLAYER);
    }
    // Random keys may wander into the options and out, or start any game;
    // after a long while they give way to a plain choice.
    if (plan_ == Plan::MashTitle && passesInScene_ < 3000) {
      Mash(kPlayer1Keys, 20, mashPasses_);
      return;
    }
    if (plan_ == Plan::MashTitle) {
      ReleaseAll();
      plan_ = Plan::OnePlayer;
      menu_ = gamerun::MenuChoice(MENU_ONE_PLAYER);
    }
    if (g_titleState == TITLE_OPTIONS) {
      LeaveOptions();
      return;
    }
    menu_.Step();
  }

  // Random keys may have left the options screen up: down to its last row,
  // a fresh press every other pass, and chosen.
  void LeaveOptions() {
    const bool down = g_optionsState == OPTIONS_CHOOSE && g_optionsCursor < OPTION_EXIT && !downHeld_;
    for (int k : kPlayer1Keys) Hold(k, false);
    Hold(VK_DOWN, down);
    Hold('X', g_optionsState == OPTIONS_CHOOSE && g_optionsCursor == OPTION_EXIT);
    downHeld_ = down;
  }

  void StartGame() {
    hopPending_ = plan_ == Plan::ToTheEnding || Chance(50);
    stretchLeft_ = 0;
    gamePassesLeft_ = 2000 + Roll(6000);
    practiceEndsAt_ = 100 + Roll(700);
    exits_.fill(0);
  }

  // The side a stage is left by: one of its shown exits, chosen on the first
  // ask in each game.
  int ExitFor(int stage) {
    if (stage < 0 || stage >= 25) return EXIT_FAR;
    if (exits_[stage] == 0) {
      const StageArrows& a = STAGE_ARROWS[stage];
      int sides[3], n = 0;
      if (a.up) sides[n++] = EXIT_FAR;
      if (a.left) sides[n++] = EXIT_LEFT;
      if (a.right) sides[n++] = EXIT_RIGHT;
      exits_[stage] = n ? sides[Roll(n)] : EXIT_FAR;
    }
    return exits_[stage];
  }

  void Battle() {
    if (g_practiceMode != 0) {
      Practice();
      return;
    }
    if (hopPending_ && g_fadeState == 0 && g_playerFrame && g_stageIndex == 0) {
      Hop();
      return;
    }
    if (g_twoPlayer == 1) Mash(kPlayer2Keys, 30, mash2Passes_);
    const bool losing = finishing || --gamePassesLeft_ < 0;
    if (losing) {
      // Stand for the enemies; walk on through stages that have none.
      Fight(g_stageClear != STAGE_FIGHTING);
      return;
    }
    if (plan_ == Plan::ToTheEnding && g_stageIndex == STAGE_FINAL) {
      g_playerHp = g_playerMaxHp;  // the boss's blows would end a scripted player too soon
      Fight(true);
      return;
    }
    if (stretchLeft_-- <= 0) {
      ReleaseAll();
      const int r = Roll(100);
      stretch_ = r < 60 ? Stretch::Fight : r < 75 ? Stretch::StandStill : Stretch::Mash;
      stretchLeft_ = 100 + Roll(500);
    }
    if (stretch_ == Stretch::Mash) {
      Mash(kPlayer1Keys, 30, mashPasses_);
      return;
    }
    Fight(stretch_ == Stretch::Fight);
  }

  void Fight(bool fights) {
    driver_.fights = fights;
    driver_.Step();
    fine_ = fights;
  }

  // As if the player had walked out of a stage's exit: stage 21's for the
  // final stage, else any exit but those into the final stage and out of it.
  void Hop() {
    const StageExit* row = nullptr;
    if (plan_ == Plan::ToTheEnding) {
      for (const StageExit& e : STAGE_EXITS)
        if (e.stage == 21) row = &e;
    } else {
      do row = &STAGE_EXITS[Roll(STAGE_EXIT_COUNT)];
      while (row->next == STAGE_FINAL || row->stage == STAGE_FINAL);
    }
    D3DVECTOR at{8.0f, 0.0f, 16.5f};  // across the far edge
    if (row->side == EXIT_LEFT) at = {-0.5f, 0.0f, 8.0f};
    if (row->side == EXIT_RIGHT) at = {16.5f, 0.0f, 8.0f};
    g_stageIndex = row->stage;
    g_playerFrame->SetPosition(g_sceneFrame, at.x, at.y, at.z);
    g_characterRows[0].position = at;
    g_fadeState = FADE_OUT;
    hopPending_ = false;
    ++hops_;
  }

  // Random keys (the item key plays demonstrations); then the spell key,
  // which ends the practice.
  void Practice() {
    if (finishing || passesInScene_ > practiceEndsAt_) {
      ReleaseAll();
      Hold('V', passesInScene_ % 8 < 4);
      return;
    }
    Mash(std::array<int, 9>{VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, 'X', 'Z', 'C', 'Q', 'W'}, 15, mashPasses_);
  }

  // Game over and the ending wait for any of player 1's keys.
  void Waiting() { Hold('X', passesInScene_ % 8 < 4); }

  std::mt19937 random_;
  ClockSteps steps_;
  bool fine_ = false;
  gamerun::BattleDriver driver_;
  gamerun::MenuChoice menu_{MENU_ONE_PLAYER};
  Plan plan_ = Plan::None;
  Stretch stretch_ = Stretch::Fight;
  int scene_ = -1;
  int passesInScene_ = 0;
  int stretchLeft_ = 0;
  int gamePassesLeft_ = 0;
  int mashPasses_ = 0;
  int mash2Passes_ = 0;
  int practiceEndsAt_ = 0;
  bool hopPending_ = false;
  bool downHeld_ = false;
  int hops_ = 0;
  std::array<int, 25> exits_{};
};

}  // namespace soak
