// The cuts, each run to its end on its float steps: end call, hit windows,
// swings, lunges and skips; then the dash slashes' chain and the end step.
#include "battle/player/cut_states.h"

#include "attack_state_fixture.h"

namespace {

using attack_test::AttackStateTest;

class CutStatesTest : public AttackStateTest {};

TEST_F(CutStatesTest, EachCutRunsItsWindowsAndEndsOnItsCall) {
  const Timeline cases[] = {
      {"A1", UpdatePlayerSlashA1, PLAYER_SLASH_A1, 70, 39, "11-13", "11", 0.3f, 0, TIP_RIGHT, 10, 0, -1, "", 0},
      {"A2", UpdatePlayerSlashA2, PLAYER_SLASH_A2, 73, 38, "2-3,9-12", "2,9-10", 0.4f, 0, TIP_RIGHT, 10, 0, -1, "", 0},
      {"A3", UpdatePlayerSlashA3, PLAYER_SLASH_A3, 77, 35, "6-10", "6", 2.0f, 0, TIP_RIGHT, 12, 1, -1, "", 0},
      {"B1", UpdatePlayerSlashB1, PLAYER_SLASH_B1, 80, 47, "23-25", "23", 0.96f, 0, TIP_LEFT, 15, 0, FX_BOMB, "", 0},
      {"B2", UpdatePlayerSlashB2, PLAYER_SLASH_B2, 84, 60, "25-30", "25", 1.04f, 6.5f, TIP_LEFT, 15, 0, -1, "", 0},
      {"B3", UpdatePlayerSlashB3, PLAYER_SLASH_B3, 88, 57, "20-24", "20", 0.8f, 8.0f, TIP_LEFT, 15, 0, -1, "", 0},
      {"B4", UpdatePlayerSlashB4, PLAYER_SLASH_B4, 92, 58, "27-29", "27", 1.1f, 0, TIP_LEFT, 20, 1, -1, "", 0},
      {"BA2", UpdatePlayerSlashBA2, PLAYER_SLASH_BA2, 114, 44, "15-17", "15", 0.3f, 0, TIP_RIGHT, 10, 0, -1, "", 0},
      {"BA3", UpdatePlayerSlashBA3, PLAYER_SLASH_BA3, 116, 60, "21-31", "21-22", 0.9f, 0, TIP_LEFT, 15, 0, -1, "", 0},
      {"BA4", UpdatePlayerSlashBA4, PLAYER_SLASH_BA4, 120, 46, "22-32", "22", 0.55f, 0, TIP_RIGHT, 15, 0, -1, "", 0},
      {"finisher after A1", UpdatePlayerFinisher, PLAYER_FINISHER, 121, 91, "49-59", "49-50", 1.33f, 0, TIP_LEFT, 20,
       3, -1, "", 0},
      {"finisher after BA4", UpdatePlayerFinisher, PLAYER_FINISHER, 124, 63, "22-32", "22", 1.33f, 0, TIP_LEFT, 20, 3,
       -1, "", 0},
  };
  // A combo cut keeps a pending charge for the stand that follows.
  for (const Timeline& c : cases) CheckTimeline(c, g_cutStateTables, CHARGE_B2, CHARGE_B2);
}

TEST_F(CutStatesTest, DashSlashesLungeFiveStepsThenTwoAndDropTheirTaps) {
  const Timeline cases[] = {
      {"dash A", UpdatePlayerDashSlashA, PLAYER_DASH_SLASH_A, 41, 30, "13-21", "13-19", 105, 0, TIP_RIGHT, 12, 0, -1,
       "", 0},
      {"dash B", UpdatePlayerDashSlashB, PLAYER_DASH_SLASH_B, 45, 48, "17-23", "17", 131, 0, TIP_LEFT, 20, 1, -1, "",
       0},
  };
  for (const Timeline& c : cases) CheckTimeline(c, g_cutStateTables, CHARGE_NONE, CHARGE_NONE);

  // 5 steps a tick below the first limit, then 2 until the second.
  g_playerState = PLAYER_DASH_SLASH_A;
  g_playerAnimTime = 41.0f;
  D3DVECTOR before{}, after{};
  g_playerFrame->GetPosition(g_sceneFrame, &before);
  UpdatePlayerDashSlashA();
  g_playerFrame->GetPosition(g_sceneFrame, &after);
  EXPECT_NEAR(before.z - after.z, 5 * g_playerSpeed, 1e-5f);
  g_playerAnimTime = 43.2f;
  g_playerFrame->GetPosition(g_sceneFrame, &before);
  UpdatePlayerDashSlashA();
  g_playerFrame->GetPosition(g_sceneFrame, &after);
  EXPECT_NEAR(before.z - after.z, 2 * g_playerSpeed, 1e-5f);
}

TEST_F(CutStatesTest, PoseShowsTheTimeBeforeTheStep) {
  g_playerState = PLAYER_SLASH_A1;
  g_playerAnimTime = 70.0f;
  UpdatePlayerSlashA1();
  const float afterFirst = g_playerAnimTime;
  UpdatePlayerSlashA1();
  ASSERT_EQ(animSet_.times.size(), 2u);
  EXPECT_EQ(animSet_.times[0], 70.0f);
  EXPECT_EQ(animSet_.times[1], afterFirst);
  EXPECT_GT(afterFirst, 70.0f);
}

TEST_F(CutStatesTest, FireSpellTurnsTheB1SwingIntoTheBomb) {
  g_effects[FX_FIRE].state = FX_STATE_START;
  const attack_test::StateRun run = Run(UpdatePlayerSlashB1, PLAYER_SLASH_B1, 80, FX_BOMB);
  EXPECT_EQ(run.calls, 47);
  EXPECT_TRUE(run.playsOf[SOUND_SWING].empty());
  EXPECT_EQ(attack_test::Runs(run.playsOf[SOUND_FIRE]), "23-25");
  EXPECT_EQ(attack_test::Runs(run.effectStarts), "23-25");
  EXPECT_EQ(run.lastEffectValue, FX_STATE_START);
}

// The chain step of a dash runs on any pending charge from its chain time on;
// the charged state that ContinueCombo then sets starts at 145 or later, past
// the dash's end, so the same tick's end step stands the player up.
TEST_F(CutStatesTest, DashWithPendingChargeEndsAtItsChainTime) {
  const struct {
    const char* name;
    int state;
    float t;
    int charge;
    int due;
  } cases[] = {
      {"A before chain time", PLAYER_DASH_SLASH_A, 43.49f, CHARGE_A1, 0},
      {"A at chain time", PLAYER_DASH_SLASH_A, 43.5f, CHARGE_A1, 1},
      {"A without charge", PLAYER_DASH_SLASH_A, 43.9f, CHARGE_NONE, 0},
      {"B at chain time", PLAYER_DASH_SLASH_B, 49.0f, CHARGE_AB3, 1},
      {"B before chain time", PLAYER_DASH_SLASH_B, 48.95f, CHARGE_B1, 0},
      {"combo cut never chains", PLAYER_SLASH_B4, 98.9f, CHARGE_B1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_chargeCommand = c.charge;
    EXPECT_EQ(AttackChainDue(*AttackTimingOf(g_cutStateTables, c.state), c.t), c.due);
  }

  for (int dash : {PLAYER_DASH_SLASH_A, PLAYER_DASH_SLASH_B}) {
    SCOPED_TRACE(dash);
    // As ContinueCombo leaves a pending CHARGE_A1.
    g_playerState = PLAYER_CHARGE_A1;
    g_playerAnimTime = 145.0f;
    g_chargeCommand = CHARGE_A1;
    g_commandQueue[1] = COMMAND_B;
    const AttackTiming* timing = AttackTimingOf(g_cutStateTables, dash);
    EndAttackIfDone(timing->endAt, timing->flags & ATTACK_CLEARS_CHARGE);
    EXPECT_EQ(g_playerState, PLAYER_STAND);
    EXPECT_EQ(g_playerAnimTime, 5.0f);
    EXPECT_EQ(g_chargeCommand, CHARGE_NONE);
    EXPECT_EQ(g_commandQueue[1], COMMAND_NONE);
  }
}

}  // namespace
