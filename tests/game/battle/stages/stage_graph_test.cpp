// The stage graph on a started game: the next stage by the side crossed, the
// re-entry at the opposite edge, the exits and their arrows, the reset of a
// stage's actors, and stage changes after a failed mesh load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/stages/items.h"
#include "battle/stages/stage_graph.h"
#include "battle/stages/stage_meshes.h"
#include "game/battle/battle_world.h"
#include "platform/test_hooks.h"
#include "shared/battle_state.h"
#include "shared/effects.h"
#include "shared/enemies.h"
#include "shared/player.h"
#include "shared/graphics_slots.h"
#include "shared/stages.h"
#include "stage_models.h"  // the content generator's walls

namespace {

using battle_test::StartedGame;
namespace hooks = platform::hooks;

// Runs the stage-change calls on a started game and checks the globals and frame positions they
// leave behind. Most tests first set g_stageIndex and place the player, because EnterNextStage
// picks the next stage and the entry point from those two and from g_practiceMode. The facing is
// read back from the model's frame in scene axes, and positions come from the frames and, after a
// change, the player's character row too. Letting go of actors is proved by reference counts, and
// failed loads are injected through the platform hooks. The last test needs no game: it looks up
// the stage file tables in generated content.
D3DVECTOR ModelFront() {
  D3DVECTOR dir{}, up{};
  EXPECT_EQ(g_playerModelFrame->GetOrientation(g_sceneFrame, &dir, &up), 0);
  return dir;
}

// The stage, position and practice mode are the input; next, at and front are the expected result.
// A next equal to stage means that the same stage is entered again.
struct ChangeCase {
  const char* name;
  int stage;
  float x, z;    // where the player stood at the end of the fade-out
  int practice;
  int next;
  D3DVECTOR at;     // where the player enters
  D3DVECTOR front;  // the model's facing (its +z in scene axes)
};

constexpr float kFar = 16.5f;
constexpr float kLeft = -0.5f;
constexpr float kRight = 16.5f;

TEST_F(StartedGame, StageChangeFollowsTheSideCrossed) {
  std::vector<ChangeCase> cases;
  // Every row of the graph, crossed on its own side ("any" across the far edge).
  for (const StageExit& row : STAGE_EXITS) {
    // A row puts only one coordinate outside the 0 to 16 square, so the side crossed is never in
    // doubt: a left exit gives (-0.5, 8), a far one (8, 16.5).
    const float x = row.side == EXIT_LEFT ? kLeft : row.side == EXIT_RIGHT ? kRight : 8.0f;
    const float z = row.side == EXIT_ANY || row.side == EXIT_FAR ? kFar : 8.0f;
    D3DVECTOR at{x, 0.0f, z};
    D3DVECTOR front{0.0f, 0.0f, -1.0f};
    // The crossed coordinate moves by 15.5, which lands the player one unit inside the opposite
    // edge: 16.5 becomes 1.0 and -0.5 becomes 15.0. The other coordinate is kept.
    if (z > 16.0f) at.z -= 15.5f;
    if (x < 0.0f) at.x += 15.5f, front = {1.0f, 0.0f, 0.0f};
    if (x > 16.0f) at.x -= 15.5f, front = {-1.0f, 0.0f, 0.0f};
    if (row.next == 21) at.y = 0.5f;
    // Stage 22 is entered at one fixed point whichever side was crossed, so this must come after
    // the shifts it overwrites.
    if (row.next == 22) at = {8.0f, 0.0f, 4.0f}, front = {0.0f, 0.0f, -1.0f};
    cases.push_back({"row", row.stage, x, z, 0, row.next, at, front});
  }
  // Changes that the rows above do not produce. At the corner both coordinates shift to 1.0, but x
  // decides the facing. The overshoot survives the shift, so 16.02 becomes 0.52. Both nonzero
  // practice modes lead to stage 24 and its fixed entry point, whatever the stage and side.
  const ChangeCase more[] = {
      {"stage 2 across its right edge: again", 2, kRight, 8.0f, 0, 2, {1.0f, 0.0f, 8.0f}, {-1, 0, 0}},
      {"stage 2 across its near edge: again", 2, 8.0f, -0.5f, 0, 2, {8.0f, 0.0f, 15.0f}, {0, 0, 1}},
      {"stage 10 at its far right corner", 10, 16.5f, 16.5f, 0, 14, {1.0f, 0.0f, 1.0f}, {-1, 0, 0}},
      {"crossing at 16.02", 0, 3.0f, 16.02f, 0, 1, {3.0f, 0.0f, 0.52f}, {0, 0, -1}},
      {"practice stage has no exit", 24, 8.0f, kFar, 0, 24, {8.0f, 0.0f, 4.0f}, {0, 0, -1}},
      {"practice from stage 0", 0, 8.0f, kFar, 1, 24, {8.0f, 0.0f, 4.0f}, {0, 0, -1}},
      {"demonstration from stage 5", 5, kLeft, 8.0f, 2, 24, {8.0f, 0.0f, 4.0f}, {0, 0, -1}},
  };
  cases.insert(cases.end(), std::begin(more), std::end(more));

  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.stage) + " -> " + std::to_string(c.next));
    g_stageIndex = c.stage;
    g_practiceMode = c.practice;
    // Starts from the value OpenStageExits leaves. The change must bring it back to 0, because at
    // 2 the red ground faces count as open ground and the new stage's walls would not hold.
    g_stageClear = 2;
    ASSERT_NO_FATAL_FAILURE(PutPlayer(c.x, 0.0f, c.z));
    // Moves the clock on before the change, so that a g_tickClock still holding an earlier time
    // fails the last check of this loop.
    hooks::SetClock(hooks::Clock() + 5000);
    EXPECT_EQ(EnterNextStage(), 1);
    EXPECT_EQ(g_stageIndex, c.next);
    EXPECT_EQ(g_stageClear, 0);
    EXPECT_VECTOR_NEAR(PositionOf(g_playerFrame, g_sceneFrame), c.at.x, c.at.y, c.at.z);
    EXPECT_VECTOR_NEAR(g_characterRows[0].position, c.at.x, c.at.y, c.at.z);
    // The previous position has to move along with the frame: the body physics puts a refused step
    // back to it, which would otherwise be a spot from the stage just left.
    EXPECT_VECTOR_NEAR(g_characterRows[0].prevPosition, c.at.x, c.at.y, c.at.z);
    EXPECT_VECTOR_NEAR(ModelFront(), c.front.x, c.front.y, c.front.z);
    EXPECT_GE(g_tickClock, static_cast<double>(hooks::Clock()) - 1.0);  // the clock restarts after loading
  }
  // A failed load shows a box, so an empty list after the loop means that none of these changes
  // had one.
  EXPECT_TRUE(hooks::MessageBoxes().empty());
}

