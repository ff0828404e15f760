// Ground height on flat ground, slopes, steps and walls; the triangle test on
// its edges and corners; bodies kept on the ground, pushed apart, falling and
// sinking.
#include "battle/world/body_physics.h"

#include "shared/stages.h"
#include "world_test_support.h"

namespace {

using world_test::GroundQuad;

class GroundTest : public world_test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    g_stageClear = 0;
  }
  void TearDown() override {
    g_stageClear = 0;
    WorldFixture::TearDown();
  }
};

TEST(PointInTriangleTest, EdgesAndCornersAreInside) {
  // A right triangle whose legs lie on the axes: its first corner gives no
  // solution (the second edge has no x), so the next corner answers.
  const struct {
    const char* what;
    float px, pz;
    int inside;
  } cases[] = {
      {"inside", 1.0f, 1.0f, 1},
      {"corner 1", 0.0f, 0.0f, 1},
      {"corner 2", 4.0f, 0.0f, 1},
      {"corner 3", 0.0f, 4.0f, 1},
      {"on a leg", 2.0f, 0.0f, 1},
      {"on the other leg", 0.0f, 3.0f, 1},
      {"on the long edge", 2.0f, 2.0f, 1},
      {"past the long edge", 2.25f, 2.0f, 0},
      {"behind a leg", 1.0f, -0.25f, 0},
      {"beyond a corner", 4.5f, 0.0f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PointInTriangleXZ(0.0f, 0.0f, 4.0f, 0.0f, 0.0f, 4.0f, c.px, c.pz), c.inside);
    // The same triangle with its corners in another order.
    EXPECT_EQ(PointInTriangleXZ(4.0f, 0.0f, 0.0f, 4.0f, 0.0f, 0.0f, c.px, c.pz), c.inside);
  }
  // A general triangle solved at its first corner.
  EXPECT_EQ(PointInTriangleXZ(-1.0f, -1.0f, 3.0f, 1.0f, 1.0f, 5.0f, 1.0f, 1.0f), 1);
  EXPECT_EQ(PointInTriangleXZ(-1.0f, -1.0f, 3.0f, 1.0f, 1.0f, 5.0f, 3.0f, 4.0f), 0);
  // Corners on one line cover nothing, not even their own points.
  EXPECT_EQ(PointInTriangleXZ(0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 2.0f, 1.0f, 1.0f), 0);
  EXPECT_EQ(PointInTriangleXZ(1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f), 0);
}

