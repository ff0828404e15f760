// The battle scene on a started game, headless with the virtual clock: the
// light fades, the tick pacing, the ends of a fade-out, the first stage's
// exits and a walk through one, the guard countdowns, player 2's enemy
// choice and the recorded demonstrations; and the title's one-player choice
// reaching the battle from WinMain.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/battle_scene.h"
#include "battle/effects/character_effects.h"
#include "battle/effects/fire_thunder.h"
#include "battle/stages/stage_graph.h"
#include "game/battle/battle_world.h"
#include "media/frame_names.h"
#include "platform/test_hooks.h"
#include "screens/title.h"
#include "shared/battle_state.h"
#include "shared/effects.h"
#include "shared/enemies.h"
#include "shared/input_state.h"
#include "shared/player.h"
#include "shared/stages.h"

namespace {

using battle_test::StartedGame;
namespace hooks = platform::hooks;

float Red(IDirect3DRMLight* light) { return static_cast<float>((light->GetColor() >> 16) & 0xFF) / 255.0f; }

// Ticks until the fade ends, counting those that set the lights.
int FadeSteps(int fadeIn) {
  int lit = 0;
  while (StepLightFade(fadeIn)) ++lit;
  return lit;
}

TEST_F(StartedGame, LightFadeSetsTheLightsOnThirtyTicksAndEndsOnTheThirtyFirst) {
  g_lightLevel = 0.0f;
  ASSERT_EQ(StepLightFade(1), 1);
  EXPECT_NEAR(Red(g_ambientLight), 0.01f, 0.5f / 255);
  EXPECT_NEAR(Red(g_directionalLight), 0.02f, 0.5f / 255);
  EXPECT_EQ(1 + FadeSteps(1), 30);
  EXPECT_EQ(g_lightLevel, 0.3f);
  EXPECT_NEAR(Red(g_directionalLight), 0.6f, 1.0f / 255);
  EXPECT_EQ(FadeSteps(0), 30);
  EXPECT_EQ(g_lightLevel, 0.0f);
  EXPECT_EQ(StepLightFade(0), 0);  // stays at the end
}

struct PacingCase {
  const char* name;
  double behind;  // how far the tick clock is behind the clock
  int ticks;
  bool drawn;
};

TEST_F(StartedGame, TicksRunAsTheyAreDueAndOneFrameIsDrawnAfterThem) {
  const PacingCase cases[] = {
      {"16.65 ms", 16.65, 0, false},
      {"16.66 ms", 16.66, 1, true},
      {"100 ms", 100.0, 6, true},
      {"clock behind the ticks", -50.0, 0, false},
  };
  for (const PacingCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_fadeState = 1;  // the fade-in counts the ticks
    g_lightLevel = 0.0f;
    hooks::SetClock(20);
    g_tickClock = 20.0 - c.behind;
    const int renders = hooks::CallCount("Render");  // one scene render per drawn frame
    EXPECT_EQ(RunBattleScene(), 1);
    EXPECT_EQ(hooks::CallCount("Render") - renders, c.drawn ? 1 : 0);
    EXPECT_NEAR(g_lightLevel, 0.01f * c.ticks, 1e-5f);
    if (c.ticks == 6) {
      EXPECT_NEAR(20.0 - g_tickClock, 0.04, 1e-9);
    }
    if (c.behind < 0) {
      EXPECT_EQ(g_tickClock, 20.0);
    }
  }
}

struct FadeOutEndCase {
  const char* name;
  int practice;
  int hp;
  int scene;
  int fadeState;
  int stage;
};

// The fade-out ends on the tick after its last light step, with three ticks
// due in the call: a practice battle ends on each of them.
TEST_F(StartedGame, FadeOutEndsIntoTheTitleGameOverOrTheNextStage) {
  const FadeOutEndCase cases[] = {
      {"practice", 1, 100, SCENE_TITLE, 2, 0},
      {"player beaten", 0, 0, SCENE_GAME_OVER, 1, 0},
      {"exit taken", 0, 100, SCENE_BATTLE, 0, 1},
  };
  for (const FadeOutEndCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_stageIndex = 0;
    g_sceneIndex = SCENE_BATTLE;
    g_practiceMode = c.practice;
    g_playerHp = c.hp;
    g_fadeState = 2;
    g_lightLevel = 0.005f;  // the first step ends it
    g_stageClear = 0;
    ASSERT_NO_FATAL_FAILURE(PutPlayer(8.0f, 0.0f, c.scene == SCENE_BATTLE ? 16.5f : 8.0f));
    hooks::SetClockStepPerRead(0);
    hooks::SetClock(10000);
    g_tickClock = 10000.0 - 3 * TICK_MS - 1.0;
    hooks::ClearSoundLog();
    EXPECT_EQ(RunBattleScene(), 1);
    EXPECT_EQ(g_sceneIndex, c.scene);
    EXPECT_EQ(g_stageIndex, c.stage);
    // The loops' stops; the player's charge sound is stopped on every tick
    // that no button is held, which is not the fade's doing.
    std::vector<int> stops;
    for (int id : Sounds(hooks::SoundAction::Stop))
      if (id != SOUND_CHARGE) stops.push_back(id);
    if (c.practice) {
      EXPECT_EQ(g_fadeState, 2);
      EXPECT_EQ(stops, (std::vector<int>{16, 17, 23, 16, 17, 23, 16, 17, 23}));
    } else {
      EXPECT_TRUE(stops.empty());
    }
    if (c.scene == SCENE_GAME_OVER) {
      EXPECT_EQ(g_fadeState, 1);
    }
    if (c.scene == SCENE_BATTLE) {
      // The stage was entered by the first tick, which went on with the
      // new stage: its two zonbis stand, so its exits stay shut; the next
      // two ticks fade in.
      EXPECT_EQ(g_fadeState, 1);
      EXPECT_EQ(g_stageClear, 0);
      EXPECT_EQ(g_enemySlots[0].active + g_enemySlots[1].active + g_enemySlots[2].active, 2);
      EXPECT_NEAR(g_lightLevel, 0.02f, 1e-5f);
    }
  }
}

// The first stage opens its exits on the first tick after the fade-in; a
// step beyond its far edge fades out and enters stage 1 at its near edge.
TEST_F(StartedGame, WalkThroughTheFirstStagesUpExit) {
  g_lightLevel = 0.0f;  // as the first game of a run finds it
  int ticks = 0;
  while (g_fadeState == 1 && ticks < 100) BattleTick(), ++ticks;
  EXPECT_EQ(ticks, 31);
  EXPECT_EQ(g_stageClear, 0);
  BattleTick();
  EXPECT_EQ(g_stageClear, 2);
  EXPECT_VECTOR_NEAR(PositionOf(g_exitArrowFrames[0], g_playerFrame), 0.0f, 1.0f, 0.0f);
  EXPECT_VECTOR_NEAR(PositionOf(g_exitArrowFrames[1], g_playerFrame), 0.0f, 100.0f, 0.0f);

  ASSERT_NO_FATAL_FAILURE(PutPlayer(8.0f, 0.0f, 16.02f));
  BattleTick();
  EXPECT_EQ(g_fadeState, 2);
  for (int k = 0; k < 30; ++k) BattleTick();
  EXPECT_EQ(g_stageIndex, 0);
  EXPECT_EQ(g_fadeState, 2);
  BattleTick();
  EXPECT_EQ(g_stageIndex, 1);
  EXPECT_EQ(g_fadeState, 1);
  EXPECT_VECTOR_NEAR(PositionOf(g_playerFrame, g_sceneFrame), 8.0f, 0.0f, 0.52f);
  EXPECT_EQ(g_sceneIndex, SCENE_BATTLE);
}

struct CountdownCase {
  const char* name;
  int playerGuard;
  int thunder;
  int enemyGuard;
  int enemyActive;
  int playerRing;  // state of the player's guard ring after the tick
  int enemyRing;   // state of slot 2's guard ring
  int enemyGuardAfter;
};

TEST_F(StartedGame, GuardCountdownsFadeTheRingsOutAtZero) {
  const CountdownCase cases[] = {
      {"both run out", 1, 0, 1, 1, GUARD_RING_FADE, GUARD_RING_FADE, 0},
      {"still running", 2, 0, 2, 1, 0, 0, 1},
      {"thunder keeps the player's ring", 1, THUNDER_CRACKLING, 0, 1, 0, 0, 0},
      {"inactive slot waits", 0, 0, 1, 0, 0, 0, 1},
  };
  for (const CountdownCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_effects[FX_GUARD_RING].state = 0;
    g_effects[FX_GUARD_RING + 3].state = 0;
    g_effects[FX_THUNDER].state = c.thunder;
    g_playerGuardTicks = c.playerGuard;
    g_enemySlots[2].guardTicks = c.enemyGuard;
    g_enemySlots[2].active = c.enemyActive;
    TickCountdowns();
    EXPECT_EQ(g_playerGuardTicks, c.playerGuard > 0 ? c.playerGuard - 1 : 0);
    EXPECT_EQ(g_effects[FX_GUARD_RING].state, c.playerRing);
    EXPECT_EQ(g_effects[FX_GUARD_RING + 3].state, c.enemyRing);
    EXPECT_EQ(g_enemySlots[2].guardTicks, c.enemyGuardAfter);
  }
  g_enemySlots[2].active = 0;
}

struct P2Case {
  const char* name;
  int active[3];
  int from;
  uint16_t p2, p2Prev;
  int to;
};

TEST_F(StartedGame, PlayerTwoStepsBackToThePreviousActiveEnemy) {
  const P2Case cases[] = {
      {"steered enemy beaten", {1, 0, 1}, 1, 0, 0, 0},
      {"wraps from 0 to 2", {0, 0, 1}, 0, 0, 0, 2},
      {"none left", {0, 0, 0}, 1, 0, 0, 1},
      {"item left pressed", {1, 1, 1}, 2, INPUT_ITEM_LEFT, 0, 1},
      {"item right pressed", {1, 1, 1}, 0, INPUT_ITEM_RIGHT, 0, 2},
      {"held, not pressed", {1, 1, 1}, 0, INPUT_ITEM_RIGHT, INPUT_ITEM_RIGHT, 0},
      {"both pressed", {1, 1, 1}, 2, INPUT_ITEM_LEFT | INPUT_ITEM_RIGHT, 0, 0},
  };
  for (const P2Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int s = 0; s < 3; ++s) g_enemySlots[s].active = c.active[s];
    g_p2EnemySlot = c.from;
    g_input.p2 = c.p2;
    g_input.p2Prev = c.p2Prev;
    SelectP2Enemy();
    EXPECT_EQ(g_p2EnemySlot, c.to);
  }
  for (EnemySlot& e : g_enemySlots) e.active = 0;
}