// However a stage is entered, the camera settles behind the player, 6 off
// and 2 above the point it looks at, on the floor within the stage's walls:
// it does not hang outside the walls, nor stay up where it was put.
TEST_F(StartedGame, EveryEntrySettlesTheCameraBehindThePlayerWithinTheWalls) {
  auto expectSettled = [](const std::string& what) {
    SCOPED_TRACE(what + ", entering stage " + std::to_string(g_stageIndex));
    const D3DVECTOR rig = PositionOf(g_cameraRig, g_sceneFrame);
    const D3DVECTOR off = PositionOf(g_cameraRig, g_lookTarget);
    EXPECT_TRUE(contentgen::InsideWalls(contentgen::CameraAlcoves(g_stageIndex), rig.x, rig.z))
        << "camera at " << rig.x << "," << rig.z;
    EXPECT_NEAR(std::hypot(off.x, off.z), 6.0f, 0.01f);
    EXPECT_NEAR(off.y, 2.0f, 0.02f);
  };
  expectSettled("the game's start");
  // Every stage left across each exit it opens, at both sides of the lane.
  for (int stage = 0; stage < STAGE_COUNT; ++stage) {
    const StageArrows& open = STAGE_ARROWS[stage];
    for (int side : {EXIT_FAR, EXIT_LEFT, EXIT_RIGHT}) {
      if (!(side == EXIT_FAR ? open.up : side == EXIT_LEFT ? open.left : open.right)) continue;
      for (float k : {5.05f, 10.95f}) {
        g_stageIndex = stage;
        g_practiceMode = 0;
        g_stageClear = 2;
        const float x = side == EXIT_LEFT ? kLeft : side == EXIT_RIGHT ? kRight : k;
        const float z = side == EXIT_FAR ? kFar : k;
        // At the height of the lane, which carries the edge's ground on.
        const int terrain = stage == 23 ? 14 : stage;
        const float y = contentgen::TerrainHeight(terrain, std::clamp(x, 0.0f, 16.0f), std::clamp(z, 0.0f, 16.0f));
        ASSERT_NO_FATAL_FAILURE(PutPlayer(x, y, z));
        EXPECT_EQ(EnterNextStage(), 1);
        expectSettled("from stage " + std::to_string(stage) + " at " + std::to_string(x) + "," + std::to_string(z));
      }
    }
  }
  g_practiceMode = 1;
  EXPECT_EQ(EnterNextStage(), 1);
  expectSettled("practice");
}

