// The attack buttons: hold counters, taps and charges at their tick limits,
// the charge sound and aura, the openings from stand, walk and run, the
// follow-up windows of the combo cuts with their shared latch, and the
// charged states a pending charge starts.
#include <gtest/gtest.h>

#include <string>

#include "battle/player/attack_input.h"
#include "game/battle/player/player_test_support.h"

namespace {

using player_test::PlayerFixture;
namespace hooks = platform::hooks;

// Drives the attack buttons tick by tick and checks what the player's state makes of them. A
// release turns the hold counter into a tap in g_commandQueue or a charge in g_chargeCommand;
// SelectPlayerAction then uses either to open an attack or to continue one. A follow-up needs two
// steps: g_comboWindowLatch is set before the window time, and the switch comes once that time is
// reached. AttackInputTest parks the player in a state that consumes nothing, ComboTest sets state
// and time directly, and the last test joins both halves.
constexpr uint16_t A = INPUT_ATTACK_A;
constexpr uint16_t B = INPUT_ATTACK_B;

class AttackInputTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    // A state that reads neither the queue nor the charge, so the releases
    // can be read back as they were made.
    g_playerState = PLAYER_KNOCKDOWN;
    g_playerAnimTime = 30.0f;
  }

  static void Read(uint16_t word) {
    Hold(word);
    ReadAttackButtons();
  }
  // `word` seen down on `ticks` ticks, then let go on the next.
  static void HoldFor(uint16_t word, int ticks) {
    for (int i = 0; i < ticks; ++i) Read(word);
    Read(0);
  }
  // Counts COMMAND_USED slots too, since only COMMAND_NONE means empty.
  static int QueuedCommands() {
    int n = 0;
    for (int slot : g_commandQueue) n += slot != COMMAND_NONE;
    return n;
  }
};

TEST_F(AttackInputTest, HoldLengthGivesTapOrChargeLevel) {
  const struct {
    int ticks;
    uint16_t button;
    int command;  // queued in slot 0, or COMMAND_NONE
    int charge;
  } kCases[] = {
      {1, A, COMMAND_A, CHARGE_NONE},    {37, A, COMMAND_A, CHARGE_NONE},    {38, A, COMMAND_NONE, CHARGE_A1},
      {78, A, COMMAND_NONE, CHARGE_A1},  {79, A, COMMAND_NONE, CHARGE_A2},   {118, A, COMMAND_NONE, CHARGE_A2},
      {119, A, COMMAND_NONE, CHARGE_A3}, {197, A, COMMAND_NONE, CHARGE_A3},  {198, A, COMMAND_A, CHARGE_NONE},
      {260, A, COMMAND_A, CHARGE_NONE},  {37, B, COMMAND_B, CHARGE_NONE},    {38, B, COMMAND_NONE, CHARGE_B1},
      {79, B, COMMAND_NONE, CHARGE_B2},  {119, B, COMMAND_NONE, CHARGE_B3},  {198, B, COMMAND_B, CHARGE_NONE},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.button == A ? "A " : "B ") + std::to_string(c.ticks) + " ticks");
    // Nothing consumes the queue or the charge in this state, so the previous case's result has to
    // be cleared by hand.
    for (int& slot : g_commandQueue) slot = COMMAND_NONE;
    g_chargeCommand = CHARGE_NONE;
    HoldFor(c.button, c.ticks);
    EXPECT_EQ(g_commandQueue[0], c.command);
    EXPECT_EQ(QueuedCommands(), c.command == COMMAND_NONE ? 0 : 1);
    EXPECT_EQ(g_chargeCommand, c.charge);
    EXPECT_EQ(g_holdTicksA, 0);
    EXPECT_EQ(g_holdTicksB, 0);
  }
}

TEST_F(AttackInputTest, CounterStartsAtTwoAndWrapsToZeroWhileHeld) {
  Read(A);
  EXPECT_EQ(g_holdTicksA, 2);
  Read(A);
  EXPECT_EQ(g_holdTicksA, 3);
  // Two reads are done and 196 follow: 198 ticks, counter 199. The next read wraps it.
  for (int i = 2; i < 198; ++i) Read(A);
  EXPECT_EQ(g_holdTicksA, 199);
  Read(A);
  EXPECT_EQ(g_holdTicksA, 0);
  Read(A);
  EXPECT_EQ(g_holdTicksA, 0);  // stays 0 for as long as the button stays down
}

