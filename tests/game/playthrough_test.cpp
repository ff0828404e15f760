// Whole games from WinMain to the ending on generated content, headless, with
// a scripted player walking every stage: one player at each difficulty, set
// in the options as a person would, along three routes that between them
// enter every stage and leave each stage of two exits by both; and a
// two-player game in which a second hand steers the enemies at player 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/stages/stage_graph.h"
#include "camera_watch.h"
#include "careful_driver.h"
#include "playthrough_support.h"
#include "shared/options.h"
#include "shared/player.h"
#include "shared/stages.h"

namespace {

const std::string& Content() { return gamerun::ContentFolder(VDV_BINARY_DIR); }

// One player: each read of the clock moves it by 500 ms, thirty battle ticks
// and one frame per idle pass, as on a very slow machine, while the player's
// hand still keys in tick by tick. A timed game's HUD reads the clock once
// more per frame, so its step is half.
constexpr uint32_t kClockStep = 500;
constexpr uint32_t kTimedClockStep = 250;
constexpr int kPassLimit = 6000;
constexpr int kTimedPassLimit = 16000;  // the timed game's passes cover half the ticks, and its fights are longer
// Two players: the hands key in once per idle pass, so the clock moves by
// 125 ms, seven or eight ticks, few enough for a double tap to make a run.
constexpr uint32_t kPassClockStep = 125;
constexpr int kTwoPlayerPassLimit = 20000;
constexpr uint32_t kDefaultBestTime = 3600000;
const std::vector<std::string> kNormalExit = {"正常に終了しました。"};

struct Route {
  const char* name;
  int difficulty;
  std::map<int, int> exits;  // the side each stage of two exits is left by
  std::vector<int> stages;   // the stages walked, in order
  std::map<int, int> spellOnLeaving;  // stages with a hidden treasure: the spell kind taken from it
};

// HP a zonbi's blow takes at each difficulty: its attack scaled by 0.7, 0.85
// or 1 (8, 10, 12) less the player's defence 7.
constexpr int kZonbiBlow[3] = {1, 3, 5};

// Stage 2 left by the left exit and by the far one, 8 likewise, 10 by the far
// exit and by the right one, 13 by the left exit (into the side stage 23) and
// by the far one: the three routes enter every stage from 0 to 23.
const Route kRoutes[] = {
    {"difficulty 0 by the left of 2 and 8, the far exit of 10",
     0,
     {{2, EXIT_LEFT}, {8, EXIT_LEFT}, {10, EXIT_FAR}},
     {0, 1, 2, 3, 5, 6, 7, 8, 9, 11, 10, 14, 17, 19, 20, 21, 22},
     {{3, SPELL_THUNDER}, {9, SPELL_HEAL}}},
    {"difficulty 1 by the far exits of 2 and 8, the right of 10, the left of 13",
     1,
     {{2, EXIT_FAR}, {8, EXIT_FAR}, {10, EXIT_RIGHT}, {13, EXIT_LEFT}},
     {0, 1, 2, 4, 5, 6, 7, 8, 10, 12, 13, 23, 15, 16, 17, 19, 20, 21, 22},
     {{16, SPELL_FIRE}}},
    {"difficulty 2 by the left of 2, the far exit of 8, the right of 10, the far exit of 13",
     2,
     {{2, EXIT_LEFT}, {8, EXIT_FAR}, {10, EXIT_RIGHT}, {13, EXIT_FAR}},
     {0, 1, 2, 3, 5, 6, 7, 8, 10, 12, 13, 18, 17, 19, 20, 21, 22},
     {{3, SPELL_THUNDER}, {18, SPELL_EXPLOSION}}},
};

class Playthrough : public ::testing::Test {
 protected:
  void SetUp() override {
    run_ = std::make_unique<gamerun::Run>(Content());
    ASSERT_TRUE(run_->ok());
    std::remove("se.dat");
  }
  void TearDown() override {
    std::remove("se.dat");
    run_.reset();
  }