TEST_F(StartedGame, ExitsShowTheStagesArrows) {
  struct ArrowCase {
    int stage;
    bool up, left, right;
  };
  const ArrowCase cases[] = {
      {0, true, false, false},  {2, true, true, false},  {10, true, false, true},
      {4, false, true, false},  {11, false, false, true}, {22, false, false, false},
  };
  for (const ArrowCase& c : cases) {
    SCOPED_TRACE(c.stage);
    // Cases share the arrow frames. The up arrow is shown for stage 0 and must be parked again for
    // stage 4, so this reset and OpenStageExits together have to undo the earlier case.
    ResetStageActors();
    g_stageIndex = c.stage;
    g_stageClear = 1;
    OpenStageExits();
    EXPECT_EQ(g_stageClear, 2);
    // Same order as g_exitArrowFrames: up, left, right. A shown arrow hangs 1 above the player's
    // frame and a hidden one is parked at 100, so stage 10 gives 1, 100, 1.
    const bool shown[3] = {c.up, c.left, c.right};
    for (int k = 0; k < 3; ++k)
      EXPECT_VECTOR_NEAR(PositionOf(g_exitArrowFrames[k], g_playerFrame), 0.0f, shown[k] ? 1.0f : 100.0f, 0.0f);
  }
}

TEST_F(StartedGame, LeavingTheSquareStartsTheFadeOut) {
  struct EdgeCase {
    float x, z;
    int fade;
  };
  // The edges themselves still belong to the square: 0 and 16 start nothing, while 0.01 beyond any
  // of the four sides does.
  const EdgeCase cases[] = {
      {8.0f, 8.0f, 0},   {16.0f, 16.0f, 0}, {0.0f, 0.0f, 0},  {8.0f, 16.01f, 2},
      {8.0f, -0.01f, 2}, {16.01f, 8.0f, 2}, {-0.01f, 8.0f, 2},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.z));
    // Without this, the 2 left by one outside case would let the next one pass even if nothing
    // happened.
    g_fadeState = 0;
    ASSERT_NO_FATAL_FAILURE(PutPlayer(c.x, 0.0f, c.z));
    // The return value is 1 inside and outside the square, so only g_fadeState tells the cases
    // apart.
    EXPECT_EQ(CheckStageExit(), 1);
    EXPECT_EQ(g_fadeState, c.fade);
  }
}

