// The camera rig: settling at its distance and height band, the jolt of a
// blow, the sideways swing with the background scroll and its wrap, the floor
// of the camera ground and its fallbacks, and a camera that looks straight down.
#include "battle/world/camera.h"

#include <cmath>

#include "shared/battle_images.h"
#include "shared/battle_state.h"
#include "shared/input_state.h"
#include "world_test_support.h"

namespace {

using world_test::GroundQuad;

constexpr RECT kUntouched{7, 7, 7, 7};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class CameraTest : public world_test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    g_playerSpeed = 0.02f;
    g_cameraDistance = 6.0f;
    g_hitImpact = 0;
    g_fadeState = 0;
    g_input = InputState{};
    g_backgroundScroll = 100;
    g_cameraGroundY = -50.0f;
    for (RECT& rect : g_battleImages[BATTLE_IMAGE_BACKGROUND].rects) rect = kUntouched;
    g_cameraGroundMesh = Ground({{-100.0f, -100.0f, 100.0f, 100.0f, 0.0f, 0.0f, false}});
    g_playerFrame->SetPosition(g_sceneFrame, 3.0f, 0.0f, -2.0f);
  }
  void TearDown() override {
    g_cameraGroundMesh = nullptr;
    g_input = InputState{};
    g_backgroundScroll = 0;
    WorldFixture::TearDown();
  }

  // The rig `behind` the look target along -z, `above` it, the camera looking along +z.
  void PlaceRig(float behind, float above) {
    const D3DVECTOR player = PositionOf(g_playerFrame, g_sceneFrame);
    g_cameraRig->SetPosition(g_sceneFrame, player.x, player.y + 1.2f + above, player.z - behind);
    g_cameraRig->SetOrientation(g_sceneFrame, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    g_cameraFrame->SetOrientation(g_cameraRig, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  }
  static D3DVECTOR FromTarget() { return PositionOf(g_cameraRig, g_lookTarget); }
  static float Horizontal(const D3DVECTOR& r) { return std::sqrt(r.x * r.x + r.z * r.z); }
};

TEST_F(CameraTest, TheRigSettlesAtItsDistanceAndHeightBehindTheLookTarget) {
  PlaceRig(3.0f, 0.8f);
  UpdateCamera();
  const D3DVECTOR target = PositionOf(g_lookTarget, g_sceneFrame);
  EXPECT_NEAR(target.x, 3.0f, 1e-6f);
  EXPECT_NEAR(target.y, 1.2f, 1e-6f);
  EXPECT_NEAR(target.z, -2.0f, 1e-6f);
  EXPECT_NEAR(Horizontal(FromTarget()), 6.0f, 1e-4f);  // pushed out at once
  EXPECT_NEAR(FromTarget().y, 0.82f, 1e-5f);            // one speed step a tick
  for (int tick = 1; tick < 10; ++tick) UpdateCamera();
  EXPECT_NEAR(FromTarget().y, 1.0f, 1e-4f);

  for (int tick = 10; tick < 1000; ++tick) UpdateCamera();
  const D3DVECTOR r = FromTarget();
  EXPECT_NEAR(Horizontal(r), 6.0f, 1e-4f);
  EXPECT_GE(r.y, 1.99f);
  EXPECT_LE(r.y, 2.01f);
  EXPECT_NEAR(r.x, 0.0f, 1e-4f);  // no input: straight behind
  EXPECT_FLOAT_EQ(g_cameraGroundY, 0.0f);

  // The camera looks at the target, the minimap keeps the map's axes.
  const D3DVECTOR dir = DirectionOf(g_cameraFrame);
  const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  EXPECT_NEAR(dir.x, -r.x / length, 1e-4f);
  EXPECT_NEAR(dir.y, -r.y / length, 1e-4f);
  EXPECT_NEAR(dir.z, -r.z / length, 1e-4f);
  D3DVECTOR mapDir{}, mapUp{};
  g_minimapFrame->GetOrientation(g_mapFrame, &mapDir, &mapUp);
  EXPECT_NEAR(mapDir.z, 1.0f, 1e-5f);
  EXPECT_NEAR(mapUp.y, 1.0f, 1e-5f);
}

TEST_F(CameraTest, ACloseRigIsPushedOutAndAFarOneCreepsIn) {
  const struct {
    const char* what;
    float behind, after;
  } cases[] = {
      {"closer than the distance", 3.0f, 6.0f},
      {"at the distance", 6.0f, 6.0f},
      {"farther: the creep of 4 speed steps", 10.0f, 9.92f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlaceRig(c.behind, 2.0f);
    UpdateCamera();
    EXPECT_NEAR(Horizontal(FromTarget()), c.after, 1e-4f);
    EXPECT_NEAR(FromTarget().y, 2.0f, 1e-5f);  // inside the band: left alone
  }
}

TEST_F(CameraTest, AJoltPushesTheRigBackAndSkipsThatTicksCorrections) {
  for (int impact : {1, 2, 3}) {
    SCOPED_TRACE(impact);
    PlaceRig(5.0f, 0.8f);
    g_hitImpact = impact;
    UpdateCamera();
    EXPECT_EQ(g_hitImpact, 0);
    // Neither pushed out to 6.0 nor raised by the band.
    EXPECT_NEAR(Horizontal(FromTarget()), 5.0f - 0.08f + 0.6f * impact, 1e-4f);
    EXPECT_NEAR(FromTarget().y, 0.8f, 1e-5f);
    UpdateCamera();
    EXPECT_NEAR(FromTarget().y, 0.82f, 1e-5f);
  }
}

TEST_F(CameraTest, LeftAndRightSwingTheRigAndScrollTheBackground) {
  const struct {
    const char* what;
    int scroll;
    uint16_t input;
    int fade;
    int after;
    int swing;  // -1 the rig moves right of the player's view (holding left), 1 the other way
  } cases[] = {
      {"left", 100, INPUT_LEFT, 0, 96, -1},
      {"up and left", 100, INPUT_UP | INPUT_LEFT, 0, 96, -1},
      {"down and left", 100, INPUT_DOWN | INPUT_LEFT, 0, 96, -1},
      {"left with a button", 100, INPUT_LEFT | INPUT_ATTACK_A | INPUT_SPELL, 0, 96, -1},
      {"right", 100, INPUT_RIGHT, 0, 104, 1},
      {"up and right", 100, INPUT_UP | INPUT_RIGHT, 0, 104, 1},
      {"down and right", 100, INPUT_DOWN | INPUT_RIGHT, 0, 104, 1},
      {"up, down and left", 100, INPUT_UP | INPUT_DOWN | INPUT_LEFT, 0, 100, 0},
      {"left and right", 100, INPUT_LEFT | INPUT_RIGHT, 0, 100, 0},
      {"right while fading", 100, INPUT_RIGHT, 2, 100, 0},
      {"right past 640 wraps to 0", 640, INPUT_RIGHT, 0, 0, 1},
      {"left below 0 wraps to 640", 0, INPUT_LEFT, 0, 640, -1},
      {"resting at 0", 0, 0, 0, 0, 0},
      {"resting at 640", 640, 0, 0, 640, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (RECT& rect : g_battleImages[BATTLE_IMAGE_BACKGROUND].rects) rect = kUntouched;
    PlaceRig(6.0f, 2.0f);
    g_backgroundScroll = c.scroll;
    g_input.p1 = c.input;
    g_fadeState = c.fade;
    UpdateCamera();
    EXPECT_EQ(g_backgroundScroll, c.after);
    // 3 speed steps sideways, then pushed back out to the distance.
    EXPECT_NEAR(FromTarget().x, -0.06f * 6.0f / 5.9203f * c.swing, 1e-4f);

    // The piece left of the seam comes from the picture's right part, and the
    // other way round; a piece of width 0 keeps its last rectangles.
    const RECT* rects = g_battleImages[BATTLE_IMAGE_BACKGROUND].rects;
    const int s = c.after;
    EXPECT_TRUE(SameRect(rects[11], s != 0 ? RECT{0, 0, s, 480} : kUntouched));
    EXPECT_TRUE(SameRect(rects[1], s != 0 ? RECT{640 - s, 0, 640, 480} : kUntouched));
    EXPECT_TRUE(SameRect(rects[12], s != 640 ? RECT{s, 0, 640, 480} : kUntouched));
    EXPECT_TRUE(SameRect(rects[2], s != 640 ? RECT{0, 0, 640 - s, 480} : kUntouched));
  }
}

TEST_F(CameraTest, TheCameraGroundHoldsTheRigUpAndStopsItWhereThereIsNone) {
  // From 10 behind and 0.8 above, holding left: the new spot is (0.06, 2.02, -9.92)
  // from the player at the origin; the rig was at (0, 2.0, -10).
  const struct {
    const char* what;
    std::vector<GroundQuad> ground;  // empty: no camera ground mesh
    float groundBefore;
    D3DVECTOR rig;
    float groundAfter;
  } cases[] = {
      {"ground under the new spot", {{-20.0f, -20.0f, 20.0f, 20.0f, 0.0f, 0.0f, false}}, 2.3f,
       {0.06f, 2.02f, -9.92f}, 0.0f},
      {"higher ground lifts the rig", {{-20.0f, -20.0f, 20.0f, 20.0f, 2.4f, 2.4f, false}}, -50.0f,
       {0.06f, 2.4f, -9.92f}, 2.4f},
      {"sideways refused: x and y stay", {{-20.0f, -20.0f, 0.03f, 20.0f, 0.0f, 0.0f, false}}, -50.0f,
       {0.0f, 2.0f, -9.92f}, 0.0f},
      {"forward refused: z and y stay", {{-20.0f, -20.0f, 20.0f, -9.96f, 0.0f, 0.0f, false}}, -50.0f,
       {0.06f, 2.0f, -10.0f}, 0.0f},
      {"ground too high everywhere: the rig stays on the last floor",
       {{-20.0f, -20.0f, 20.0f, 20.0f, 2.6f, 2.6f, false}}, 2.3f, {0.0f, 2.3f, -10.0f}, 2.3f},
      {"no camera ground", {}, 2.3f, {0.0f, 2.3f, -10.0f}, 2.3f},
  };
  g_playerFrame->SetPosition(g_sceneFrame, 0.0f, 0.0f, 0.0f);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_cameraGroundMesh = c.ground.empty() ? nullptr : Ground(c.ground);
    g_cameraGroundY = c.groundBefore;
    PlaceRig(10.0f, 0.8f);
    g_input.p1 = INPUT_LEFT;
    UpdateCamera();
    const D3DVECTOR rig = PositionOf(g_cameraRig, g_sceneFrame);
    EXPECT_NEAR(rig.x, c.rig.x, 1e-4f);
    EXPECT_NEAR(rig.y, c.rig.y, 1e-4f);
    EXPECT_NEAR(rig.z, c.rig.z, 1e-4f);
    EXPECT_FLOAT_EQ(g_cameraGroundY, c.groundAfter);
  }
}

TEST_F(CameraTest, ACameraLookingStraightDownKeepsTheRigsHeading) {
  g_playerFrame->SetPosition(g_sceneFrame, 0.0f, 0.0f, 0.0f);
  g_cameraRig->SetPosition(g_sceneFrame, -6.0f, 3.2f, 0.0f);
  g_cameraRig->SetOrientation(g_sceneFrame, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
  g_cameraFrame->SetOrientation(g_sceneFrame, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  UpdateCamera();
  const D3DVECTOR heading = DirectionOf(g_cameraRig);
  EXPECT_TRUE(Finite(heading));
  EXPECT_NEAR(heading.x, 1.0f, 1e-6f);
  EXPECT_NEAR(heading.z, 0.0f, 1e-6f);
  const D3DVECTOR rig = PositionOf(g_cameraRig, g_sceneFrame);
  EXPECT_TRUE(Finite(rig));
  EXPECT_NEAR(rig.x, -6.0f, 1e-4f);  // crept in along the kept heading, pushed out again
  EXPECT_TRUE(Finite(DirectionOf(g_cameraFrame)));
  // The next tick goes on from the camera's new look.
  UpdateCamera();
  EXPECT_NEAR(DirectionOf(g_cameraRig).x, 1.0f, 1e-5f);
}

}  // namespace
