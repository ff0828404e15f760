// Whole games from WinMain on generated content, headless, with a scripted
// player at the keys: into the first stages and out through their exits, a
// player who stops fighting, meets game over and plays again, the practice
// stage with its three demonstrations, and the final stage through to the
// ending and "se.dat".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "battle/battle_scene.h"
#include "battle/game_start.h"
#include "battle_driver.h"
#include "game_run.h"
#include "media/graphics.h"
#include "shared/effects.h"
#include "shared/options.h"
#include "shared/player.h"
#include "shared/stages.h"

namespace {

namespace hooks = platform::hooks;

const std::string& Content() { return gamerun::ContentFolder(VDV_BINARY_DIR); }

// Every read of the clock moves it by three ticks' worth: each idle pass of
// the battle runs three ticks and draws one frame, as a slow machine would
// (drawing is what a whole game spends its time on here).
constexpr uint32_t kClockStep = 50;
constexpr int kPassLimit = 20000;

std::vector<std::string> BoxTexts() {
  std::vector<std::string> texts;
  for (const auto& box : hooks::MessageBoxes()) texts.push_back(box.text);
  return texts;
}

// The path of one run: the stages entered in order and the scenes met.
struct Road {
  std::vector<int> stages;
  std::vector<int> scenes;
  int passes = 0;

  void Note() {
    if (g_sceneIndex == SCENE_BATTLE && (stages.empty() || stages.back() != g_stageIndex)) stages.push_back(g_stageIndex);
    if (scenes.empty() || scenes.back() != g_sceneIndex) scenes.push_back(g_sceneIndex);
  }
};

class WholeBattle : public ::testing::Test {
 protected:
  void SetUp() override {
    run_ = std::make_unique<gamerun::Run>(Content());
    ASSERT_TRUE(run_->ok());
    hooks::SetClockStepPerRead(kClockStep);
    std::remove("se.dat");
  }
  void TearDown() override {
    std::remove("se.dat");
    run_.reset();
  }

  // Runs the program with `step` deciding the keys at every idle pass; Esc
  // once `done` holds or the pass limit is reached.
  int RunUntil(const std::function<void(int pass)>& step, const std::function<bool()>& done) {
    run_->backend().script = [&](gamerun::ScriptedBackend& b, int pass) {
      if (pass == 0) std::srand(1);  // WinMain seeded with the time: the same run every time
      road_.Note();
      road_.passes = pass;
      if (escaped_) return;
      if (done() || pass >= kPassLimit) {
        b.QueueKeyEvent(VK_ESCAPE, true);
        escaped_ = true;
        return;
      }
      step(pass);
      // Game over and the ending wait for a button once their picture is up.
      if (g_sceneIndex == SCENE_GAME_OVER || g_sceneIndex == SCENE_ENDING) hooks::SetKeyHeld('X', pass % 8 < 4);
    };
    return run_->RunWinMain();
  }