// A spawn and a treasure that failed half-way leave empty slots beside
// filled ones: each object is let go once, and the empty ones are skipped.
TEST_F(StartedGame, ResetLetsGoOfHalfBuiltActorsOnce) {
  EnemySlot& enemy = g_enemySlots[1];
  ASSERT_EQ(g_d3drm->CreateFrame(g_worldFrame, &enemy.frame), 0);
  ASSERT_EQ(g_d3drm->CreateFrame(enemy.frame, &enemy.attackPoints[0]), 0);
  // The extra references keep both objects alive through the reset. A final Release that returns 0
  // then shows that the slot and the parent frame each gave up their own reference.
  enemy.frame->AddRef();
  enemy.attackPoints[0]->AddRef();
  // Plain copies of the pointers, since the reset clears the slot that held them.
  IDirect3DRMFrame2* const frame = enemy.frame;
  IDirect3DRMFrame2* const point = enemy.attackPoints[0];
  enemy.active = 1;
  enemy.state = ENEMY_ATTACK2;
  enemy.hitLock = 1;
  TreasureSlot& treasure = g_treasureSlots[0];
  ASSERT_EQ(g_d3drm->CreateFrame(g_worldFrame, &treasure.frame), 0);  // no mesh yet
  treasure.frame->AddRef();
  IDirect3DRMFrame2* const treasureFrame = treasure.frame;
  treasure.active = 1;
  treasure.kind = ITEM_BOOK;
  // Row 0 is the player and row 1 + slot is an enemy, so row 2 belongs to the enemy in slot 1.
  g_characterRows[2].position = {3.0f, 1.0f, 4.0f};
  g_characterRows[2].radius = 0.9f;
  g_playerState = PLAYER_SLASH_B2;
  g_commandQueue[3] = COMMAND_A;
  g_chargeCommand = CHARGE_AB2;
  g_playerGuardTicks = 20;
  g_comboHits = 4;
  g_effects[FX_FIRE].state = FX_STATE_START;

  EXPECT_EQ(ResetStageActors(), 1);
  EXPECT_EQ(ResetStageActors(), 1);  // nothing is let go twice

  // The point goes first, while its parent is still alive on the test's reference: 0 here means it
  // was also detached from that parent, not just dropped by the slot.
  EXPECT_EQ(point->Release(), 0u);
  EXPECT_EQ(frame->Release(), 0u);
  // Out of the world too: nothing else holds the treasure's frame.
  EXPECT_EQ(treasureFrame->Release(), 0u);
  for (const EnemySlot& e : g_enemySlots) {
    EXPECT_EQ(e.frame, nullptr);
    EXPECT_EQ(e.active, 0);
    EXPECT_EQ(e.state, ENEMY_STAND);
    EXPECT_EQ(e.hitLock, 0);
    EXPECT_FLOAT_EQ(e.animTime, 5.0f);
  }
  EXPECT_EQ(treasure.frame, nullptr);
  EXPECT_EQ(treasure.active + treasure.kind, 0);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_VECTOR_NEAR(g_characterRows[r].position, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(g_characterRows[r].radius, 0.5f);
  }
  // Every effect is told to stop, including those that were not running; only the fire was started
  // above.
  for (const EffectRecord& record : g_effects) EXPECT_EQ(record.state, FX_STATE_STOP);
  EXPECT_EQ(g_playerState, PLAYER_STAND);
  EXPECT_EQ(g_commandQueue[3], COMMAND_NONE);
  EXPECT_EQ(g_chargeCommand, CHARGE_NONE);
  EXPECT_EQ(g_playerGuardTicks + g_comboHits, 0);
}

TEST_F(StartedGame, FogOnlyInTheFirstTenStagesAtFullDetailWithLinearTextures) {
  struct FogCase {
    int detail, nearest, nextStage;
    int fog;
  };
  // The first case meets all three conditions and each of the others breaks exactly one: the
  // stage, the detail, then the texture filter.
  const FogCase cases[] = {
      {2, 0, 1, FX_STATE_START}, {2, 0, 13, FX_STATE_STOP}, {1, 0, 1, FX_STATE_STOP}, {2, 1, 1, FX_STATE_STOP},
  };
  for (const FogCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.detail) + " " + std::to_string(c.nearest) + " " + std::to_string(c.nextStage));
    g_effectDetail = c.detail;
    g_nearestTextures = c.nearest;
    // The stage is reached by a real change, which relies on the far edge leading from 0 to 1 and
    // from 12 to 13; the index check below confirms it.
    g_stageIndex = c.nextStage - 1;
    ASSERT_NO_FATAL_FAILURE(PutPlayer(8.0f, 0.0f, kFar));
    EnterNextStage();
    EXPECT_EQ(g_stageIndex, c.nextStage);
    EXPECT_EQ(g_effects[FX_FOG].state, c.fog);
    EXPECT_EQ(g_rmDevice->GetTextureQuality(), c.nearest ? D3DRMTEXTURE_NEAREST : D3DRMTEXTURE_LINEAR);
  }
}

