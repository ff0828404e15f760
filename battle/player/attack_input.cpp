// Attack buttons: taps to commands, holds to charges, and the combo choice.
#include "battle/player/attack_input.h"

#include "media/sound.h"
#include "platform/dsound.h"
#include "shared/battle_state.h"
#include "shared/effects.h"
#include "shared/input_state.h"
#include "shared/options.h"
#include "shared/player.h"
#include "shared/sounds.h"

int g_comboWindowLatch;

void ResetAttackInput() {
  for (int& slot : g_commandQueue) slot = COMMAND_NONE;
  g_chargeCommand = CHARGE_NONE;
  g_holdTicksA = 0;
  g_holdTicksB = 0;
  g_comboWindowLatch = 0;
}

namespace {

constexpr int kHoldWrap = 200;     // a counter that reaches this becomes 0
constexpr int kTapLimit = 40;      // a release below this is a tap
constexpr int kLevel2Above = 80;
constexpr int kLevel3Above = 120;
constexpr int kChargeSoundAt = 20;
// The charged state that owns the aura at these times keeps it.
constexpr float kAuraOwnedFrom = 225.0f;
constexpr float kAuraOwnedTo = 228.0f;

struct StateStart {
  int state;
  float time;
};

// The charged state and its start time, by ChargeCommand.
constexpr StateStart kChargeStarts[] = {
    {-1, 0.0f},                       // CHARGE_NONE: nothing starts
    {PLAYER_CHARGE_A1, 145.0f},  {PLAYER_CHARGE_A2, 150.0f},  {PLAYER_CHARGE_A3, 160.0f},
    {PLAYER_CHARGE_B1, 170.0f},  {PLAYER_CHARGE_B2, 180.0f},  {PLAYER_CHARGE_B3, 190.0f},
    {PLAYER_CHARGE_AB1, 260.0f}, {PLAYER_CHARGE_AB2, 210.0f}, {PLAYER_CHARGE_AB3, 225.0f},
};
constexpr int kChargeStartCount = sizeof(kChargeStarts) / sizeof(kChargeStarts[0]);

// The first cut started by each tap, from stand or walk and from run.
struct OpeningCuts {
  StateStart onA, onB;
};
constexpr OpeningCuts kFromStand = {{PLAYER_SLASH_A1, 70.0f}, {PLAYER_SLASH_B1, 80.0f}};
constexpr OpeningCuts kFromRun = {{PLAYER_DASH_SLASH_A, 41.0f}, {PLAYER_DASH_SLASH_B, 45.0f}};
constexpr StateStart kBothStart = {PLAYER_CHARGE_AB1, 260.0f};

constexpr int kNoSlot = -1;
constexpr StateStart kNoFollowUp = {-1, 0.0f};

// A state with a follow-up window: before `window` a follow-up in `slot` (or a
// pending charge) sets the latch; at or past it the latch switches.
struct ComboRow {
  int state;
  float window;
  int slot;
  StateStart onA, onB;
  bool latchAnyTime;    // a pending charge latches at any time of the state
  int chargeNotLatched;  // this charge command does not latch
};

// Taps B, A, B, A, B walk the queue slot by slot: slot 0 opens PLAYER_SLASH_B1, then slots 1 to 4
// lead through BA2, BA3 and BA4 to PLAYER_FINISHER at 124. A, B reaches the same finisher from
// PLAYER_SLASH_A1, but at 121.
constexpr ComboRow kComboTable[] = {
    {PLAYER_SLASH_A1, 73.0f, 1, {PLAYER_SLASH_A2, 73.0f}, {PLAYER_FINISHER, 121.0f}, false, CHARGE_NONE},
    {PLAYER_SLASH_A2, 77.0f, 2, {PLAYER_SLASH_A3, 77.0f}, kNoFollowUp, false, CHARGE_NONE},
    {PLAYER_SLASH_A3, 78.0f, kNoSlot, kNoFollowUp, kNoFollowUp, true, CHARGE_NONE},
    {PLAYER_SLASH_B1, 84.0f, 1, {PLAYER_SLASH_BA2, 114.0f}, {PLAYER_SLASH_B2, 84.0f}, false, CHARGE_NONE},
    {PLAYER_SLASH_B2, 88.0f, 2, kNoFollowUp, {PLAYER_SLASH_B3, 88.0f}, false, CHARGE_NONE},
    {PLAYER_SLASH_B3, 92.0f, 3, kNoFollowUp, {PLAYER_SLASH_B4, 92.0f}, false, CHARGE_NONE},
    {PLAYER_SLASH_B4, 97.0f, kNoSlot, kNoFollowUp, kNoFollowUp, false, CHARGE_NONE},
    {PLAYER_SLASH_BA2, 116.0f, 2, kNoFollowUp, {PLAYER_SLASH_BA3, 116.0f}, false, CHARGE_NONE},
    {PLAYER_SLASH_BA3, 120.0f, 3, {PLAYER_SLASH_BA4, 120.0f}, kNoFollowUp, false, CHARGE_NONE},
    {PLAYER_SLASH_BA4, 124.0f, 4, kNoFollowUp, {PLAYER_FINISHER, 124.0f}, false, CHARGE_NONE},
    {PLAYER_CHARGE_AB1, 264.0f, kNoSlot, kNoFollowUp, kNoFollowUp, false, CHARGE_AB1},
};

const ComboRow* FindComboRow(int state) {
  for (const ComboRow& row : kComboTable)
    if (row.state == state) return &row;
  return nullptr;
}

void Enter(const StateStart& start) {
  g_playerState = start.state;
  g_playerAnimTime = start.time;
}

// Takes the first empty slot; a tap that finds none is dropped. Used slots still count as filled,
// so the tap after an opening lands in slot 1, where the first cut's row looks for it.
void QueueCommand(int command) {
  for (int& slot : g_commandQueue) {
    if (slot == COMMAND_NONE) {
      slot = command;
      return;
    }
  }
}

bool Down(uint16_t word, int bit) { return (word & bit) != 0; }

// The press tick adds 2 and each later tick 1, the release tick included, so a button held for n
// ticks is released at n + 2: 37 ticks give 39, still a tap, and 38 give 40, a charge.
void CountHold(int& counter, int bit) {
  const bool now = Down(g_input.p1, bit);
  const bool before = Down(g_input.p1Prev, bit);
  if (now && !before) counter += 1;
  if (counter > 0) {
    counter += 1;
    // Counting restarts only with a new press, so a button held past the wrap stays at 0 and its
    // release counts as a tap.
    if (counter >= kHoldWrap) counter = 0;
  }
  if (!now && !before) counter = 0;
}

// The charge level of one release: 1, 2 above 80 and 3 above 120.
int ChargeLevel(int counter) {
  if (counter > kLevel3Above) return 3;
  if (counter > kLevel2Above) return 2;
  return 1;
}

void ReleaseOne(int& counter, int tap, int level1) {
  if (counter < kTapLimit) QueueCommand(tap);
  else g_chargeCommand = level1 + ChargeLevel(counter) - 1;
  counter = 0;
}

// Runs only when both buttons go up on the same tick. One short hold makes the pair a tap;
// otherwise the lower level counts, so 130 and 90 (levels 3 and 2) give CHARGE_AB2.
void ReleaseBoth() {
  if (g_holdTicksA < kTapLimit || g_holdTicksB < kTapLimit) {
    QueueCommand(COMMAND_BOTH);
  } else {
    const int a = ChargeLevel(g_holdTicksA);
    const int b = ChargeLevel(g_holdTicksB);
    g_chargeCommand = CHARGE_AB1 + (a < b ? a : b) - 1;
  }
  g_holdTicksA = 0;
  g_holdTicksB = 0;
}

void UpdateChargeSoundAndAura() {
  const float t = g_playerAnimTime;
  if (t >= kAuraOwnedFrom && t <= kAuraOwnedTo) return;
  // The cue starts at 20 but a charge needs 40, so a release between them has shown the aura and
  // is still queued as a tap. A release zeroes its counter before this test, which ends the cue on
  // the same tick unless the other button is still held long enough.
  if (g_holdTicksA >= kChargeSoundAt || g_holdTicksB >= kChargeSoundAt) {
    PlaySound(SOUND_CHARGE);
    g_effects[FX_CHARGE_AURA].state = FX_STATE_START;
  } else {
    if (!g_soundOff && g_soundBuffers[SOUND_CHARGE]) g_soundBuffers[SOUND_CHARGE]->Stop();
    g_effects[FX_CHARGE_AURA].state = FX_STATE_IDLE;
  }
}

// Stand, walk and run: slot 0 starts the opening, and a pending charge wins.
void StartFromQueue(const OpeningCuts& cuts) {
  int& first = g_commandQueue[0];
  if (first == COMMAND_A) {
    Enter(cuts.onA);
    first = COMMAND_USED;
  } else if (first == COMMAND_B) {
    Enter(cuts.onB);
    first = COMMAND_USED;
  } else if (first == COMMAND_BOTH) {
    Enter(kBothStart);
    first = COMMAND_USED;
  }
  // Runs after the queue test so that the charged state replaces a cut entered just above.
  if (g_chargeCommand > CHARGE_NONE) ContinueCombo();
}

// A command the row has no follow-up for gives null and stays in its slot, so later taps cannot
// take its place; COMMAND_BOTH matches no row.
const StateStart* FollowUpInSlot(const ComboRow& row) {
  if (row.slot == kNoSlot) return nullptr;
  const int command = g_commandQueue[row.slot];
  if (command == COMMAND_A && row.onA.state >= 0) return &row.onA;
  if (command == COMMAND_B && row.onB.state >= 0) return &row.onB;
  return nullptr;
}

void FollowUp(const ComboRow& row) {
  const float t = g_playerAnimTime;
  const StateStart* next = FollowUpInSlot(row);
  // ContinueCombo leaves g_chargeCommand set, so PLAYER_CHARGE_AB1 can run with the command that
  // led into it still pending; its row keeps that command from latching.
  const bool chargeLatches = g_chargeCommand > CHARGE_NONE && g_chargeCommand != row.chargeNotLatched;
  // In PLAYER_SLASH_A1 (70 to its window at 73) a second A seen before 73 latches, and the cut
  // changes to PLAYER_SLASH_A2 at 73. One first seen at 73 or later does not set the latch.
  // Latching before the switch test lets a latchAnyTime row do both on one tick.
  if ((t < row.window || row.latchAnyTime) && (next || chargeLatches)) g_comboWindowLatch = 1;
  if (t >= row.window && g_comboWindowLatch == 1) {
    g_comboWindowLatch = 0;
    if (next) {
      Enter(*next);
      g_commandQueue[row.slot] = COMMAND_USED;
    } else if (g_chargeCommand > CHARGE_NONE) {
      ContinueCombo();
    }
  }
}

}  // namespace

