// The fixed scene built at start-up: the frame tree, where the player and the
// light stand, the viewport's planes and the two lights.
#include <gtest/gtest.h>

#include <cmath>

#include "media/graphics.h"
#include "main_window_support.h"
#include "media/scene_setup.h"
#include "platform/d3drm.h"
#include "platform/test_hooks.h"
#include "platform/test_hooks_core.h"

namespace {

namespace hooks = platform::hooks;

// Builds the fixed scene on a real main window with graphics started, then reads the result back
// through the retained-mode interfaces. The fixture gives each test a fresh start and releases the
// graphics afterwards, so the tests share nothing but the globals that the build fills in, such as
// g_sceneFrame and g_viewport. The tests of a good build call CreateScene once and look at frames,
// viewport and lights; the failure tests call the separate steps in the order frames, viewport,
// lights, so that a counted fault lands on a known call.
class SceneSetupTest : public ::testing::Test {
 protected:
  // A fatal assertion inside OpenMainWindow only leaves that helper, so it is passed on here;
  // without that StartGraphics would run with no valid g_hwnd.
  void SetUp() override {
    hooks::ResetAll();
    ASSERT_NO_FATAL_FAILURE(game_test::OpenMainWindow());
    ASSERT_EQ(StartGraphics(g_hwnd), 1);
  }
  void TearDown() override {
    ReleaseGraphics();
    hooks::ResetAll();
  }
  // Null stands both for a frame without a parent and for a failed call.
  static IDirect3DRMFrame* ParentOf(IDirect3DRMFrame* frame) {
    IDirect3DRMFrame* parent = nullptr;
    if (frame->GetParent(&parent) != 0) return nullptr;
    if (parent) parent->Release();  // only compared, the tree keeps it alive
    return parent;
  }
};

TEST_F(SceneSetupTest, FramesHangWhereTheBattleExpectsThem) {
  ASSERT_EQ(CreateScene(), 1);
  // The table copies the pointers as they are now, so it has to be filled after CreateScene has
  // set the globals.
  const struct {
    const char* name;
    IDirect3DRMFrame* frame;
    IDirect3DRMFrame* parent;
  } tree[] = {
      {"scene", g_sceneFrame, nullptr},        {"world", g_worldFrame, g_sceneFrame},
      {"player", g_playerFrame, g_worldFrame}, {"map", g_mapFrame, g_worldFrame},
      {"look", g_lookTarget, g_worldFrame},    {"rig", g_cameraRig, g_sceneFrame},
      {"camera", g_cameraFrame, g_cameraRig},  {"light", g_lightFrame, g_cameraFrame},
  };
  for (const auto& node : tree) {
    SCOPED_TRACE(node.name);
    ASSERT_NE(node.frame, nullptr);
    EXPECT_EQ(ParentOf(node.frame), node.parent);
  }
  EXPECT_EQ(g_sceneFrame->GetSceneBackground(), 0xFF000000u);
}

TEST_F(SceneSetupTest, PlayerAtTheOriginFacingZAndLightFacingFromTheViewer) {
  ASSERT_EQ(CreateScene(), 1);
  D3DVECTOR position{};
  ASSERT_EQ(g_playerFrame->GetPosition(g_sceneFrame, &position), 0);
  EXPECT_FLOAT_EQ(position.x, 0.0f);
  EXPECT_FLOAT_EQ(position.y, 0.0f);
  EXPECT_FLOAT_EQ(position.z, 0.0f);
  D3DVECTOR dir{};
  D3DVECTOR up{};
  ASSERT_EQ(g_playerFrame->GetOrientation(g_sceneFrame, &dir, &up), 0);
  // For a unit vector a z of 1 leaves nothing for x and y, so one component settles each
  // direction.
  EXPECT_NEAR(dir.z, 1.0f, 1e-5f);
  EXPECT_NEAR(up.y, 1.0f, 1e-5f);

  // The light rides with the camera: wherever the rig turns and moves, it
  // keeps its direction in the camera's axes.
  g_cameraRig->SetPosition(g_sceneFrame, 8.0f, 3.0f, -5.0f);
  g_cameraRig->SetOrientation(g_sceneFrame, 1.0f, -0.5f, 0.0f, 0.0f, 1.0f, 0.0f);
  ASSERT_EQ(g_lightFrame->GetOrientation(g_cameraFrame, &dir, &up), 0);
  // The direction (0.2, 0, 0.8) has length 0.8246, so the normalised light direction is about
  // (0.243, 0, 0.970).
  const float length = std::sqrt(0.2f * 0.2f + 0.8f * 0.8f);
  EXPECT_NEAR(dir.x, 0.2f / length, 1e-4f);
  EXPECT_NEAR(dir.y, 0.0f, 1e-4f);
  EXPECT_NEAR(dir.z, 0.8f / length, 1e-4f);
  ASSERT_EQ(g_lightFrame->GetPosition(g_cameraFrame, &position), 0);
  EXPECT_NEAR(position.x, 0.0f, 1e-4f);
  EXPECT_NEAR(position.z, 0.0f, 1e-4f);
}

TEST_F(SceneSetupTest, ViewportPlanesLightsAndRenderSettings) {
  ASSERT_EQ(CreateScene(), 1);
  ASSERT_NE(g_viewport, nullptr);
  EXPECT_FLOAT_EQ(g_viewport->GetFront(), 1.0f);
  EXPECT_FLOAT_EQ(g_viewport->GetBack(), 30.0f);
  EXPECT_EQ(g_rmDevice->GetQuality(), 137u);
  EXPECT_EQ(g_rmDevice->GetRenderMode(), 3u);

  ASSERT_NE(g_ambientLight, nullptr);
  ASSERT_NE(g_directionalLight, nullptr);
  EXPECT_EQ(g_ambientLight->GetType(), D3DRMLIGHT_AMBIENT);
  EXPECT_EQ(g_directionalLight->GetType(), D3DRMLIGHT_DIRECTIONAL);
  // 0.3 and 0.6 of full intensity in each channel.
  const D3DCOLOR ambient = g_ambientLight->GetColor();
  const D3DCOLOR directional = g_directionalLight->GetColor();
  for (int shift : {0, 8, 16}) {
    // 0.3 of 255 is 76.5, so both 76 and 77 must pass; 0.6 of 255 is 153. The shifts pick blue,
    // green and red and leave alpha out.
    EXPECT_NEAR(static_cast<int>((ambient >> shift) & 0xFF), 77, 1);
    EXPECT_NEAR(static_cast<int>((directional >> shift) & 0xFF), 153, 1);
  }
}

TEST_F(SceneSetupTest, AFailedFrameStopsTheBuildAtOnce) {
  // The third frame is the player's, which is placed after the tree is built:
  // its failure must stop before anything touches it.
  hooks::ResetFaults();
  hooks::FailCall("CreateFrame", 3);
  hooks::ClearMessageBoxes();
  EXPECT_EQ(CreateSceneFrames(), 0);
  // A count of three shows that no further frame was asked for after the failed one.
  EXPECT_EQ(hooks::CallCount("CreateFrame"), 3);
  EXPECT_EQ(g_playerFrame, nullptr);
  EXPECT_EQ(g_mapFrame, nullptr);
  EXPECT_TRUE(hooks::MessageBoxes().empty());
}

TEST_F(SceneSetupTest, AFailedLightIsNeverAdded) {
  ASSERT_EQ(CreateSceneFrames(), 1);
  ASSERT_EQ(CreateSceneViewport(), 1);
  // The first light, the ambient one, is made normally; the second call is the directional
  // light's.
  hooks::FailCall("CreateLightRGB", 2);
  EXPECT_EQ(CreateSceneLights(), 0);
  EXPECT_NE(g_ambientLight, nullptr);
  EXPECT_EQ(g_directionalLight, nullptr);
}

}  // namespace