  std::unique_ptr<gamerun::Run> run_;
  Road road_;
  bool escaped_ = false;
};

// One player: stage 0 opens at once and is left by its far exit; stage 1's
// two zonbis are cut down, its exits open, and its exit leads on to stage 2.
// The same fight at each effect detail (smooth textures, so that the fog
// depends on the detail alone): afterimages only above 0, fog only at 2.
class WholeBattleAtDetail : public WholeBattle, public ::testing::WithParamInterface<int> {};

TEST_P(WholeBattleAtDetail, TheFirstStagesAreFoughtAndLeftThroughTheirExits) {
  const int detail = GetParam();
  gamerun::MenuChoice title(MENU_ONE_PLAYER);
  gamerun::BattleDriver player;
  bool sawStageOneCleared = false, sawAfterimage = false, sawFog = false;
  int mostHits = 0;
  const int code = RunUntil(
      [&](int pass) {
        if (pass == 0) {
          g_effectDetail = detail;
          g_nearestTextures = 0;
        }
        title.Step();
        player.Step();
        if (g_comboHits > mostHits) mostHits = g_comboHits;
        for (int i = 0; i < 10; ++i) sawAfterimage = sawAfterimage || g_rightTrailInUse[i] || g_leftTrailInUse[i];
        sawFog = sawFog || g_effects[FX_FOG].state == FX_STATE_START;
        if (g_stageIndex == 1 && g_stageClear == 2) {
          sawStageOneCleared = true;
          EXPECT_EQ(g_enemySlots[0].active + g_enemySlots[1].active + g_enemySlots[2].active, 0);
        }
      },
      [] { return g_sceneIndex == SCENE_BATTLE && g_stageIndex == 2 && g_fadeState == 0; });
  EXPECT_EQ(code, 0);
  ASSERT_GE(road_.stages.size(), 3u);
  EXPECT_EQ(std::vector<int>(road_.stages.end() - 3, road_.stages.end()), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(sawStageOneCleared);
  EXPECT_GT(mostHits, 0) << "the zonbis fell to the player's cuts";
  EXPECT_EQ(sawAfterimage, detail > 0);
  EXPECT_EQ(sawFog, detail == 2);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"正常に終了しました。"});
}

INSTANTIATE_TEST_SUITE_P(EffectDetail, WholeBattleAtDetail, ::testing::Values(0, 1, 2));

// A player who stands still in stage 1 is beaten: game over, then the title,
// and a second game in the same run that starts afresh from stage 0 with the
// player's model kept from the first (it is loaded once per run).
TEST_F(WholeBattle, APlayerWhoStopsFightingMeetsGameOverAndPlaysASecondGame) {
  gamerun::MenuChoice title(MENU_ONE_PLAYER);
  gamerun::BattleDriver player;
  bool beaten = false, secondGame = false;
  // The player's frame and animations in each game.
  IDirect3DRMFrame* playerFrame[2] = {};
  IDirect3DRMAnimationSet* animations[2] = {};
  int secondStartHp = -1;
  const int code = RunUntil(
      [&](int) {
        title.Step();
        const bool inBattle = g_sceneIndex == SCENE_BATTLE;
        if (inBattle && !playerFrame[0]) playerFrame[0] = g_playerFrame, animations[0] = g_playerAnimSet;
        if (inBattle && beaten && !secondGame) {
          secondGame = true;
          secondStartHp = g_playerHp;
          playerFrame[1] = g_playerFrame, animations[1] = g_playerAnimSet;
        }
        player.fights = beaten || g_stageIndex != 1;  // the first game lets the zonbis come
        player.Step();
        if (g_sceneIndex == SCENE_GAME_OVER) beaten = true;
      },
      [&] { return secondGame && g_sceneIndex == SCENE_BATTLE && g_stageIndex == 1 && g_fadeState == 0; });
  EXPECT_EQ(code, 0);
  ASSERT_TRUE(secondGame);
  EXPECT_EQ(secondStartHp, 100) << "a new game starts with full HP";
  EXPECT_EQ(playerFrame[1], playerFrame[0]);
  EXPECT_EQ(animations[1], animations[0]);
  const std::vector<int>& s = road_.scenes;
  const std::vector<int> gameOverAndBack{SCENE_BATTLE, SCENE_GAME_OVER, SCENE_TITLE, SCENE_BATTLE};
  EXPECT_NE(std::search(s.begin(), s.end(), gameOverAndBack.begin(), gameOverAndBack.end()), s.end());
  ASSERT_GE(road_.stages.size(), 4u);
  EXPECT_EQ(std::vector<int>(road_.stages.end() - 4, road_.stages.end()), (std::vector<int>{0, 1, 0, 1}))
      << "the second game walks from stage 0 again";
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"正常に終了しました。"});
}