TEST_F(AttackInputTest, BothReleasedTogether) {
  const struct {
    const char* name;
    int ticksA, ticksB;
    int command, charge;
  } kCases[] = {
      {"one of them a tap", 10, 100, COMMAND_BOTH, CHARGE_NONE},
      {"both taps", 5, 5, COMMAND_BOTH, CHARGE_NONE},
      {"level 2 needs both above 80", 100, 50, COMMAND_NONE, CHARGE_AB1},
      {"both level 2", 79, 100, COMMAND_NONE, CHARGE_AB2},
      {"both level 3", 130, 119, COMMAND_NONE, CHARGE_AB3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (int& slot : g_commandQueue) slot = COMMAND_NONE;
    g_chargeCommand = CHARGE_NONE;
    const int longer = c.ticksA > c.ticksB ? c.ticksA : c.ticksB;
    // Both let go on the same tick: the shorter press starts later.
    for (int i = 0; i < longer; ++i)
      Read(static_cast<uint16_t>((i >= longer - c.ticksA ? A : 0) | (i >= longer - c.ticksB ? B : 0)));
    Read(0);
    EXPECT_EQ(g_commandQueue[0], c.command);
    EXPECT_EQ(QueuedCommands(), c.command == COMMAND_NONE ? 0 : 1);
    EXPECT_EQ(g_chargeCommand, c.charge);
    EXPECT_EQ(g_holdTicksA, 0);
    EXPECT_EQ(g_holdTicksB, 0);
  }
}

TEST_F(AttackInputTest, ReleasesOneTickApartAreSeparate) {
  // A tapped for 10 ticks and let go while B goes on to 100: A's tap, then
  // B's level 2 charge.
  for (int i = 0; i < 100; ++i) Read(static_cast<uint16_t>(B | (i < 10 ? A : 0)));
  Read(0);
  EXPECT_EQ(g_commandQueue[0], COMMAND_A);
  EXPECT_EQ(g_chargeCommand, CHARGE_B2);

  // A later charge overwrites one not yet used.
  HoldFor(A, 40);
  EXPECT_EQ(g_chargeCommand, CHARGE_A1);
}

TEST_F(AttackInputTest, TapIntoFullQueueIsDropped) {
  const int kFull[5] = {COMMAND_USED, COMMAND_A, COMMAND_B, COMMAND_BOTH, COMMAND_A};
  // A used slot is still an occupied one: the tap neither replaces COMMAND_USED nor pushes the
  // others along.
  for (int i = 0; i < 5; ++i) g_commandQueue[i] = kFull[i];
  HoldFor(B, 3);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g_commandQueue[i], kFull[i]) << i;
}

TEST_F(AttackInputTest, ChargeSoundAndAuraFollowTheHold) {
  for (int i = 0; i < 18; ++i) Read(A);
  EXPECT_EQ(Plays(SOUND_CHARGE), 0);
  EXPECT_EQ(g_effects[FX_CHARGE_AURA].state, FX_STATE_IDLE);
  Read(A);  // the 19th tick
  EXPECT_EQ(Plays(SOUND_CHARGE), 1);
  EXPECT_EQ(g_effects[FX_CHARGE_AURA].state, FX_STATE_START);
  // Started again from its beginning on every tick of the hold.
  for (int i = 19; i < 198; ++i) Read(A);
  // Ticks 19 to 198 each play it once, 180 plays in all.
  EXPECT_EQ(Plays(SOUND_CHARGE), 198 - 18);
  EXPECT_EQ(g_effects[FX_CHARGE_AURA].state, FX_STATE_START);
  // Emptied so that the checks below see the wrapping tick alone.
  hooks::ClearSoundLog();
  Read(A);  // the counter wraps to 0: sound stopped, aura off
  EXPECT_EQ(Plays(SOUND_CHARGE), 0);
  EXPECT_GE(Stops(SOUND_CHARGE), 1);
  EXPECT_EQ(g_effects[FX_CHARGE_AURA].state, FX_STATE_IDLE);
}

TEST_F(AttackInputTest, OtherButtonKeepsChargeSoundWhenOneWraps) {
  // A is down for 199 ticks and wraps on the last; B joins at i = 150, so its 49 ticks leave the
  // counter at 50, enough to keep the aura going by itself.
  for (int i = 0; i < 199; ++i) Read(static_cast<uint16_t>(A | (i >= 150 ? B : 0)));
  EXPECT_EQ(g_holdTicksA, 0);
  EXPECT_EQ(g_holdTicksB, 50);
  EXPECT_EQ(g_effects[FX_CHARGE_AURA].state, FX_STATE_START);
}

