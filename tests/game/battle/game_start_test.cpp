// Starting a game: the player's objects and values, the play clock, the
// background loops and the first stage; a second game of the run; the loads
// that fail the start.
#include <gtest/gtest.h>

#include <string>

#include "battle/game_start.h"
#include "battle/stages/items.h"
#include "game/battle/battle_world.h"
#include "media/frame_names.h"
#include "platform/test_hooks.h"
#include "shared/battle_state.h"
#include "shared/player.h"
#include "shared/stages.h"

namespace {

using battle_test::BattleWorld;
using battle_test::StartedGame;
namespace hooks = platform::hooks;

std::string NameOf(IDirect3DRMFrame* frame) {
  char name[64] = {};
  DWORD size = sizeof(name);
  EXPECT_EQ(frame->GetName(&size, name), 0);
  return name;
}

void ExpectFreshPlayerValues() {
  EXPECT_EQ(g_playerHp, 100);
  EXPECT_EQ(g_playerMaxHp, 100);
  EXPECT_EQ(g_playerAttack, 10);
  EXPECT_EQ(g_playerDefence, 7);
  EXPECT_FLOAT_EQ(g_playerSpeed, 0.02f);
  EXPECT_EQ(g_spellKind, SPELL_FIRE);
  EXPECT_EQ(g_spellStock, 1);
  EXPECT_EQ(g_playerState, PLAYER_STAND);
  EXPECT_FLOAT_EQ(g_playerAnimTime, 5.0f);
  for (int slot : g_itemSlots) EXPECT_EQ(slot, ITEM_NONE);
  EXPECT_EQ(g_itemCursor, 0);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(g_rightTrailInUse[k] + g_leftTrailInUse[k], 0);
}

TEST_F(StartedGame, PlayerStandsReadyInTheFirstStage) {
  EXPECT_EQ(g_playerLoaded, 1);
  EXPECT_EQ(g_stageIndex, 0);  // 22 -> 0
  EXPECT_EQ(g_stageClear, 0);
  EXPECT_EQ(g_fadeState, 1);
  ExpectFreshPlayerValues();
  EXPECT_VECTOR_NEAR(PositionOf(g_playerFrame, g_sceneFrame), 8.0f, 0.0f, 8.0f);
  // The model's front (its -z) looks along the scene's +z.
  D3DVECTOR dir{}, up{};
  ASSERT_EQ(g_playerModelFrame->GetOrientation(g_sceneFrame, &dir, &up), 0);
  EXPECT_VECTOR_NEAR(dir, 0.0f, 0.0f, -1.0f);
  EXPECT_VECTOR_NEAR(PositionOf(g_playerModelFrame, g_playerFrame), 0.0f, 0.0f, 0.0f);

  // The hands are the frames of the names the first naming pass gives.
  EXPECT_EQ(NameOf(g_rightHandFrame), "AnimationFrame 4");
  EXPECT_EQ(NameOf(g_leftHandFrame), "AnimationFrame 1");
  EXPECT_VECTOR_NEAR(PositionOf(g_rightSwordTip, g_rightHandFrame), -0.3f, 0.3f, -0.6f);
  EXPECT_VECTOR_NEAR(PositionOf(g_leftSwordTip, g_leftHandFrame), 0.3f, 0.3f, -0.8f);

  // Everything not yet shown waits 100 above the player, out of view; the
  // arrows ride along with the player.
  for (int k = 0; k < 10; ++k) {
    EXPECT_NEAR(PositionOf(g_rightTrailFrames[k], g_playerFrame).y, 100.0f, 1e-4f);
    EXPECT_NEAR(PositionOf(g_leftTrailFrames[k], g_playerFrame).y, 100.0f, 1e-4f);
  }
  for (IDirect3DRMFrame* arrow : g_exitArrowFrames) EXPECT_VECTOR_NEAR(PositionOf(arrow, g_playerFrame), 0.0f, 100.0f, 0.0f);
  EXPECT_NEAR(PositionOf(g_twoPlayerMarkerFrame, g_playerFrame).y, 100.0f, 1e-4f);
}

TEST_F(BattleWorld, StartStampsThePlayClockOnceAndStartsTheLoops) {
  hooks::SetClock(5000);
  hooks::SetClockStepPerRead(7);  // every read sees a later time
  ASSERT_EQ(StartGame(), 1);
  EXPECT_EQ(g_playStartTime, g_playNowTime);
  EXPECT_EQ(Sounds(hooks::SoundAction::Play), (std::vector<int>{SOUND_SPULSS, SOUND_BACK}));
  // The stage change stamps the tick clock after its loading.
  EXPECT_GT(g_tickClock, static_cast<double>(g_playStartTime));
}

TEST_F(StartedGame, SecondGameResetsValuesWithoutLoadingThePlayerAgain) {
  IDirect3DRMFrame* const model = g_playerModelFrame;
  g_playerHp = 3;
  g_spellStock = 4;
  g_itemSlots[2] = ITEM_MEDI;
  g_itemCursor = 2;
  g_rightTrailInUse[5] = 1;
  PutPlayer(2.0f, 1.0f, 15.0f);
  g_stageIndex = 13;
  hooks::ResetFaults();  // call counts from here
  ASSERT_EQ(StartGame(), 1);
  EXPECT_EQ(hooks::CallCount("Load"), 8);  // the first stage's four meshes, twice, and no player file
  EXPECT_EQ(g_playerModelFrame, model);
  EXPECT_EQ(g_stageIndex, 0);
  ExpectFreshPlayerValues();
  EXPECT_VECTOR_NEAR(PositionOf(g_playerFrame, g_sceneFrame), 8.0f, 0.0f, 8.0f);
}

struct StartFailureCase {
  const char* name;
  const char* operation;  // fails at its nth call
  int nth;
};

TEST_F(BattleWorld, EveryFailedLoadFailsTheStart) {
  const StartFailureCase cases[] = {
      {"model frame", "CreateFrame", 1},
      {"animation set", "CreateAnimationSet", 1},
      {"player model", "Load", 1},
      {"right sword tip", "CreateFrame", 2},
      {"first afterimage", "Load", 2},
      {"last left afterimage", "Load", 21},
      {"right arrow", "Load", 24},
      {"2P marker", "Load", 25},
      {"marker mesh", "CreateMeshBuilder", 24},
      {"first stage map", "Load", 26},
      {"first stage camera ground", "Load", 29},
  };
  for (const StartFailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(TearDown());
    ASSERT_NO_FATAL_FAILURE(SetUp());
    hooks::FailCall(c.operation, c.nth);
    EXPECT_EQ(StartGame(), 0);
    EXPECT_EQ(g_playerLoaded, std::string(c.operation) == "Load" && c.nth > 25 ? 1 : 0);
    EXPECT_TRUE(hooks::MessageBoxes().empty());
  }
}

// Hands are looked up by name: a model whose frames carry other numbers, or a
// name held by something that is not a frame, fails the load instead of
// handing on a wrong object.
TEST_F(BattleWorld, HandsThatAreNotFramesOfTheModelFailTheLoad) {
  g_animFrameCounter = 100;  // the model's frames get other numbers
  EXPECT_EQ(LoadPlayer(), 0);
  EXPECT_EQ(g_rightHandFrame, nullptr);
  EXPECT_EQ(g_playerLoaded, 0);

  ASSERT_NO_FATAL_FAILURE(TearDown());
  ASSERT_NO_FATAL_FAILURE(SetUp());
  g_animFrameCounter = 100;
  IDirect3DRMMeshBuilder* impostor = nullptr;
  ASSERT_EQ(g_d3drm->CreateMeshBuilder(&impostor), 0);
  ASSERT_EQ(impostor->SetName("AnimationFrame 4"), 0);
  EXPECT_EQ(LoadPlayer(), 0);
  EXPECT_EQ(g_rightHandFrame, nullptr);
  EXPECT_EQ(impostor->Release(), 0u);  // no reference of it was kept
}

// Children first, depth first, every frame named once with the next number.
TEST_F(BattleWorld, FramesAreNumberedChildrenBeforeParents) {
  IDirect3DRMFrame *root = nullptr, *a = nullptr, *a1 = nullptr, *b = nullptr;
  ASSERT_EQ(g_d3drm->CreateFrame(g_sceneFrame, &root), 0);
  ASSERT_EQ(g_d3drm->CreateFrame(root, &a), 0);
  ASSERT_EQ(g_d3drm->CreateFrame(a, &a1), 0);
  ASSERT_EQ(g_d3drm->CreateFrame(root, &b), 0);
  g_animFrameCounter = 7;
  NameFramesRecursively(static_cast<IDirect3DRMFrame2*>(root));
  EXPECT_EQ(NameOf(a1), "AnimationFrame 7");
  EXPECT_EQ(NameOf(a), "AnimationFrame 8");
  EXPECT_EQ(NameOf(b), "AnimationFrame 9");
  EXPECT_EQ(NameOf(root), "AnimationFrame 10");
  EXPECT_EQ(g_animFrameCounter, 11);
  g_sceneFrame->DeleteChild(root);
  for (IDirect3DRMFrame* f : {b, a1, a, root}) f->Release();
}

}  // namespace