// Practice: the stage of its own; each of the three demonstrations is chosen
// with the item arrows and played with the item key to its end (the player
// then releases the charge the table left held), and the spell key fades
// back to the title.
TEST_F(WholeBattle, PracticePlaysAllThreeDemonstrationsAndEndsOnTheTitle) {
  struct Played {
    int demo;
    int stateAfter;  // the player's state on the first pass after the table
  };
  std::vector<Played> played;
  enum Phase { MENU, CHOOSE, START, PLAYING, LEAVING } phase = MENU;
  int next = 0;  // the demonstration to play next
  bool chooseHeld = false;
  gamerun::MenuChoice title(MENU_PRACTICE);
  const int code = RunUntil(
      [&](int) {
        const bool inBattle = g_sceneIndex == SCENE_BATTLE && g_fadeState == 0;
        if (phase == MENU) {
          title.Step();
          if (inBattle) phase = CHOOSE;
          return;
        }
        EXPECT_EQ(g_stageIndex, STAGE_PRACTICE);
        switch (phase) {
          case CHOOSE:  // a fresh press of the right item arrow per step
            if (g_demoIndex == next) {
              hooks::SetKeyHeld('W', false);
              phase = START;
            } else {
              chooseHeld = !chooseHeld;
              hooks::SetKeyHeld('W', chooseHeld);
            }
            break;
          case START:
            hooks::SetKeyHeld('C', true);
            if (g_practiceMode == 2) {
              hooks::SetKeyHeld('C', false);
              phase = PLAYING;
            }
            break;
          case PLAYING:
            if (g_practiceMode == 1) {
              played.push_back({g_demoIndex, g_playerState});
              phase = ++next < 3 ? CHOOSE : LEAVING;
            }
            break;
          case LEAVING:
            hooks::SetKeyHeld('V', g_fadeState == 0);  // spell: practice ends
            break;
          default:
            break;
        }
      },
      [&] { return phase == LEAVING && g_sceneIndex == SCENE_TITLE && g_titleState == TITLE_MENU; });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(played.size(), 3u);
  const int expectedStates[3] = {PLAYER_CHARGE_AB2, PLAYER_CHARGE_AB3, PLAYER_CHARGE_B1};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(played[i].demo, i);
    EXPECT_EQ(played[i].stateAfter, expectedStates[i]);
  }
  EXPECT_EQ(g_practiceMode, 1);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"正常に終了しました。"});
}

// The final stage at difficulty 2, reached from stage 21's exit: the first
// enemy beaten there starts the ending, which keeps the clear time in
// "se.dat" and hands back to the title.
TEST_F(WholeBattle, TheFinalStageEndsInTheEndingAndKeepsTheBestTime) {
  gamerun::MenuChoice title(MENU_ONE_PLAYER);
  gamerun::BattleDriver player;
  bool jumped = false, ending = false;
  const int code = RunUntil(
      [&](int) {
        title.Step();
        if (g_sceneIndex == SCENE_ENDING) ending = true;
        if (!jumped && g_sceneIndex == SCENE_BATTLE && g_stageIndex == 0 && g_fadeState == 0) {
          // Stand at stage 21's exit as if it had been walked to.
          g_stageIndex = 21;
          g_playerFrame->SetPosition(g_sceneFrame, 8.0f, 0.0f, 16.5f);
          g_characterRows[0].position = {8.0f, 0.0f, 16.5f};
          g_fadeState = 2;
          jumped = true;
          return;
        }
        // The boss's blows would end a scripted player too soon.
        if (g_sceneIndex == SCENE_BATTLE && g_stageIndex == STAGE_FINAL) g_playerHp = g_playerMaxHp;
        player.Step();
      },
      [&] { return ending && g_sceneIndex == SCENE_TITLE && g_titleState == TITLE_MENU; });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(ending);
  ASSERT_GE(road_.stages.size(), 2u);
  EXPECT_EQ(road_.stages.back(), STAGE_FINAL);
  std::ifstream file("se.dat", std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 4u);
  const uint32_t kept = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24;
  EXPECT_LT(kept, 3600000u) << "a timed game's clear time replaces the default";
  EXPECT_EQ(kept, g_bestTime);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"正常に終了しました。"});
}

}  // namespace