TEST_F(AttackInputTest, AuraLeftAloneWhileAChargedStateOwnsIt) {
  g_playerState = PLAYER_CHARGE_AB3;
  const struct {
    float t;
    bool touched;
  } kCases[] = {{224.9f, true}, {225.0f, false}, {228.0f, false}, {228.1f, true}};
  // No button is held, so the read normally idles the aura and stops the sound. From 225.0 to
  // 228.0, both ends included, it must leave both alone, and the 4 put in beforehand shows whether
  // it did.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.t);
    g_playerAnimTime = c.t;
    g_effects[FX_CHARGE_AURA].state = 4;
    hooks::ClearSoundLog();
    Read(0);
    EXPECT_EQ(g_effects[FX_CHARGE_AURA].state, c.touched ? FX_STATE_IDLE : 4);
    EXPECT_EQ(Stops(SOUND_CHARGE), c.touched ? 1 : 0);
  }
}

TEST_F(AttackInputTest, SoundOffStopsNothing) {
  // Only the sound calls are skipped; the aura is still set to idle.
  g_soundOff = 1;
  Read(0);
  EXPECT_TRUE(hooks::SoundLog().empty());
  EXPECT_EQ(g_effects[FX_CHARGE_AURA].state, FX_STATE_IDLE);
}

// --- Openings and follow-ups -----------------------------------------------

class ComboTest : public PlayerFixture {
 protected:
  // Runs one selection at exactly the given state and time. Time does not advance between calls,
  // so a test names each moment it needs.
  static void Select(int state, float t) {
    g_playerState = state;
    g_playerAnimTime = t;
    SelectPlayerAction();
  }
};

TEST_F(ComboTest, OpeningFromStandWalkAndRun) {
  const struct {
    int state;
    int command;
    int next;
    float t;
  } kCases[] = {
      {PLAYER_STAND, COMMAND_A, PLAYER_SLASH_A1, 70.0f},     {PLAYER_STAND, COMMAND_B, PLAYER_SLASH_B1, 80.0f},
      {PLAYER_STAND, COMMAND_BOTH, PLAYER_CHARGE_AB1, 260.0f}, {PLAYER_WALK, COMMAND_A, PLAYER_SLASH_A1, 70.0f},
      {PLAYER_WALK, COMMAND_B, PLAYER_SLASH_B1, 80.0f},      {PLAYER_RUN, COMMAND_A, PLAYER_DASH_SLASH_A, 41.0f},
      {PLAYER_RUN, COMMAND_B, PLAYER_DASH_SLASH_B, 45.0f},   {PLAYER_RUN, COMMAND_BOTH, PLAYER_CHARGE_AB1, 260.0f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.state) + " with " + std::to_string(c.command));
    for (int& slot : g_commandQueue) slot = COMMAND_NONE;
    g_commandQueue[0] = c.command;
    // Left set as if by an earlier cut, so that the opening can be seen to clear it. The command
    // taken stays as COMMAND_USED, which keeps slot 0 occupied and leaves the follow-up to slot 1.
    g_attackConnected = 1;
    Select(c.state, 5.0f);
    EXPECT_EQ(g_playerState, c.next);
    EXPECT_EQ(g_playerAnimTime, c.t);
    EXPECT_EQ(g_commandQueue[0], COMMAND_USED);
    EXPECT_EQ(g_attackConnected, 0);
  }
}

TEST_F(ComboTest, PendingChargeWinsOverTapInStand) {
  g_commandQueue[0] = COMMAND_A;
  g_chargeCommand = CHARGE_B2;
  Select(PLAYER_STAND, 5.0f);
  EXPECT_EQ(g_playerState, PLAYER_CHARGE_B2);
  EXPECT_EQ(g_playerAnimTime, 180.0f);
  // Starting a charge empties the whole queue, so the waiting tap is lost and not played
  // afterwards.
  for (int slot : g_commandQueue) EXPECT_EQ(slot, COMMAND_NONE);
  EXPECT_EQ(g_chargeCommand, CHARGE_B2);  // the charged state still holds it
}