  // Plays `route` from the title to the ending and checks the way it went.
  gamerun::Journey PlayRoute(const Route& route) {
    gamerun::TitleHand title(route.difficulty, MENU_ONE_PLAYER);
    gamerun::CarefulDriver player;
    gamerun::CameraWatch camera;
    bool struck = false;
    player.runs = true;
    player.exitFor = [&route](int stage) {
      const auto it = route.exits.find(stage);
      return it == route.exits.end() ? static_cast<int>(EXIT_FAR) : it->second;
    };
    const gamerun::Journey j = gamerun::PlayWholeGame(
        *run_, route.difficulty == 2 ? kTimedClockStep : kClockStep, route.difficulty == 2 ? kTimedPassLimit : kPassLimit,
        [&] {
          title.Step();
          if (g_sceneIndex != SCENE_BATTLE) player.Step();
        },
        [&] {
          // The first zonbis are let come until one has struck: the weight
          // of a zonbi's blow at the difficulty.
          struck = struck || (g_stageIndex == 1 && g_playerHp < g_playerMaxHp);
          player.fights = g_stageIndex != 1 || struck;
          player.Step();
          camera.Sample();
        });
    EXPECT_EQ(j.exitCode, 0);
    EXPECT_EQ(g_difficulty, route.difficulty);
    EXPECT_EQ(j.stages, route.stages);
    EXPECT_TRUE(j.ending) << "stopped after " << j.passes << " idle passes; HP on entering the stages "
                          << gamerun::Listed(j.hpOnEntry);
    EXPECT_FALSE(j.gameOver);
    EXPECT_EQ(j.firstZonbiBlow, kZonbiBlow[route.difficulty]);
    for (const auto& [stage, spell] : route.spellOnLeaving) {
      SCOPED_TRACE("leaving stage " + std::to_string(stage));
      EXPECT_EQ(j.spellOnLeaving.count(stage) ? j.spellOnLeaving.at(stage) : -1, spell);
    }
    EXPECT_EQ(j.boxes, kNormalExit);
    // On every battle tick the camera stands within the walls and above the ground.
    EXPECT_GT(camera.ticks, 1000);
    EXPECT_EQ(camera.outside + camera.low, 0) << camera.Summary() << "; first " << camera.firstFault;
    return j;
  }

  std::unique_ptr<gamerun::Run> run_;
};

// Only a game at difficulty 2 is timed: the others keep the default best time.
TEST_F(Playthrough, DifficultyZeroFromTheTitleToTheEnding) {
  PlayRoute(kRoutes[0]);
  EXPECT_EQ(gamerun::KeptBestTime(), kDefaultBestTime);
}

TEST_F(Playthrough, DifficultyOneFromTheTitleToTheEnding) {
  PlayRoute(kRoutes[1]);
  EXPECT_EQ(gamerun::KeptBestTime(), kDefaultBestTime);
}

// The timed game's clear time goes into "se.dat", and the next run of the
// program starts with it as its best time.
// At this difficulty the careful player wins narrowly (the final stage is
// entered with 55 HP) and loses most games on other seeds (VDV_ROUTE_SEED):
// a change that loses this one is a change to the odds, not always a fault.
TEST_F(Playthrough, DifficultyTwoKeepsItsClearTimeForTheNextRun) {
  PlayRoute(kRoutes[2]);
  const int64_t kept = gamerun::KeptBestTime();
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, kDefaultBestTime) << "the clear time replaces the default";
  EXPECT_EQ(kept, g_bestTime);

  run_.reset();
  run_ = std::make_unique<gamerun::Run>(Content());
  ASSERT_TRUE(run_->ok());
  g_bestTime = 0;
  int64_t atStart = -1;
  run_->backend().script = [&](gamerun::ScriptedBackend& b, int pass) {
    if (pass != 0) return;
    atStart = g_bestTime;  // start-up has read the file before the first idle pass
    b.QueueKeyEvent(VK_ESCAPE, true);
  };
  EXPECT_EQ(run_->RunWinMain(), 0);
  EXPECT_EQ(atStart, kept);
}

// Two players: player 2's hand walks each enemy it is given up to player 1
// and strikes with it; player 1 fights through to the ending all the same.
// The game is not timed, so the default best time is kept.
TEST_F(Playthrough, TwoPlayersToTheEnding) {
  gamerun::TitleHand title(0, MENU_TWO_PLAYERS);
  gamerun::BattleDriver player;
  gamerun::SecondHand second;
  player.runs = true;
  player.exitFor = [](int) { return static_cast<int>(EXIT_FAR); };
  bool p2Polled = false;
  const gamerun::Journey j = gamerun::PlayWholeGame(*run_, kPassClockStep, kTwoPlayerPassLimit, [&] {
    title.Step();
    player.Step();
    second.Step();
    p2Polled = p2Polled || g_input.p2 != 0;
  });
  EXPECT_EQ(j.exitCode, 0);
  EXPECT_EQ(g_twoPlayer, 1);
  EXPECT_EQ(j.stages, (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 8, 10, 14, 17, 19, 20, 21, 22}));
  EXPECT_TRUE(j.ending) << "stopped after " << j.passes << " idle passes; HP on entering the stages "
                        << gamerun::Listed(j.hpOnEntry);
  EXPECT_FALSE(j.gameOver);
  EXPECT_TRUE(p2Polled) << "player 2's keys reach the game";
  EXPECT_GT(second.steeredPasses, 100);
  EXPECT_GT(second.strikes, 5) << "the steered enemies attacked";
  EXPECT_EQ(gamerun::KeptBestTime(), kDefaultBestTime);
  EXPECT_EQ(j.boxes, kNormalExit);
}

}  // namespace
