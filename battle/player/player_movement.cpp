// The player's movement from the direction keys, and the sword afterimages.
#include "battle/player/player_movement.h"

#include "media/sound.h"
#include "platform/d3drm.h"
#include "shared/graphics_slots.h"
#include "shared/input_state.h"
#include "shared/options.h"
#include "shared/player.h"

// Turns the held direction keys into facing and steps for the player frame, and leaves fading
// copies of each swinging blade behind. Both halves read g_playerState, which the state handler
// has already updated for the tick. MovePlayerFromInput may switch that state to run before it
// steers, so the first running step falls on the same tick. UpdateSwordAfterimages draws on a
// fixed pool of ten copies per blade: it spawns first and ages after, and a copy past its last age
// is parked for reuse.
int g_doubleTapCounter = 100;
int g_rightTrailAges[10];
int g_leftTrailAges[10];

namespace {

constexpr int kDirectionBits = INPUT_UP | INPUT_DOWN | INPUT_LEFT | INPUT_RIGHT;
// Has to lie above kDoubleTapLast: DoubleTap counts 100 up to 101 and sets it straight back, so
// the idle value holds still.
constexpr int kDoubleTapIdle = 100;
constexpr int kDoubleTapLast = 9;  // a count above this is idle
constexpr int kLastDemo = 2;
constexpr int kTrailCount = 10;
constexpr int kTrailLastAge = 9;

// Facing by the direction bits held (up 1, down 2, left 4, right 8), in the
// camera rig's axes; combinations without a row keep the facing.
struct Facing {
  bool turns;
  D3DVECTOR direction;
};
// Each vector is the model's +z axis, opposite to the travel: up stores (0, 0, -1), and
// SteerAndStep moves along the model's -z, so the player heads for the rig's +z.
constexpr Facing kFacings[16] = {
    {false, {0, 0, 0}},  {true, {0, 0, -1}}, {true, {0, 0, 1}},   {false, {0, 0, 0}},
    {true, {1, 0, 0}},   {true, {1, 0, -1}}, {true, {1, 0, 1}},   {false, {0, 0, 0}},
    {true, {-1, 0, 0}},  {true, {-1, 0, -1}}, {true, {-1, 0, 1}}, {false, {0, 0, 0}},
    {false, {0, 0, 0}},  {false, {0, 0, 0}}, {false, {0, 0, 0}},  {false, {0, 0, 0}},
};

bool Pressed(int bit) { return (g_input.p1 & bit) && !(g_input.p1Prev & bit); }
bool Held(int bit) { return (g_input.p1 & bit) != 0; }

void PracticeKeys() {
  if (g_practiceMode > 0) {
    if (Pressed(INPUT_ATTACK_B)) PlaySound(SOUND_BUTTON1);
    if (Pressed(INPUT_ATTACK_A)) PlaySound(SOUND_BUTTON2);
  }
  // The choice can change in mode 1 only; once the item button has set mode 2 it is locked.
  if (g_practiceMode != 1) return;
  if (Pressed(INPUT_ITEM_LEFT) && !Held(INPUT_ITEM_RIGHT)) {
    if (g_demoIndex > 0) PlaySound(SOUND_CURSOR);
    g_demoIndex -= 1;
    if (g_demoIndex < 0) g_demoIndex = 0;
  } else if (!Held(INPUT_ITEM_LEFT) && Pressed(INPUT_ITEM_RIGHT)) {
    if (g_demoIndex < kLastDemo) PlaySound(SOUND_CURSOR);
    g_demoIndex += 1;
    if (g_demoIndex > kLastDemo) g_demoIndex = kLastDemo;
  }
}

// The tick of the release counts as 1, so a new press up to eight ticks later (count 9) starts a
// run; one tick more gives 10, which becomes idle. The two presses need not be the same direction,
// and rolling from one key to another without letting go of both is no tap.
void DoubleTap() {
  const bool heldNow = (g_input.p1 & kDirectionBits) != 0;
  const bool heldBefore = (g_input.p1Prev & kDirectionBits) != 0;
  if (heldBefore && !heldNow) g_doubleTapCounter = 0;
  g_doubleTapCounter += 1;
  if (g_doubleTapCounter > kDoubleTapLast) g_doubleTapCounter = kDoubleTapIdle;
  // On a fresh press UpdatePlayerStand has already turned stand into walk this tick, so walk must
  // qualify as well.
  if (heldNow && !heldBefore && g_doubleTapCounter <= kDoubleTapLast &&
      (g_playerState == PLAYER_STAND || g_playerState == PLAYER_WALK)) {
    g_doubleTapCounter = kDoubleTapIdle;
    g_playerAnimTime = 10.0f;
    g_playerState = PLAYER_RUN;
  }
}

bool Steers() {
  if (g_playerState == PLAYER_WALK || g_playerState == PLAYER_RUN) return true;
  // UpdatePlayerFall holds the time at 24 in the air and sets 25 on landing, so control ends at
  // touchdown.
  return g_playerState == PLAYER_FALL && g_playerAnimTime > 21.0f && g_playerAnimTime < 25.0f;
}

void SteerAndStep() {
  const int directions = g_input.p1 & kDirectionBits;
  const Facing& facing = kFacings[directions];
  if (facing.turns) {
    const D3DVECTOR& d = facing.direction;
    g_playerModelFrame->SetOrientation(g_cameraRig, d.x, d.y, d.z, 0.0f, 1.0f, 0.0f);
  }
  // Walk and run drop to stand when the keys are let go, but a fall does not, so it needs its own
  // test. Opposite keys such as up and down still count as held: the player steps on in the old
  // facing.
  if (g_playerState == PLAYER_FALL && directions == 0) return;
  const bool running = g_playerState == PLAYER_RUN;
  const bool holding = g_holdTicksA != 0 || g_holdTicksB != 0;  // a held attack button slows the step
  float factor;
  if (holding) factor = running ? 3.0f : 1.0f;
  else factor = running ? 5.0f : 2.0f;
  const float step = factor * g_playerSpeed;
  g_playerFrame->SetPosition(g_playerModelFrame, 0.0f, 0.0f, -step);
}

constexpr bool InSet(int state, const int* states, int count) {
  for (int i = 0; i < count; ++i)
    if (states[i] == state) return true;
  return false;
}

constexpr int kRightBladeStates[] = {
    PLAYER_SLASH_A1,  PLAYER_SLASH_A2,  PLAYER_SLASH_A3,  PLAYER_SLASH_BA2,  PLAYER_SLASH_BA4,  PLAYER_CHARGE_A1,
    PLAYER_CHARGE_A2, PLAYER_CHARGE_A3, PLAYER_TWIN_CUT,  PLAYER_CHARGE_AB2, PLAYER_CHARGE_AB3, PLAYER_CHARGE_AB1,
};
constexpr int kLeftBladeStates[] = {
    PLAYER_SLASH_B1,  PLAYER_SLASH_B2,  PLAYER_SLASH_B3, PLAYER_SLASH_B4,   PLAYER_SLASH_BA3,  PLAYER_FINISHER,
    PLAYER_CHARGE_B1, PLAYER_CHARGE_B2, PLAYER_CHARGE_B3, PLAYER_TWIN_CUT, PLAYER_CHARGE_AB2, PLAYER_CHARGE_AB3,
    PLAYER_CHARGE_AB1,
};

struct Blade {
  IDirect3DRMFrame** frames;
  IDirect3DRMMeshBuilder** meshes;
  int* inUse;
  int* ages;
  IDirect3DRMFrame* hand;
};

// Built anew on each update, so the hand pointer is the current one; the arrays stay shared with
// the globals.
Blade RightBlade() { return {g_rightTrailFrames, g_rightTrailMeshes, g_rightTrailInUse, g_rightTrailAges, g_rightHandFrame}; }
Blade LeftBlade() { return {g_leftTrailFrames, g_leftTrailMeshes, g_leftTrailInUse, g_leftTrailAges, g_leftHandFrame}; }

// The lowest free copy is left at the hand's pose.
void Spawn(const Blade& blade) {
  // Ten copies just suffice for one spawn per tick: the copy placed on tick 1 is parked at the end
  // of tick 10, after the tenth was taken, and is free again on tick 11. With none free, nothing
  // is placed.
  for (int k = 0; k < kTrailCount; ++k) {
    if (blade.inUse[k]) continue;
    blade.frames[k]->SetPosition(blade.hand, 0.0f, 0.0f, 0.0f);
    blade.frames[k]->SetOrientation(blade.hand, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    blade.inUse[k] = 1;
    return;
  }
}

// Grey of an afterimage by age: 137 at age 1 down to 9 at age 9.
D3DCOLOR TrailColor(int age) {
  int g = static_cast<int>((0.6 - 0.0625 * age) * 255.0);
  // Age 10 gives -6, which as an unsigned value would spill into the other channels.
  if (g < 0) g = 0;  // age 10: the copy is parked in the same call
  const D3DCOLOR c = static_cast<D3DCOLOR>(g);
  return 0xFF000000u | (c << 16) | (c << 8) | c;
}

void Age(const Blade& blade, int k) {
  if (!blade.inUse[k]) return;
  blade.ages[k] += 1;
  blade.meshes[k]->SetColor(TrailColor(blade.ages[k]));
  if (blade.ages[k] > kTrailLastAge) {
    blade.frames[k]->SetPosition(g_sceneFrame, 0.0f, 100.0f, 0.0f);
    blade.ages[k] = 0;
    blade.inUse[k] = 0;
  }
}

}  // namespace

void ResetDoubleTap() { g_doubleTapCounter = kDoubleTapIdle; }

void MovePlayerFromInput() {
  PracticeKeys();
  DoubleTap();
  if (Steers()) SteerAndStep();
}

void UpdateSwordAfterimages() {
  const Blade right = RightBlade();
  const Blade left = LeftBlade();
  // States in both lists, such as PLAYER_TWIN_CUT, leave a copy at each hand.
  if (InSet(g_playerState, kRightBladeStates, sizeof(kRightBladeStates) / sizeof(int))) Spawn(right);
  if (InSet(g_playerState, kLeftBladeStates, sizeof(kLeftBladeStates) / sizeof(int))) Spawn(left);
  for (int k = 0; k < kTrailCount; ++k) {
    Age(right, k);
    Age(left, k);
  }
}