TEST_F(ComboTest, UsedSlotZeroStartsNothing) {
  g_commandQueue[0] = COMMAND_USED;
  // Stand looks at slot 0 alone; a command further back does not open an attack.
  g_commandQueue[1] = COMMAND_A;
  Select(PLAYER_STAND, 5.0f);
  EXPECT_EQ(g_playerState, PLAYER_STAND);
  EXPECT_EQ(g_commandQueue[1], COMMAND_A);
}

TEST_F(ComboTest, OtherStatesLeaveQueueAlone) {
  for (int state : {PLAYER_FALL, PLAYER_FLINCH, PLAYER_KNOCKDOWN, PLAYER_FINISHER, PLAYER_CHARGE_A1,
                    PLAYER_DASH_SLASH_A, PLAYER_CAST_SPELL, PLAYER_USE_ITEM}) {
    SCOPED_TRACE(state);
    for (int& slot : g_commandQueue) slot = COMMAND_A;
    g_chargeCommand = CHARGE_A1;
    // 300 lies beyond every window time used in these tests, so a window already passed must not
    // trigger these states either.
    Select(state, 300.0f);
    EXPECT_EQ(g_playerState, state);
    EXPECT_EQ(g_commandQueue[0], COMMAND_A);
    EXPECT_EQ(g_comboWindowLatch, 0);
  }
}

TEST_F(ComboTest, FollowUpTappedBeforeWindowSwitchesAtIt) {
  const struct {
    int state;
    float window;
    int slot;
    int command;
    int next;
    float t;
  } kCases[] = {
      {PLAYER_SLASH_A1, 73, 1, COMMAND_A, PLAYER_SLASH_A2, 73},   {PLAYER_SLASH_A1, 73, 1, COMMAND_B, PLAYER_FINISHER, 121},
      {PLAYER_SLASH_A2, 77, 2, COMMAND_A, PLAYER_SLASH_A3, 77},   {PLAYER_SLASH_B1, 84, 1, COMMAND_A, PLAYER_SLASH_BA2, 114},
      {PLAYER_SLASH_B1, 84, 1, COMMAND_B, PLAYER_SLASH_B2, 84},   {PLAYER_SLASH_B2, 88, 2, COMMAND_B, PLAYER_SLASH_B3, 88},
      {PLAYER_SLASH_B3, 92, 3, COMMAND_B, PLAYER_SLASH_B4, 92},   {PLAYER_SLASH_BA2, 116, 2, COMMAND_B, PLAYER_SLASH_BA3, 116},
      {PLAYER_SLASH_BA3, 120, 3, COMMAND_A, PLAYER_SLASH_BA4, 120}, {PLAYER_SLASH_BA4, 124, 4, COMMAND_B, PLAYER_FINISHER, 124},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("state " + std::to_string(c.state) + " command " + std::to_string(c.command));
    // Filled with COMMAND_USED so that only the slot under test can supply a follow-up.
    for (int& slot : g_commandQueue) slot = COMMAND_USED;
    g_commandQueue[c.slot] = c.command;
    g_comboWindowLatch = 0;
    // Just short of the window, 72.95 for A1: the follow-up is noted in the latch but the cut goes
    // on.
    Select(c.state, c.window - 0.05f);
    EXPECT_EQ(g_playerState, c.state);
    EXPECT_EQ(g_comboWindowLatch, 1);
    // At the window itself the latch is spent, the slot is marked used and the next cut begins.
    Select(c.state, c.window);
    EXPECT_EQ(g_playerState, c.next);
    EXPECT_EQ(g_playerAnimTime, c.t);
    EXPECT_EQ(g_commandQueue[c.slot], COMMAND_USED);
    EXPECT_EQ(g_comboWindowLatch, 0);
  }
}

TEST_F(ComboTest, NoFollowUpWithoutLatchOrWithWrongCommand) {
  const struct {
    const char* name;
    int state;
    float t;
    int slot;
    int command;
  } kCases[] = {
      {"tapped after the window", PLAYER_SLASH_A1, 73.0f, 1, COMMAND_A},
      {"B is no follow-up of A2", PLAYER_SLASH_A2, 76.0f, 2, COMMAND_B},
      {"A is no follow-up of B2", PLAYER_SLASH_B2, 87.0f, 2, COMMAND_A},
      {"both is a follow-up of nothing", PLAYER_SLASH_B1, 83.0f, 1, COMMAND_BOTH},
      {"A3 reads no slot", PLAYER_SLASH_A3, 77.0f, 1, COMMAND_A},
      {"B4 reads no slot", PLAYER_SLASH_B4, 96.0f, 1, COMMAND_B},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (int& slot : g_commandQueue) slot = COMMAND_USED;
    g_commandQueue[c.slot] = c.command;
    g_comboWindowLatch = 0;
    // The first case sits exactly on A1's window, 73.0, which is already too late to set the
    // latch.
    Select(c.state, c.t);
    EXPECT_EQ(g_comboWindowLatch, 0);
    // Well past the window: without a latch, time alone does not switch the cut.
    Select(c.state, c.t + 10.0f);
    EXPECT_EQ(g_playerState, c.state);
    EXPECT_EQ(g_commandQueue[c.slot], c.command);  // waits until the cut ends
  }
}