// A failed map load shows its box and the change goes on; the next change
// loads normally, though the failed mesh was never attached.
TEST_F(StartedGame, StageChangeAfterAFailedMeshLoadLoadsNormally) {
  // A stage has four files (map, minimap, ground and camera ground), so each round fails a
  // different one of the four loads.
  for (int nth = 1; nth <= 4; ++nth) {
    SCOPED_TRACE(nth);
    hooks::ClearMessageBoxes();
    g_stageIndex = 0;
    ASSERT_NO_FATAL_FAILURE(PutPlayer(8.0f, 0.0f, kFar));
    hooks::FailCall("Load", nth);
    EnterNextStage();
    EXPECT_EQ(g_stageIndex, 1);
    ASSERT_EQ(hooks::MessageBoxes().size(), 1u);
    EXPECT_EQ(hooks::MessageBoxes()[0].text, "マップ切り替えの失敗");
    EXPECT_EQ(hooks::MessageBoxes()[0].caption, "");
    EXPECT_EQ(hooks::MessageBoxes()[0].flags, static_cast<unsigned>(MB_TOPMOST));

    hooks::ClearMessageBoxes();
    ASSERT_NO_FATAL_FAILURE(PutPlayer(8.0f, 0.0f, kFar));
    // This change has to clear away the meshes of the broken one, including the slot whose load
    // failed, before it loads stage 2.
    EnterNextStage();
    EXPECT_EQ(g_stageIndex, 2);
    EXPECT_TRUE(hooks::MessageBoxes().empty());
    EXPECT_EQ(LoadStageMeshes(), 1);
  }
}

TEST_F(StartedGame, MinimapRidesBeforeTheCameraOrIsParkedInPractice) {
  IDirect3DRMFrame* const minimap = g_minimapFrame;
  ASSERT_NE(minimap, nullptr);
  // As an ending leaves them: both parked high.
  g_mapFrame->SetPosition(g_sceneFrame, 0.0f, 100.0f, 0.0f);
  // Starting from the parked height shows that loading itself brings the map back to the origin
  // and the minimap to the camera.
  g_minimapFrame->SetPosition(g_sceneFrame, 0.0f, 100.0f, 0.0f);
  for (int practice : {0, 1, 2}) {
    SCOPED_TRACE(practice);
    g_practiceMode = practice;
    ASSERT_EQ(LoadStageMeshes(), 1);
    EXPECT_EQ(g_minimapFrame, minimap);  // made once per run
    EXPECT_VECTOR_NEAR(PositionOf(g_mapFrame, g_sceneFrame), 0.0f, 0.0f, 0.0f);
    if (practice == 0)
      EXPECT_VECTOR_NEAR(PositionOf(g_minimapFrame, g_cameraFrame), 0.35f, -0.3f, 1.3f);
    else
      EXPECT_VECTOR_NEAR(PositionOf(g_minimapFrame, g_playerFrame), 0.0f, 100.0f, 0.0f);
  }
}

TEST(StageMeshFiles, EveryStageNamesFilesOfTheContent) {
  contentgen::ContentTree tree;
  ASSERT_TRUE(contentgen::BuildContent(tree));
  for (int s = 0; s < STAGE_COUNT; ++s) {
    SCOPED_TRACE(s);
    // The lookup is by exact path, so a table entry that differs from the content in spelling or
    // case fails here.
    for (const char* file : {STAGE_MAP_FILES[s], STAGE_MINIMAP_FILES[s], STAGE_GROUND_FILES[s],
                             STAGE_CAMERA_GROUND_FILES[s]})
      EXPECT_EQ(tree.count(file), 1u) << file;
  }
  // Stage 23 is stage 14 with another walkable ground.
  EXPECT_STREQ(STAGE_GROUND_FILES[14], "X/map/J14_1.X");
  EXPECT_STREQ(STAGE_GROUND_FILES[23], "X/map/J14_2.X");
  EXPECT_STREQ(STAGE_MAP_FILES[23], STAGE_MAP_FILES[14]);
  EXPECT_STREQ(STAGE_MAP_FILES[24], "X/map/Map24.X");
  EXPECT_STREQ(STAGE_MINIMAP_FILES[24], "X/map/M22.X");
}

}  // namespace