// Counters are advanced before the releases are read, since a release is judged by its counter and
// then zeroes it. The action is chosen last, so a tap or charge made on this tick can take effect
// at once.
void ReadAttackButtons() {
  CountHold(g_holdTicksA, INPUT_ATTACK_A);
  CountHold(g_holdTicksB, INPUT_ATTACK_B);

  const bool releasedA = !Down(g_input.p1, INPUT_ATTACK_A) && Down(g_input.p1Prev, INPUT_ATTACK_A);
  const bool releasedB = !Down(g_input.p1, INPUT_ATTACK_B) && Down(g_input.p1Prev, INPUT_ATTACK_B);
  if (releasedA && releasedB) {
    ReleaseBoth();
  } else {
    if (releasedA) ReleaseOne(g_holdTicksA, COMMAND_A, CHARGE_A1);
    if (releasedB) ReleaseOne(g_holdTicksB, COMMAND_B, CHARGE_B1);
  }

  UpdateChargeSoundAndAura();
  SelectPlayerAction();
}

void SelectPlayerAction() {
  g_attackConnected = 0;
  if (g_playerState == PLAYER_STAND || g_playerState == PLAYER_WALK) {
    StartFromQueue(kFromStand);
  } else if (g_playerState == PLAYER_RUN) {
    StartFromQueue(kFromRun);
  } else if (const ComboRow* row = FindComboRow(g_playerState)) {
    FollowUp(*row);
  }
}

// The queue is emptied even when no charge is pending, and the state then stays as it is;
// RunAttackTick can call it that way under CHAIN_OTHER_CHARGE. The range test keeps the table
// index valid and skips the CHARGE_NONE row, whose state is -1.
void ContinueCombo() {
  for (int& slot : g_commandQueue) slot = COMMAND_NONE;
  if (g_chargeCommand <= CHARGE_NONE || g_chargeCommand >= kChargeStartCount) return;
  Enter(kChargeStarts[g_chargeCommand]);
}