TEST_F(ComboTest, FirstFollowUpSlotDecides) {
  // In A1, A then B: the A follow-up in slot 1 fires; B waits in slot 2.
  g_commandQueue[0] = COMMAND_USED;
  g_commandQueue[1] = COMMAND_A;
  g_commandQueue[2] = COMMAND_B;
  Select(PLAYER_SLASH_A1, 71.0f);
  Select(PLAYER_SLASH_A1, 73.0f);
  EXPECT_EQ(g_playerState, PLAYER_SLASH_A2);
  EXPECT_EQ(g_commandQueue[2], COMMAND_B);
  // A2 reads slot 2 and finds B: no follow-up.
  Select(PLAYER_SLASH_A2, 76.0f);
  // No latch was set at 76 because B does not follow A2, so reaching the window at 77 changes
  // nothing.
  Select(PLAYER_SLASH_A2, 77.0f);
  EXPECT_EQ(g_playerState, PLAYER_SLASH_A2);
}

TEST_F(ComboTest, PendingChargeTakesOverAtTheWindow) {
  g_commandQueue[0] = COMMAND_USED;
  g_chargeCommand = CHARGE_A3;
  Select(PLAYER_SLASH_B1, 82.0f);
  EXPECT_EQ(g_comboWindowLatch, 1);
  // The charge waits for the window like a tapped follow-up, then starts at its own time, 160, and
  // empties the queue.
  Select(PLAYER_SLASH_B1, 84.0f);
  EXPECT_EQ(g_playerState, PLAYER_CHARGE_A3);
  EXPECT_EQ(g_playerAnimTime, 160.0f);
  EXPECT_EQ(g_commandQueue[0], COMMAND_NONE);
  EXPECT_EQ(g_comboWindowLatch, 0);

  // Released after the window of an ordinary cut: nothing.
  g_chargeCommand = CHARGE_B1;
  // B2's window is at 88, so at 89 the charge can no longer set the latch.
  Select(PLAYER_SLASH_B2, 89.0f);
  EXPECT_EQ(g_playerState, PLAYER_SLASH_B2);
  EXPECT_EQ(g_comboWindowLatch, 0);
}

TEST_F(ComboTest, SlashA3LatchesChargeAtAnyTime) {
  g_chargeCommand = CHARGE_B1;
  // One call both sets and spends the latch, which is why it reads 0 afterwards.
  Select(PLAYER_SLASH_A3, 80.0f);  // past its window: latched and switched at once
  EXPECT_EQ(g_playerState, PLAYER_CHARGE_B1);
  EXPECT_EQ(g_playerAnimTime, 170.0f);
  EXPECT_EQ(g_comboWindowLatch, 0);
}

TEST_F(ComboTest, BothChargeStateIgnoresItsOwnCharge) {
  // Starting a charged state leaves g_chargeCommand set, so this is the very charge that began the
  // state. If it counted as a follow-up, the state would restart itself at every window.
  g_chargeCommand = CHARGE_AB1;
  Select(PLAYER_CHARGE_AB1, 262.0f);
  EXPECT_EQ(g_comboWindowLatch, 0);
  Select(PLAYER_CHARGE_AB1, 264.0f);
  EXPECT_EQ(g_playerState, PLAYER_CHARGE_AB1);
  EXPECT_EQ(g_playerAnimTime, 264.0f);

  g_chargeCommand = CHARGE_A2;
  // A different charge is accepted here, with the latch set before 264 and the switch made at it.
  Select(PLAYER_CHARGE_AB1, 263.0f);
  EXPECT_EQ(g_comboWindowLatch, 1);
  Select(PLAYER_CHARGE_AB1, 264.0f);
  EXPECT_EQ(g_playerState, PLAYER_CHARGE_A2);
  EXPECT_EQ(g_playerAnimTime, 150.0f);
}

