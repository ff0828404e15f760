// Moving the player: the practice keys, the double tap that starts a run,
// the eight directions taken relative to the camera rig with the step of
// each state, and the sword afterimages left behind the blades.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/player/player_movement.h"
#include "game/battle/player/player_test_support.h"

namespace {

using player_test::Near;
using player_test::PlayerFixture;
namespace hooks = platform::hooks;

// Scales to length 1, so a diagonal such as (1, 0, -1) becomes about (0.707, 0, -0.707). A zero
// vector would divide by zero, so callers pass a real direction.
D3DVECTOR Unit(D3DVECTOR v) {
  const float n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / n, v.y / n, v.z / n};
}

class MovementTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    // The rig looks along the scene's +x from away from the origin, so the
    // directions are not the scene's own.
    ASSERT_EQ(g_cameraRig->SetPosition(g_sceneFrame, 5.0f, 1.0f, -4.0f), 0);
    // Forward +x with up +y puts the rig's own x axis along the scene's -z. A step computed in
    // scene axes instead of rig axes would therefore fail the checks below.
    ASSERT_EQ(g_cameraRig->SetOrientation(g_sceneFrame, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f), 0);
  }
  // `word` held now and before (no edges), then one call.
  static void Steady(uint16_t word) {
    // Equal words leave no press or release to detect, so a call made this way tests facing and
    // step without starting a run or a click.
    g_input.p1Prev = word;
    g_input.p1 = word;
    MovePlayerFromInput();
  }
  // The model's forward axis expressed in the rig's axes; the up vector is fetched only because
  // the call returns both.
  static D3DVECTOR FacingInRig() {
    D3DVECTOR dir{}, up{};
    g_playerModelFrame->GetOrientation(g_cameraRig, &dir, &up);
    return dir;
  }
  static D3DVECTOR PlayerInRig() { return PositionIn(g_playerFrame, g_cameraRig); }
};