// The recorded tables as runs of (first tick, word), each run up to the next.
struct DemoRuns {
  int length;
  std::vector<std::pair<int, uint16_t>> runs;
};

TEST(DemoInputs, TablesHoldTheirRecordedRuns) {
  const DemoRuns tables[3] = {
      {200, {{0, 0x20}, {10, 0}, {20, 0x10}, {30, 0}, {40, 0x20}, {50, 0}, {60, 0x10}, {70, 0}, {80, 0x20},
             {90, 0}, {100, 0x30}}},
      {400, {{0, 0x10}, {150, 0}, {250, 0x30}}},
      {360, {{0, 0x20}, {10, 0}, {20, 0x10}, {30, 0}, {40, 0x20}, {50, 0}, {60, 0x10}, {70, 0}, {80, 0x20},
             {90, 0}, {100, 0x10}, {200, 0}, {250, 0x10}, {260, 0}, {270, 0x10}, {280, 0}, {290, 0x10},
             {300, 0}, {310, 0x20}}},
  };
  for (int t = 0; t < 3; ++t) {
    SCOPED_TRACE(t);
    ASSERT_EQ(g_demoInputs[t].length, tables[t].length);
    for (size_t r = 0; r < tables[t].runs.size(); ++r) {
      const int end = r + 1 < tables[t].runs.size() ? tables[t].runs[r + 1].first : tables[t].length;
      for (int i = tables[t].runs[r].first; i < end; ++i)
        ASSERT_EQ(g_demoInputs[t].entries[i], tables[t].runs[r].second) << "entry " << i;
    }
  }
}

