// Whole games from WinMain on generated content, headless, with a scripted
// player at the keys: into the first stages and out through their exits, a
// player who stops fighting and meets game over, the practice stage with a
// demonstration, and the final stage through to the ending and "se.dat".
#include <gtest/gtest.h>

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
    gamerun::ResetTitle();
    g_animFrameCounter = 0;  // frames are numbered from 0 in a fresh program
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

// A player who stands still in stage 1 is beaten: game over, then the title.
TEST_F(WholeBattle, APlayerWhoStopsFightingMeetsGameOverAndTheTitle) {
  gamerun::MenuChoice title(MENU_ONE_PLAYER);
  gamerun::BattleDriver player;
  bool beaten = false;
  const int code = RunUntil(
      [&](int) {
        title.Step();
        player.fights = g_stageIndex != 1;  // walks out of stage 0, then lets the zonbis come
        player.Step();
        if (g_sceneIndex == SCENE_GAME_OVER) beaten = true;
      },
      [&] { return beaten && g_sceneIndex == SCENE_TITLE && g_titleState == TITLE_MENU; });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(beaten);
  EXPECT_LT(g_playerHp, 1);
  const std::vector<int>& s = road_.scenes;
  ASSERT_GE(s.size(), 4u);
  EXPECT_EQ(std::vector<int>(s.end() - 3, s.end()), (std::vector<int>{SCENE_BATTLE, SCENE_GAME_OVER, SCENE_TITLE}));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"正常に終了しました。"});
}

// Practice: the stage of its own, the item key plays the chosen
// demonstration to its end, and the spell key fades back to the title.
TEST_F(WholeBattle, PracticePlaysADemonstrationAndEndsOnTheTitle) {
  int phase = 0;  // 0 menu, 1 battle, 2 demonstration, 3 back from it, 4 leaving
  gamerun::MenuChoice title(MENU_PRACTICE);
  const int code = RunUntil(
      [&](int) {
        const bool inBattle = g_sceneIndex == SCENE_BATTLE && g_fadeState == 0;
        if (phase == 0) title.Step();
        if (inBattle && phase == 0) phase = 1;
        if (phase == 1) {
          EXPECT_EQ(g_stageIndex, STAGE_PRACTICE);
          hooks::SetKeyHeld('C', true);  // item: the demonstration
          if (g_practiceMode == 2) {
            hooks::SetKeyHeld('C', false);
            phase = 2;
          }
        } else if (phase == 2 && g_practiceMode == 1) {
          phase = 3;
        } else if (phase == 3) {
          hooks::SetKeyHeld('V', true);  // spell: practice ends
          if (g_fadeState == 2) phase = 4;
        }
        if (phase == 4) hooks::SetKeyHeld('V', false);
      },
      [&] { return phase == 4 && g_sceneIndex == SCENE_TITLE && g_titleState == TITLE_MENU; });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(phase, 4);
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