// Checks facing and displacement in rig axes for the four single directions and the four
// diagonals. The model is not turned back between cases, so each one starts from the facing the
// last one left.
TEST_F(MovementTest, EightDirectionsRelativeToCameraRig) {
  const struct {
    const char* name;
    uint16_t word;
    D3DVECTOR d;
  } kCases[] = {
      {"up", INPUT_UP, {0, 0, -1}},
      {"down", INPUT_DOWN, {0, 0, 1}},
      {"left", INPUT_LEFT, {1, 0, 0}},
      {"right", INPUT_RIGHT, {-1, 0, 0}},
      {"up left", INPUT_UP | INPUT_LEFT, {1, 0, -1}},
      {"down left", INPUT_DOWN | INPUT_LEFT, {1, 0, 1}},
      {"up right", INPUT_UP | INPUT_RIGHT, {-1, 0, -1}},
      {"down right", INPUT_DOWN | INPUT_RIGHT, {-1, 0, 1}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    g_playerState = PLAYER_WALK;
    const D3DVECTOR before = PlayerInRig();
    Steady(c.word);
    const D3DVECTOR d = Unit(c.d);
    EXPECT_TRUE(Near(FacingInRig(), d));
    // The model faces its own -z: the step goes along -d.
    const D3DVECTOR after = PlayerInRig();
    // The walk's factor is 2. As d has length 1, a diagonal covers the same distance as a straight
    // step: with a straight step of 0.04, each axis of a diagonal gets about 0.028.
    const float f = 2.0f * g_playerSpeed;
    EXPECT_TRUE(Near({after.x - before.x, after.y - before.y, after.z - before.z}, {-f * d.x, -f * d.y, -f * d.z}));
  }
}

// Opposite directions held together give no new facing, yet a direction is still held, so the
// player goes on stepping along the old one.
TEST_F(MovementTest, OddCombinationsKeepFacingAndStillStep) {
  g_playerState = PLAYER_WALK;
  // Sets a known facing first, (1, 0, 0) in the rig, on which the expected x step of -0.04 below
  // rests.
  Steady(INPUT_LEFT);
  const D3DVECTOR facing = FacingInRig();
  for (uint16_t word : {uint16_t(INPUT_UP | INPUT_DOWN), uint16_t(INPUT_LEFT | INPUT_RIGHT),
                        uint16_t(INPUT_UP | INPUT_LEFT | INPUT_RIGHT), uint16_t(0xF)}) {
    SCOPED_TRACE(word);
    const D3DVECTOR before = PlayerInRig();
    Steady(word);
    EXPECT_TRUE(Near(FacingInRig(), facing));
    const D3DVECTOR after = PlayerInRig();
    EXPECT_NEAR(after.x - before.x, -0.04f, 1e-4f);  // forward along -(1, 0, 0)
  }
}

// The step is a multiple of g_playerSpeed chosen by state, animation time and held attack. A held
// attack lowers the walk from 2 to 1 and the run from 5 to 3. A fall steps only in its air pose:
// 21.0 gives nothing, 21.05 and 24 give 2, and 25, the landing, gives nothing again.
TEST_F(MovementTest, StepByStateAndHeldAttack) {
  const struct {
    const char* name;
    int state;
    float t;
    int holdA, holdB;
    float factor;  // of g_playerSpeed; 0: no step
  } kCases[] = {
      {"walk", PLAYER_WALK, 2.0f, 0, 0, 2.0f},
      {"walk holding A", PLAYER_WALK, 2.0f, 5, 0, 1.0f},
      {"run", PLAYER_RUN, 12.0f, 0, 0, 5.0f},
      {"run holding B", PLAYER_RUN, 12.0f, 0, 30, 3.0f},
      {"in the air", PLAYER_FALL, 24.0f, 0, 0, 2.0f},
      {"in the air just after the jump", PLAYER_FALL, 21.05f, 0, 0, 2.0f},
      {"falling before the air pose", PLAYER_FALL, 21.0f, 0, 0, 0.0f},
      {"landing", PLAYER_FALL, 25.0f, 0, 0, 0.0f},
      {"stand", PLAYER_STAND, 5.0f, 0, 0, 0.0f},
      {"flinch", PLAYER_FLINCH, 7.5f, 0, 0, 0.0f},
      {"cut", PLAYER_SLASH_A1, 71.0f, 0, 0, 0.0f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    g_playerState = c.state;
    // The fall rows share one state and differ only in this time, so it has to be set along with
    // the state.
    g_playerAnimTime = c.t;
    g_holdTicksA = c.holdA;
    g_holdTicksB = c.holdB;
    const D3DVECTOR before = PlayerInRig();
    Steady(INPUT_LEFT);
    const D3DVECTOR after = PlayerInRig();
    // Left faces the rig's +x and the step goes opposite to the facing, hence the minus sign. A
    // factor of 0 demands that the player stays put although a direction is held.
    EXPECT_NEAR(after.x - before.x, -c.factor * g_playerSpeed, 1e-5f);
    EXPECT_EQ(g_playerState, c.state);
  }
}

// Same state and time as the "in the air" row that steps by 2, so the missing direction alone
// keeps the player in place.
TEST_F(MovementTest, FallingWithoutDirectionIsNotMoved) {
  g_playerState = PLAYER_FALL;
  g_playerAnimTime = 24.0f;
  const D3DVECTOR before = PositionIn(g_playerFrame, g_sceneFrame);
  Steady(0);
  EXPECT_TRUE(Near(PositionIn(g_playerFrame, g_sceneFrame), before));
}

TEST_F(MovementTest, DoubleTapStartsRun) {
  const struct {
    const char* name;
    int state;
    // The release tick comes on top of this, so the ticks in the case's name are gap + 1. The
    // limit lies between gap 7 (8 ticks, runs) and gap 8 (9 ticks, does not).
    int gap;  // ticks with no direction between release and the new press
    uint16_t again;
    bool runs;
  } kCases[] = {
      {"from stand, 1 tick", PLAYER_STAND, 0, INPUT_UP, true},
      {"from stand, 8 ticks", PLAYER_STAND, 7, INPUT_UP, true},
      {"from stand, 9 ticks", PLAYER_STAND, 8, INPUT_UP, false},
      {"from walk, another direction", PLAYER_WALK, 3, INPUT_RIGHT, true},
      {"not from a flinch", PLAYER_FLINCH, 1, INPUT_UP, false},
      {"not from a cut", PLAYER_SLASH_B1, 1, INPUT_UP, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Drops a release counted in the case before, which could otherwise serve as the first half of
    // this double tap.
    ResetDoubleTap();
    g_playerState = c.state;
    g_playerAnimTime = 2.0f;
    // The word from the previous case may still be up here, so this need not be a fresh press.
    // That does no harm, as it is the release below that opens the window.
    Hold(INPUT_UP);
    MovePlayerFromInput();
    // Puts the case's state back, so the release and second press are judged from it whatever the
    // first call did.
    g_playerState = c.state;
    Hold(0);  // the release tick
    MovePlayerFromInput();
    for (int i = 0; i < c.gap; ++i) {
      Hold(0);
      MovePlayerFromInput();
    }
    Hold(c.again);
    MovePlayerFromInput();
    EXPECT_EQ(g_playerState, c.runs ? PLAYER_RUN : c.state);
    if (c.runs) {
      // The run begins at its intro, time 10, and the counter returns to its idle value of 100, so
      // the release is used up by this run.
      EXPECT_EQ(g_playerAnimTime, 10.0f);
      EXPECT_EQ(g_doubleTapCounter, 100);
    }
  }
}

TEST_F(MovementTest, FirstPressOfBattleDoesNotRun) {
  // The counter is idle until a release has set it.
  EXPECT_EQ(g_doubleTapCounter, 100);
  // The fixture cleared the input, so this is a true press edge. The state stays at stand because
  // the walk is started by the stand's own handler, not by the movement call.
  Hold(INPUT_DOWN);
  MovePlayerFromInput();
  EXPECT_EQ(g_playerState, PLAYER_STAND);
}

// Mode 1 allows both the button clicks and the choice of demonstration, mode 2 only the clicks,
// mode 0 neither. The choice stops at 0 and 2, and the cursor sounds only when the index really
// changes; left and right together cancel out.
TEST_F(MovementTest, PracticeClicksAndDemoChoice) {
  const struct {
    const char* name;
    int practice;
    int demo;
    uint16_t word;
    int demoAfter;
    int button1, button2, cursor;
  } kCases[] = {
      {"B clicks in practice", 1, 0, INPUT_ATTACK_B, 0, 1, 0, 0},
      {"A clicks in a demonstration", 2, 0, INPUT_ATTACK_A, 0, 0, 1, 0},
      {"both click", 1, 0, INPUT_ATTACK_A | INPUT_ATTACK_B, 0, 1, 1, 0},
      {"no clicks in a game", 0, 0, INPUT_ATTACK_A | INPUT_ATTACK_B, 0, 0, 0, 0},
      {"right", 1, 0, INPUT_ITEM_RIGHT, 1, 0, 0, 1},
      {"left", 1, 2, INPUT_ITEM_LEFT, 1, 0, 0, 1},
      {"left at the first", 1, 0, INPUT_ITEM_LEFT, 0, 0, 0, 0},
      {"right at the last", 1, 2, INPUT_ITEM_RIGHT, 2, 0, 0, 0},
      {"both together", 1, 1, INPUT_ITEM_LEFT | INPUT_ITEM_RIGHT, 1, 0, 0, 0},
      {"not while a demonstration plays", 2, 0, INPUT_ITEM_RIGHT, 0, 0, 0, 0},
      {"not in a game", 0, 0, INPUT_ITEM_RIGHT, 0, 0, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    g_practiceMode = c.practice;
    g_demoIndex = c.demo;
    hooks::ClearSoundLog();
    // Without this the last case's word would count as held: going from the A row to the row with
    // both buttons, A would have no edge and its click would be missing.
    g_input = InputState{};
    Hold(c.word);
    MovePlayerFromInput();
    EXPECT_EQ(g_demoIndex, c.demoAfter);
    EXPECT_EQ(Plays(SOUND_BUTTON1), c.button1);
    EXPECT_EQ(Plays(SOUND_BUTTON2), c.button2);
    EXPECT_EQ(Plays(SOUND_CURSOR), c.cursor);
    // Held on: no new edge, nothing more.
    Hold(c.word);
    MovePlayerFromInput();
    EXPECT_EQ(g_demoIndex, c.demoAfter);
    // The log is not cleared between the two calls and its counts can only grow, so an equal sum
    // means that holding on played nothing more.
    EXPECT_EQ(Plays(SOUND_BUTTON1) + Plays(SOUND_BUTTON2) + Plays(SOUND_CURSOR), c.button1 + c.button2 + c.cursor);
  }
}

// --- Sword afterimages -----------------------------------------------------

class AfterimageTest : public PlayerFixture {
 protected:
  // Builds by hand what the trail code works on: two hand frames that follow the model, and ten
  // copies for each blade.
  void SetUp() override {
    PlayerFixture::SetUp();
    ASSERT_EQ(g_d3drm->CreateFrame(g_playerModelFrame, &g_rightHandFrame), 0);
    ASSERT_EQ(g_d3drm->CreateFrame(g_playerModelFrame, &g_leftHandFrame), 0);
    ASSERT_EQ(g_rightHandFrame->SetPosition(g_playerModelFrame, -0.4f, 1.0f, -0.2f), 0);
    // Turning the right hand away from the model's facing makes a copy that took the model's
    // orientation instead of the hand's show up as wrong.
    ASSERT_EQ(g_rightHandFrame->SetOrientation(g_playerModelFrame, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f), 0);
    ASSERT_EQ(g_leftHandFrame->SetPosition(g_playerModelFrame, 0.4f, 1.1f, -0.3f), 0);
    for (int k = 0; k < 10; ++k) {
      for (bool right : {true, false}) {
        IDirect3DRMFrame*& frame = right ? g_rightTrailFrames[k] : g_leftTrailFrames[k];
        IDirect3DRMMeshBuilder*& mesh = right ? g_rightTrailMeshes[k] : g_leftTrailMeshes[k];
        // The copies hang from the scene, not the player, so a placed one can stay behind when the
        // player moves. Each has its own mesh because the grey is set per copy, by age.
        ASSERT_EQ(g_d3drm->CreateFrame(g_sceneFrame, &frame), 0);
        ASSERT_EQ(frame->SetPosition(g_playerFrame, 0.0f, 100.0f, 0.0f), 0);
        ASSERT_EQ(g_d3drm->CreateMeshBuilder(&mesh), 0);
        ASSERT_EQ(mesh->Load(const_cast<char*>(right ? "X/Ref_sword.x" : "X/Lef_sword.x"), nullptr,
                             D3DRMLOAD_FROMFILE, nullptr, nullptr),
                  0);
        ASSERT_EQ(frame->AddVisual(mesh), 0);
      }
      // These arrays are globals that outlive a test, so flags and ages from an earlier one must
      // be wiped.
      g_rightTrailInUse[k] = g_leftTrailInUse[k] = 0;
      g_rightTrailAges[k] = g_leftTrailAges[k] = 0;
    }
  }
  // Adds the flags up, which is a count as long as they hold just 0 or 1.
  static int InUse(const int* flags) {
    int n = 0;
    for (int k = 0; k < 10; ++k) n += flags[k];
    return n;
  }
  // Opaque colour with equal channels, for g from 0 to 255: 137 gives 0xFF898989.
  static D3DCOLOR Grey(int g) { return 0xFF000000u | (g << 16) | (g << 8) | g; }
};

TEST_F(AfterimageTest, BladesByState) {
  const struct {
    int state;
    bool right, left;
  } kCases[] = {
      {PLAYER_SLASH_A1, true, false},    {PLAYER_SLASH_A3, true, false},    {PLAYER_SLASH_BA2, true, false},
      {PLAYER_SLASH_BA4, true, false},   {PLAYER_CHARGE_A2, true, false},   {PLAYER_SLASH_B1, false, true},
      {PLAYER_SLASH_B4, false, true},    {PLAYER_SLASH_BA3, false, true},   {PLAYER_FINISHER, false, true},
      {PLAYER_CHARGE_B3, false, true},   {PLAYER_TWIN_CUT, true, true},     {PLAYER_CHARGE_AB1, true, true},
      {PLAYER_CHARGE_AB2, true, true},   {PLAYER_CHARGE_AB3, true, true},   {PLAYER_DASH_SLASH_A, false, false},
      {PLAYER_DASH_SLASH_B, false, false}, {PLAYER_CAST_SPELL, false, false}, {PLAYER_USE_ITEM, false, false},
      {PLAYER_STAND, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.state);
    // Only the flags are cleared; the ages carry over, and a copy placed again goes on from its
    // old age. Nine cases here use the right blade and nine the left, so the first copy ends at 9;
    // one more would bring it to 10 and free it within the call.
    for (int k = 0; k < 10; ++k) g_rightTrailInUse[k] = g_leftTrailInUse[k] = 0;
    g_playerState = c.state;
    UpdateSwordAfterimages();
    EXPECT_EQ(InUse(g_rightTrailInUse), c.right ? 1 : 0);
    EXPECT_EQ(InUse(g_leftTrailInUse), c.left ? 1 : 0);
  }
}

TEST_F(AfterimageTest, CopyPlacedAtHandFadesAndIsParked) {
  g_playerState = PLAYER_SLASH_A1;
  UpdateSwordAfterimages();
  ASSERT_EQ(g_rightTrailInUse[0], 1);
  // Placing and ageing happen in the same call, so a new copy already reads 1.
  EXPECT_EQ(g_rightTrailAges[0], 1);
  EXPECT_TRUE(Near(PositionIn(g_rightTrailFrames[0], g_sceneFrame), PositionIn(g_rightHandFrame, g_sceneFrame)));
  D3DVECTOR dir{}, up{};
  g_rightTrailFrames[0]->GetOrientation(g_rightHandFrame, &dir, &up);
  // Forward and up read in the hand's own frame equal its axes, so the copy is turned exactly as
  // the hand is.
  EXPECT_TRUE(Near(dir, {0, 0, 1}));
  EXPECT_TRUE(Near(up, {0, 1, 0}));
  const D3DVECTOR placed = PositionIn(g_rightTrailFrames[0], g_sceneFrame);

  // It stays where it was placed while the hand moves on.
  g_playerState = PLAYER_STAND;
  ASSERT_EQ(g_playerFrame->SetPosition(g_sceneFrame, -2.0f, 0.0f, 4.0f), 0);
  // The grey is 153 - 16 * age: 137 at age 1, 9 at age 9. The index is age - 1.
  const int kGrey[] = {137, 121, 105, 89, 73, 57, 41, 25, 9};
  EXPECT_EQ(MeshColor(g_rightTrailMeshes[0]), Grey(kGrey[0]));
  for (int age = 2; age <= 9; ++age) {
    SCOPED_TRACE(age);
    UpdateSwordAfterimages();
    EXPECT_EQ(g_rightTrailAges[0], age);
    EXPECT_EQ(MeshColor(g_rightTrailMeshes[0]), Grey(kGrey[age - 1]));
    EXPECT_TRUE(Near(PositionIn(g_rightTrailFrames[0], g_sceneFrame), placed));
  }
  // The tenth call brings the age to 10, which frees the copy and clears its age. It is parked at
  // a scene position, not above the player, who now stands at (-2, 0, 4).
  UpdateSwordAfterimages();
  EXPECT_EQ(g_rightTrailInUse[0], 0);
  EXPECT_EQ(g_rightTrailAges[0], 0);
  EXPECT_TRUE(Near(PositionIn(g_rightTrailFrames[0], g_sceneFrame), {0, 100, 0}));
}

TEST_F(AfterimageTest, SteadyTrailUsesTenCopiesInTurn) {
  g_playerState = PLAYER_SLASH_B2;
  for (int call = 1; call <= 25; ++call) {
    UpdateSwordAfterimages();
    SCOPED_TRACE(call);
    // In call 10 the tenth copy is placed while the first reaches age 10 and is freed, leaving 9.
    // From then on every call places one and frees one.
    EXPECT_EQ(InUse(g_leftTrailInUse), call < 10 ? call : 9);
    EXPECT_EQ(InUse(g_rightTrailInUse), 0);
  }
  // Each copy is placed again as soon as it is freed: the ages run 1..9.
  int seen[10] = {};
  // Counts copies by age. The one just freed has age 0 and lands in seen[0], which the loop below
  // leaves out.
  for (int k = 0; k < 10; ++k) seen[g_leftTrailAges[k]]++;
  for (int age = 1; age <= 9; ++age) EXPECT_EQ(seen[age], 1) << age;
}

TEST_F(AfterimageTest, CopyLeftFromLastGameKeepsItsAge) {
  // A game ended with copy 0 at age 6; the next game start marks it free but
  // keeps the age, so placed again it goes on from there.
  g_rightTrailAges[0] = 6;
  g_rightTrailInUse[0] = 0;
  g_playerState = PLAYER_SLASH_A2;
  UpdateSwordAfterimages();
  EXPECT_EQ(g_rightTrailAges[0], 7);
  // Age 7 gives 153 - 16 * 7 = 41: the grey follows the kept age, not the time since this placing.
  EXPECT_EQ(MeshColor(g_rightTrailMeshes[0]), Grey(41));
  // Standing places no new copies, so the three calls below only age this one, through 8 and 9 to
  // 10.
  g_playerState = PLAYER_STAND;
  UpdateSwordAfterimages();
  UpdateSwordAfterimages();
  UpdateSwordAfterimages();  // age 10 after four calls in all
  EXPECT_EQ(g_rightTrailInUse[0], 0);
  EXPECT_TRUE(Near(PositionIn(g_rightTrailFrames[0], g_sceneFrame), {0, 100, 0}));
}

}  // namespace