TEST(DemoInputs, DemonstrationEndsAtItsTablesEnd) {
  const struct {
    const char* name;
    int table;
    int step;  // where it starts
    int played;
    uint16_t last;
  } cases[] = {
      {"table 0 whole", 0, 0, 200, 0x30},
      {"table 2 whole", 2, 0, 360, 0x20},
      {"left over from table 1 past table 0's end", 0, 300, 1, 0},
      {"left over at table 2's length", 2, 360, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_demoIndex = c.table;
    g_demoStep = c.step;
    g_practiceMode = 2;
    g_input = InputState{};
    int played = 0;
    while (g_practiceMode == 2 && played < 1000) PlayDemoInput(), ++played;
    EXPECT_EQ(played, c.played);
    EXPECT_EQ(g_demoStep, 0);
    EXPECT_EQ(g_practiceMode, 1);
    EXPECT_EQ(g_input.p1, c.last);
  }
  // Cut short, a demonstration keeps its step for the next one.
  g_demoIndex = 1;
  g_demoStep = 0;
  g_practiceMode = 2;
  for (int i = 0; i < 151; ++i) PlayDemoInput();
  EXPECT_EQ(g_demoStep, 151);
  EXPECT_EQ(g_input.p1Prev, 0x10);
  EXPECT_EQ(g_input.p1, 0);
  g_demoStep = 0;
  g_practiceMode = 0;
  g_demoIndex = 0;
  g_input = InputState{};
}

// From the program's start: the one-player choice hands over to the battle,
// which opens stage 0 with the player at (8, 0, 8) and full health.
TEST(BattleWholeRun, OnePlayerChoiceReachesTheBattle) {
  gamerun::Run run(gamerun::ContentFolder(VDV_BINARY_DIR));
  ASSERT_TRUE(run.ok());
  hooks::SetKeyHeld('X', true);
  int battlePasses = 0;
  D3DVECTOR at{};
  run.backend().script = [&](gamerun::ScriptedBackend& b, int pump) {
    if (g_sceneIndex != SCENE_BATTLE || battlePasses < 0) {
      if (pump > 200000) b.QueueKeyEvent(VK_ESCAPE, true);
      return;
    }
    if (++battlePasses == 50) {
      g_playerFrame->GetPosition(g_sceneFrame, &at);
      b.QueueKeyEvent(VK_ESCAPE, true);
      battlePasses = -battlePasses;
    }
  };
  EXPECT_EQ(run.RunWinMain(), 0);
  EXPECT_EQ(battlePasses, -50);
  EXPECT_EQ(g_stageIndex, 0);
  EXPECT_EQ(g_playerHp, 100);
  EXPECT_EQ(g_playerMaxHp, 100);
  EXPECT_NEAR(at.x, 8.0f, 1e-4f);
  EXPECT_NEAR(at.z, 8.0f, 1e-4f);
  ASSERT_EQ(hooks::MessageBoxes().size(), 1u);
  EXPECT_EQ(hooks::MessageBoxes()[0].text, "正常に終了しました。");
  hooks::SetKeyHeld('X', false);
}

}  // namespace
