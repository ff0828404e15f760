// The three recorded demonstrations played into a started game from
// standing, through the whole battle tick: the attack input, the combo
// choice and the cut and charged states together give each state on exactly
// the entry the recording was made for.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/battle_scene.h"
#include "battle/effects/effect_builders.h"
#include "battle/effects/effect_table.h"
#include "battle/player/attack_input.h"
#include "battle/stages/stage_graph.h"
#include "battle_world.h"
#include "shared/battle_state.h"
#include "shared/input_state.h"
#include "shared/player.h"

namespace {

using battle_test::StartedGame;

struct DemoCase {
  const char* name;
  int table;
  int length;
  std::vector<std::pair<int, int>> states;  // (entry, state the tick of that entry leaves)
};

const DemoCase kDemoCases[] = {
    {"table 0", 0, 200,
     {{10, PLAYER_SLASH_B1},
      {36, PLAYER_SLASH_BA2},
      {54, PLAYER_SLASH_BA3},
      {86, PLAYER_SLASH_BA4},
      {119, PLAYER_FINISHER},
      {181, PLAYER_STAND},
      {200, PLAYER_CHARGE_AB2}}},
    {"table 1", 1, 400, {{150, PLAYER_CHARGE_A3}, {400, PLAYER_CHARGE_AB3}}},
    {"table 2", 2, 360,
     {{10, PLAYER_SLASH_B1},
      {36, PLAYER_SLASH_BA2},
      {54, PLAYER_SLASH_BA3},
      {86, PLAYER_SLASH_BA4},
      {119, PLAYER_FINISHER},
      {200, PLAYER_CHARGE_A2},
      {260, PLAYER_SLASH_A1},
      {286, PLAYER_SLASH_A2},
      {311, PLAYER_SLASH_A3},
      {360, PLAYER_CHARGE_B1}}},
};

TEST_F(StartedGame, EachDemonstrationGivesItsStatesOnItsEntries) {
  ASSERT_EQ(CreateEffects(), 1);
  for (const DemoCase& c : kDemoCases) {
    SCOPED_TRACE(c.name);
    ResetStageActors();  // standing, nothing queued or held from the table before
    UpdateEffects();     // the effects the reset stopped are parked
    g_comboWindowLatch = 0;
    ASSERT_NO_FATAL_FAILURE(PutPlayer(8.0f, 0.0f, 8.0f));  // the lunges of a table carry the player along
    g_fadeState = 0;  // past the fade-in
    g_practiceMode = 2;
    g_demoIndex = c.table;
    g_demoStep = 0;
    g_playerState = PLAYER_STAND;
    g_playerAnimTime = 5.0f;
    g_playerHitStop = 0;
    g_input = InputState{};
    std::vector<std::pair<int, int>> changes;
    int state = g_playerState;
    // The table's entries, then one tick with both buttons up.
    for (int entry = 0; entry <= c.length; ++entry) {
      if (entry < c.length) {
        PlayDemoInput();
      } else {
        g_input.p1Prev = g_input.p1;
        g_input.p1 = 0;
      }
      BattleTick();
      ASSERT_EQ(g_playerHitStop, 0) << "no blow lands in an empty stage";
      ASSERT_EQ(g_fadeState, 0) << "the lunges stay inside the stage";
      if (g_playerState != state) changes.push_back({entry, g_playerState});
      state = g_playerState;
    }
    EXPECT_EQ(g_practiceMode, 1) << "the table was played to its end";
    std::string seen;  // entry:state of every change, for the failure message
    for (const auto& change : changes) seen += std::to_string(change.first) + ":" + std::to_string(change.second) + " ";
    SCOPED_TRACE(seen);
    for (const auto& want : c.states) {
      bool found = false;
      for (const auto& change : changes) found = found || change == want;
      EXPECT_TRUE(found) << "state " << want.second << " on entry " << want.first;
    }
  }
}

}  // namespace