TEST_F(ComboTest, LatchSurvivesAnInterruptedCut) {
  g_commandQueue[0] = COMMAND_USED;
  g_commandQueue[1] = COMMAND_A;
  Select(PLAYER_SLASH_A1, 71.0f);
  ASSERT_EQ(g_comboWindowLatch, 1);
  // The latch is shared by all cuts and flinching does not clear it, so it is carried into
  // whichever cut comes next.
  Select(PLAYER_FLINCH, 7.0f);  // a blow ends the cut before its window
  EXPECT_EQ(g_comboWindowLatch, 1);

  // The next cut switches on a follow-up tapped after its window, with no
  // latch of its own.
  for (int& slot : g_commandQueue) slot = COMMAND_NONE;
  g_commandQueue[0] = COMMAND_USED;
  g_commandQueue[1] = COMMAND_B;
  // 85 is past B1's window at 84, where a fresh B would only wait; the latch carried over from A1
  // lets it through.
  Select(PLAYER_SLASH_B1, 85.0f);
  EXPECT_EQ(g_playerState, PLAYER_SLASH_B2);
  EXPECT_EQ(g_comboWindowLatch, 0);
}

TEST_F(ComboTest, LeftOverLatchRestartsBothCharge) {
  // The state's own charge is ignored only when the latch is being set. With the latch already set
  // the switch goes ahead, so the state starts over at 260 and the queue is emptied.
  g_comboWindowLatch = 1;
  g_chargeCommand = CHARGE_AB1;
  g_commandQueue[2] = COMMAND_A;
  Select(PLAYER_CHARGE_AB1, 265.0f);
  EXPECT_EQ(g_playerState, PLAYER_CHARGE_AB1);
  EXPECT_EQ(g_playerAnimTime, 260.0f);
  EXPECT_EQ(g_commandQueue[2], COMMAND_NONE);
  EXPECT_EQ(g_comboWindowLatch, 0);
}

TEST_F(ComboTest, ContinueComboStartsEachCharge) {
  const struct {
    int charge;
    int state;
    float t;
  } kCases[] = {
      {CHARGE_A1, PLAYER_CHARGE_A1, 145},   {CHARGE_A2, PLAYER_CHARGE_A2, 150},   {CHARGE_A3, PLAYER_CHARGE_A3, 160},
      {CHARGE_B1, PLAYER_CHARGE_B1, 170},   {CHARGE_B2, PLAYER_CHARGE_B2, 180},   {CHARGE_B3, PLAYER_CHARGE_B3, 190},
      {CHARGE_AB1, PLAYER_CHARGE_AB1, 260}, {CHARGE_AB2, PLAYER_CHARGE_AB2, 210}, {CHARGE_AB3, PLAYER_CHARGE_AB3, 225},
      {CHARGE_NONE, PLAYER_SLASH_B3, 90},   {42, PLAYER_SLASH_B3, 90},  // no charge: only the queue is cleared
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.charge);
    for (int& slot : g_commandQueue) slot = COMMAND_B;
    g_chargeCommand = c.charge;
    g_playerState = PLAYER_SLASH_B3;
    g_playerAnimTime = 90.0f;
    // Called directly, without window or latch. It empties the queue whatever the charge is,
    // changes state and time only for one of the nine known charges, and leaves the charge itself
    // pending.
    ContinueCombo();
    EXPECT_EQ(g_playerState, c.state);
    EXPECT_EQ(g_playerAnimTime, c.t);
    for (int slot : g_commandQueue) EXPECT_EQ(slot, COMMAND_NONE);
    EXPECT_EQ(g_chargeCommand, c.charge);
  }
}

TEST_F(ComboTest, TapsReachTheStateInTheSameTick) {
  // Through ReadAttackButtons: a 3-tick tap of B in stand starts the B cut on
  // the release tick.
  for (int i = 0; i < 3; ++i) {
    Hold(B);
    ReadAttackButtons();
  }
  // Holding alone starts nothing, since the command is made on release.
  EXPECT_EQ(g_playerState, PLAYER_STAND);
  Hold(0);
  // The call that sees the release queues the tap and also selects the action, so the cut begins
  // without a tick of delay.
  ReadAttackButtons();
  EXPECT_EQ(g_playerState, PLAYER_SLASH_B1);
  EXPECT_EQ(g_playerAnimTime, 80.0f);
}

}  // namespace
