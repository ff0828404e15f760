// Two runs of WinMain in one test process: the game keeps some state from one
// game to the next on purpose (the enemy slots' AI memory, the light level),
// which a freshly loaded program has zeroed. A play-through started after
// another in the same process must go as it does in a process of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "careful_driver.h"
#include "playthrough_support.h"
#include "shared/enemies.h"
#include "shared/options.h"
#include "shared/player.h"
#include "shared/scene.h"
#include "shared/stages.h"

namespace {

// The title, then stages 0 to 7 at difficulty 0; Esc at the pass limit, in
// the middle of a stage, with enemies about and the lights up.
constexpr uint32_t kClockStep = 500;
constexpr int kPassLimit = 1400;

// What the battle looked like at each idle pass.
std::vector<std::string> PlayAndWatch() {
  gamerun::Run run(gamerun::ContentFolder(VDV_BINARY_DIR));
  EXPECT_TRUE(run.ok());
  std::remove("se.dat");
  gamerun::TitleHand title(0, MENU_ONE_PLAYER);
  gamerun::CarefulDriver player;
  player.runs = true;
  std::vector<std::string> seen;
  const gamerun::Journey j = gamerun::PlayWholeGame(
      run, kClockStep, kPassLimit,
      [&] {
        title.Step();
        if (g_sceneIndex != SCENE_BATTLE) return player.Step();
        std::string line = "stage " + std::to_string(g_stageIndex) + " fade " + std::to_string(g_fadeState) +
                           " hp " + std::to_string(g_playerHp);
        for (const EnemySlot& e : g_enemySlots)
          if (e.active) line += " | state " + std::to_string(e.state) + " hp " + std::to_string(e.hp);
        seen.push_back(line);
      },
      [&] { player.Step(); });
  EXPECT_EQ(j.exitCode, 0);
  EXPECT_GT(j.stages.size(), 3u) << "the play reaches a few stages";
  std::remove("se.dat");
  return seen;
}

TEST(SecondRun, APlayAfterAnotherInOneProcessGoesAsTheFirst) {
  const std::vector<std::string> first = PlayAndWatch();
  const std::vector<std::string> second = PlayAndWatch();
  ASSERT_FALSE(first.empty());
  for (size_t i = 0; i < std::min(first.size(), second.size()); ++i) {
    ASSERT_EQ(second[i], first[i]) << "idle pass " << i << " of the battle";
  }
  EXPECT_EQ(second.size(), first.size());
}

}  // namespace