TEST_F(GroundTest, HeightOnFlatGroundSlopesAndSteps) {
  IDirect3DRMMeshBuilder2* ground = Ground({
      {-10.0f, -10.0f, 0.0f, 10.0f, 3.0f, 3.0f, false},  // flat at 3
      {0.0f, -10.0f, 4.0f, 10.0f, 0.0f, 2.0f, false},    // rising 0.5 per unit of x
      {4.0f, -10.0f, 8.0f, 10.0f, 0.5f, 0.5f, false},    // a step of 0.5
  });
  const struct {
    const char* what;
    float x, y, z;
    int found;
    float height;
  } cases[] = {
      {"flat, feet on it", -5.0f, 3.0f, 2.0f, 1, 3.0f},
      {"flat, feet far above", -5.0f, 40.0f, -7.0f, 1, 3.0f},
      {"flat, 0.5 below it", -5.0f, 2.5f, 0.0f, 1, 3.0f},
      {"flat, more than 0.5 below it", -5.0f, 2.49f, 0.0f, 0, 0.0f},
      {"slope, low end", 1.0f, 0.0f, 3.0f, 1, 0.5f},
      {"slope, higher up", 3.0f, 1.0f, -3.0f, 1, 1.5f},
      {"slope, too far up in one step", 3.0f, 0.0f, -3.0f, 0, 0.0f},
      {"step of exactly 0.5", 6.0f, 0.0f, 0.0f, 1, 0.5f},
      {"no face at the point", 9.0f, 0.0f, 0.0f, 0, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    float height = -99.0f;
    EXPECT_EQ(GroundHeightAt(ground, c.x, c.y, c.z, &height), c.found);
    EXPECT_FLOAT_EQ(height, c.found ? c.height : -99.0f);  // untouched when refused
  }
}

TEST_F(GroundTest, TheFirstFaceThatCoversThePointDecides) {
  // The wall lies under the floor: a second face at the same spot is never looked at.
  IDirect3DRMMeshBuilder2* ground = Ground({
      {0.0f, 0.0f, 4.0f, 4.0f, 0.0f, 0.0f, true},
      {-10.0f, -10.0f, 10.0f, 10.0f, 0.0f, 0.0f, false},
  });
  const int clears[] = {0, 1, 2};
  for (int clear : clears) {
    SCOPED_TRACE(clear);
    g_stageClear = clear;
    float height = -99.0f;
    const int open = clear == 2;
    EXPECT_EQ(GroundHeightAt(ground, 1.0f, 0.0f, 1.0f, &height), open);  // level red face: a wall while closed
    EXPECT_FLOAT_EQ(height, open ? 0.0f : -99.0f);
    EXPECT_EQ(GroundHeightAt(ground, -5.0f, 0.0f, -5.0f, &height), 1);
  }

  IDirect3DRMMeshBuilder2* stacked = Ground({
      {0.0f, 0.0f, 4.0f, 4.0f, 2.0f, 2.0f, false},
      {-10.0f, -10.0f, 10.0f, 10.0f, 0.0f, 0.0f, false},
  });
  float height = -99.0f;
  EXPECT_EQ(GroundHeightAt(stacked, 1.0f, 0.0f, 1.0f, &height), 0);
  EXPECT_FLOAT_EQ(height, -99.0f);
}

TEST_F(GroundTest, NoMeshOrAnUprightNormalFindsNoGround) {
  float height = -99.0f;
  EXPECT_EQ(GroundHeightAt(nullptr, 0.0f, 0.0f, 0.0f, &height), 0);
  EXPECT_FLOAT_EQ(height, -99.0f);

  // Normals with no upward part cannot give a height.
  const std::string text =
      "xof 0302txt 0032\nMesh Upright {\n3;\n0;0;0;,\n0;0;4;,\n4;0;0;;\n1;\n3;0,1,2;;\n"
      "MeshNormals {\n1;\n1.0;0.0;0.0;;\n1;\n3;0,0,0;;\n}\n}\n";
  std::ofstream("upright.x", std::ios::trunc) << text;
  IDirect3DRMMeshBuilder2* upright = nullptr;
  ASSERT_EQ(g_d3drm->CreateMeshBuilder(&upright), 0);
  meshes_.push_back(upright);
  ASSERT_EQ(upright->Load(const_cast<char*>("upright.x"), nullptr, D3DRMLOAD_FROMFILE, nullptr, nullptr), 0);
  EXPECT_EQ(GroundHeightAt(upright, 1.0f, 0.0f, 1.0f, &height), 0);
  EXPECT_FLOAT_EQ(height, -99.0f);
}

class BodiesTest : public GroundTest {
 protected:
  void SetUp() override {
    GroundTest::SetUp();
    g_playerState = PLAYER_STAND;
    g_playerAnimTime = 0.0f;
  }

  // Every row on the same ground; the player's frame at `at`, last accepted at `prev`.
  void PlacePlayer(IDirect3DRMMeshBuilder2* ground, D3DVECTOR prev, D3DVECTOR at) {
    for (CharacterRow& row : g_characterRows) row.groundMesh = ground;
    g_characterRows[0].prevPosition = prev;
    g_playerFrame->SetPosition(g_sceneFrame, at.x, at.y, at.z);
  }
  void PlaceEnemy(int slot, D3DVECTOR prev, D3DVECTOR at, float speed = 0.01f) {
    g_enemySlots[slot].active = 1;
    g_enemySlots[slot].speed = speed;
    g_characterRows[1 + slot].prevPosition = prev;
    g_enemySlots[slot].frame->SetPosition(g_sceneFrame, at.x, at.y, at.z);
  }
  static void ExpectXZ(IDirect3DRMFrame* frame, float x, float z) {
    const D3DVECTOR p = PositionOf(frame, g_sceneFrame);
    EXPECT_NEAR(p.x, x, 1e-5f);
    EXPECT_NEAR(p.z, z, 1e-5f);
  }
};

TEST_F(BodiesTest, ARefusedStepGivesBackXThenZThenBoth) {
  const struct {
    const char* what;
    std::vector<GroundQuad> ground;
    int stageClear;
    float toX, toZ;  // where the player steps from (0.5, 0.5)
    float x, z;      // where it ends
  } cases[] = {
      {"too high a step: x given back",
       {{-10.0f, -10.0f, 1.0f, 10.0f, 0.0f, 0.0f, false}, {1.0f, -10.0f, 10.0f, 10.0f, 0.6f, 0.6f, false}},
       0, 1.5f, 1.0f, 0.5f, 1.0f},
      {"a wall: z given back",
       {{-10.0f, -10.0f, 10.0f, 1.0f, 0.0f, 0.0f, false}, {-10.0f, 1.0f, 10.0f, 10.0f, 0.0f, 0.0f, true}},
       0, 1.0f, 1.5f, 1.0f, 0.5f},
      {"the wall once the exits are open",
       {{-10.0f, -10.0f, 10.0f, 1.0f, 0.0f, 0.0f, false}, {-10.0f, 1.0f, 10.0f, 10.0f, 0.0f, 0.0f, true}},
       2, 1.0f, 1.5f, 1.0f, 1.5f},
      {"no ground: both given back", {{-10.0f, -10.0f, 1.0f, 1.0f, 0.0f, 0.0f, false}}, 0, 1.5f, 1.5f, 0.5f, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_stageClear = c.stageClear;
    PlacePlayer(Ground(c.ground), {0.5f, 0.0f, 0.5f}, {c.toX, 0.0f, c.toZ});
    EXPECT_EQ(UpdateBodies(), 1);
    ExpectXZ(g_playerFrame, c.x, c.z);
    EXPECT_FLOAT_EQ(PositionOf(g_playerFrame, g_sceneFrame).y, 0.0f);
    EXPECT_FLOAT_EQ(g_characterRows[0].prevPosition.x, c.x);
  }
}

TEST_F(BodiesTest, ThePlayerFallsOnlyIntoGroundMoreThanHalfAUnitBelowTheArc) {
  const struct {
    const char* what;
    float groundY;
    bool fallState;
    float yAfterOneTick;
  } cases[] = {
      {"ground above 0: on it at once", 2.0f, false, 2.0f},
      {"ground at 0", 0.0f, false, 0.0f},
      {"shallow ground: sinks along the arc", -0.3f, false, -0.00049f},
      {"just above the fall line", -0.5004f, false, -0.00049f},
      {"just below the fall line", -0.5006f, true, -0.00049f},
      {"deep ground: falls", -3.0f, true, -0.00049f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_playerState = PLAYER_STAND;
    g_playerAnimTime = 0.0f;
    g_characterRows[0].fallTime = 0.0f;
    const D3DVECTOR start{1.0f, c.groundY > 0.0f ? c.groundY : 0.0f, 1.0f};
    PlacePlayer(Ground({{-10.0f, -10.0f, 10.0f, 10.0f, c.groundY, c.groundY, false}}), start, start);
    UpdateBodies();
    EXPECT_NEAR(PositionOf(g_playerFrame, g_sceneFrame).y, c.yAfterOneTick, 1e-6f);
    EXPECT_EQ(g_playerState, c.fallState ? PLAYER_FALL : PLAYER_STAND);
    EXPECT_FLOAT_EQ(g_playerAnimTime, c.fallState ? 23.0f : 0.0f);
    EXPECT_FLOAT_EQ(g_characterRows[0].groundY, c.groundY);

    // The arc goes on until it passes below the ground, which then holds the player.
    int ticks = 1;
    while (PositionOf(g_playerFrame, g_sceneFrame).y > c.groundY && ticks < 1000) {
      const float t = g_characterRows[0].fallTime + 0.01f;
      UpdateBodies();
      ++ticks;
      const float y = PositionOf(g_playerFrame, g_sceneFrame).y;
      if (y > c.groundY) {
        EXPECT_NEAR(y, -4.9f * t * t, 1e-4f);
      }
    }
    EXPECT_FLOAT_EQ(PositionOf(g_playerFrame, g_sceneFrame).y, c.groundY);
    EXPECT_FLOAT_EQ(g_characterRows[0].fallTime, 0.0f);
    // The next arc starts at 0 again: only ground at or above 0 holds the player still.
    UpdateBodies();
    EXPECT_FLOAT_EQ(PositionOf(g_playerFrame, g_sceneFrame).y, c.groundY >= 0.0f ? c.groundY : -0.00049f);
  }
}

TEST_F(BodiesTest, OverlappingBodiesArePushedApart) {
  const struct {
    const char* what;
    bool enemyActive;
    float enemyX;
    float playerX, enemyEndX;
  } cases[] = {
      // The player steps back halfway and the enemy is put the two radii beyond it.
      {"overlapping", true, 0.8f, -0.5f, -0.5f + 1.3f / 0.8f},
      {"touching exactly", true, 1.0f, -0.5f, 1.0f},
      {"just apart", true, 1.01f, 0.0f, 1.01f},
      {"the enemy's slot is not in use", false, 0.8f, 0.0f, 0.8f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlacePlayer(Ground({{-10.0f, -10.0f, 10.0f, 10.0f, 0.0f, 0.0f, false}}), {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    PlaceEnemy(0, {c.enemyX, 0.0f, 0.0f}, {c.enemyX, 0.0f, 0.0f});
    g_enemySlots[0].active = c.enemyActive;
    UpdateBodies();
    ExpectXZ(g_playerFrame, c.playerX, 0.0f);
    if (c.enemyActive) ExpectXZ(g_enemySlots[0].frame, c.enemyEndX, 0.0f);
    EXPECT_NEAR(PositionOf(g_enemySlots[0].frame, g_sceneFrame).x, c.enemyEndX, 1e-5f);
  }
}

TEST_F(BodiesTest, BodiesThatCannotBeSeparatedReturnToTheirLastPlaces) {
  // On the very same spot, and pushed off the ground.
  const struct {
    const char* what;
    D3DVECTOR enemyAt;
    std::vector<GroundQuad> ground;
  } cases[] = {
      {"the same x and z", {0.0f, 0.0f, 0.0f}, {{-10.0f, -10.0f, 10.0f, 10.0f, 0.0f, 0.0f, false}}},
      {"pushed where there is no ground", {0.8f, 0.0f, 0.0f}, {{-10.0f, -10.0f, 1.0f, 10.0f, 0.0f, 0.0f, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlacePlayer(Ground(c.ground), {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    PlaceEnemy(1, {c.enemyAt.x, 0.0f, 0.75f}, c.enemyAt);
    UpdateBodies();
    ExpectXZ(g_playerFrame, -1.0f, 0.0f);
    ExpectXZ(g_enemySlots[1].frame, c.enemyAt.x, 0.75f);
  }
}

TEST_F(BodiesTest, EnemiesSinkOntoTheirGroundByTheirSpeed) {
  PlacePlayer(Ground({{-10.0f, -10.0f, 10.0f, 10.0f, 0.0f, 0.0f, false}}), {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
  PlaceEnemy(2, {5.0f, 1.0f, 5.0f}, {5.0f, 1.0f, 5.0f}, 0.25f);
  const float heights[] = {0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
  for (float expected : heights) {
    UpdateBodies();
    EXPECT_FLOAT_EQ(PositionOf(g_enemySlots[2].frame, g_sceneFrame).y, expected);
    EXPECT_FLOAT_EQ(g_characterRows[3].prevPosition.y, expected);
  }
}

TEST_F(BodiesTest, ABodyWithoutGroundStaysWhereItWas) {
  // No ground mesh at all (before any stage is loaded): every test refuses.
  PlacePlayer(nullptr, {0.5f, 0.0f, 0.5f}, {2.0f, 0.0f, 3.0f});
  g_characterRows[0].groundY = 0.0f;
  EXPECT_EQ(UpdateBodies(), 1);
  ExpectXZ(g_playerFrame, 0.5f, 0.5f);
  EXPECT_FLOAT_EQ(PositionOf(g_playerFrame, g_sceneFrame).y, 0.0f);
}

}  // namespace
