// What the soak saw of the game, noted once per idle pass: battle ticks run,
// scenes changed to, stages entered, games begun and how they ended.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "battle/battle_scene.h"
#include "shared/battle_state.h"
#include "shared/options.h"
#include "shared/scene.h"
#include "shared/stages.h"

namespace soak {

struct Tally {
  int64_t battleTicks = 0;
  int64_t passes = 0;
  int games = 0;          // one or two players
  int twoPlayerGames = 0;
  int practices = 0;
  int gameOvers = 0;
  int endings = 0;
  int returnsToTitle = 0;
  int stageEntries = 0;
  std::array<bool, STAGE_COUNT> stagesSeen{};  // fixed, so that the tally itself grows no heap
  int64_t passesSinceSceneChange = 0;

  // True when this pass arrived on the title from another scene.
  bool Note() {
    ++passes;
    ++passesSinceSceneChange;
    bool backOnTitle = false;
    if (g_sceneIndex != scene_) {
      passesSinceSceneChange = 0;
      if (g_sceneIndex == SCENE_BATTLE) {
        if (g_practiceMode != 0) ++practices;
        else ++games, twoPlayerGames += g_twoPlayer == 1;
        stage_ = -1;
        haveClock_ = false;
      }
      if (g_sceneIndex == SCENE_GAME_OVER) ++gameOvers;
      if (g_sceneIndex == SCENE_ENDING) ++endings;
      if (g_sceneIndex == SCENE_TITLE && scene_ >= 0) ++returnsToTitle, backOnTitle = true;
      scene_ = g_sceneIndex;
    }
    if (g_sceneIndex == SCENE_BATTLE) {
      // A stage is entered as its fade-in starts (a stage index written
      // during a fade-out is not yet a stage entered).
      if (g_stageIndex != stage_ && g_fadeState != FADE_OUT) {
        stage_ = g_stageIndex;
        ++stageEntries;
        if (stage_ >= 0 && stage_ < STAGE_COUNT) stagesSeen[stage_] = true;
        passesSinceSceneChange = 0;
      }
      // Each tick moves the tick clock on by one tick's length.
      if (haveClock_ && g_tickClock > tickClock_) battleTicks += std::llround((g_tickClock - tickClock_) / TICK_MS);
      tickClock_ = g_tickClock;
      haveClock_ = true;
    }
    return backOnTitle;
  }

 private:
  int scene_ = -1;
  int stage_ = -1;
  double tickClock_ = 0;
  bool haveClock_ = false;
};

}  // namespace soak
