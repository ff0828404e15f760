// The mesh drawing the Retained-Mode render uses: lighting, transparency and
// independence from the device's render states.
#include <gtest/gtest.h>

#include "d3d_test_support.h"

namespace {

using namespace d3dtest;
using platform::d3d::DirectionalLight;
using platform::d3d::MeshDraw;
using platform::d3d::MeshVertex;
using platform::d3d::SceneLights;

// A square facing the camera (normal toward it, -z) at depth z, half-size s.
struct Square {
  MeshVertex v[4];
  uint32_t idx[6] = {0, 1, 2, 2, 1, 3};
  Square(float z, float s, D3DVECTOR normal = {0, 0, -1}) {
    v[0] = {{-s, s, z}, normal, 0, 0};
    v[1] = {{s, s, z}, normal, 1, 0};
    v[2] = {{-s, -s, z}, normal, 0, 1};
    v[3] = {{s, -s, z}, normal, 1, 1};
  }
  MeshDraw Draw(D3DCOLORVALUE color) const {
    MeshDraw d;
    d.vertices = v;
    d.vertexCount = 4;
    d.indices = idx;
    d.indexCount = 6;
    d.color = color;
    return d;
  }
};

// The game's lights: ambient 0.3 and a directional light 0.6 shining from the
// viewer's side into the scene.
SceneLights GameLights(D3DVECTOR shining = {0.2f, 0, 0.8f}) {
  SceneLights l;
  l.ambient = {0.3f, 0.3f, 0.3f, 1};
  l.directional.push_back(DirectionalLight{shining, {0.6f, 0.6f, 0.6f, 1}});
  return l;
}

TEST(D3DScene, DirectionalLightBrightensFacesTurnedToIt) {
  struct Case {
    const char* name;
    D3DVECTOR normal;
    int minRed, maxRed;
  };
  // Facing the light: 0.3 + 0.6 * cos(14 deg) = 0.88; turned away: ambient 0.3 only.
  const Case cases[] = {{"facing the viewer", {0, 0, -1}, 215, 235}, {"facing away", {0, 0, 1}, 66, 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceFixture f(16, 16);
    Square sq(2.0f, 0.5f, c.normal);
    D3DMATRIX world = platform::d3d::IdentityMatrix();
    ASSERT_EQ(platform::d3d::DrawMesh(f.device, world, GameLights(), sq.Draw({1, 1, 1, 1})), D3D_OK);
    const Rgb got = f.Centre();
    EXPECT_GE(static_cast<int>(got.r), c.minRed);
    EXPECT_LE(static_cast<int>(got.r), c.maxRed);
    EXPECT_TRUE(Black(*f.target, 0, 0));
  }
}

TEST(D3DScene, WorldTransformMovesTheMeshAndTurnsItsNormals) {
  DeviceFixture f(16, 16);
  Square sq(0.0f, 0.5f, {0, 0, 1});  // modelled facing away, at the origin
  // Half a turn about y brings the normal to -z (toward the viewer), and the
  // translation puts the square 2 units in front of the camera.
  D3DMATRIX world = platform::d3d::IdentityMatrix();
  world._11 = -1;
  world._33 = -1;
  world._43 = 2;
  MeshDraw d = sq.Draw({1, 1, 1, 1});
  d.cullBackFaces = false;
  SceneLights only;
  only.directional.push_back(DirectionalLight{{0, 0, 1}, {1, 1, 1, 1}});
  platform::d3d::DrawMesh(f.device, world, only, d);
  EXPECT_EQ(f.Centre(), (Rgb{255, 255, 255}));
}

// Whatever a user visual left set on the device (additive blending, depth
// test off), meshes draw opaque and depth-tested; transparent ones blend and
// write no depth.
TEST(D3DScene, MeshesUseTheirOwnStatesAndBlendWhenTransparent) {
  DeviceFixture f(16, 16);
  f.Additive(false);
  SceneLights white;
  white.ambient = {1, 1, 1, 1};
  D3DMATRIX world = platform::d3d::IdentityMatrix();

  Square nearSq(2.0f, 0.5f), farSq(4.0f, 3.0f);
  platform::d3d::DrawMesh(f.device, world, white, nearSq.Draw({1, 0, 0, 1}));
  platform::d3d::DrawMesh(f.device, world, white, farSq.Draw({0, 0, 1, 1}));
  EXPECT_EQ(f.Centre(), (Rgb{255, 0, 0}));            // hidden by depth, not added
  EXPECT_EQ(At(*f.target, 3, 3), (Rgb{0, 0, 255}));   // opaque: replaces, no blending

  Square glass(1.5f, 4.0f);
  platform::d3d::DrawMesh(f.device, world, white, glass.Draw({0, 1, 0, 0.5f}));
  const Rgb mixed = f.Centre();
  EXPECT_NEAR(static_cast<int>(mixed.r), 128, 10);
  EXPECT_NEAR(static_cast<int>(mixed.g), 128, 10);
  // The glass wrote no depth: a face between it and the red square still shows.
  Square between(1.8f, 0.25f);
  platform::d3d::DrawMesh(f.device, world, white, between.Draw({1, 1, 1, 1}));
  EXPECT_EQ(f.Centre(), (Rgb{255, 255, 255}));
}

TEST(D3DScene, BadIndicesAreSkippedAndClearFillsColourAndDepth) {
  DeviceFixture f(16, 16);
  Square sq(2.0f, 0.5f);
  uint32_t bad[6] = {0, 1, 7, 2, 1, 3};  // the first triangle names a corner that does not exist
  MeshDraw d = sq.Draw({1, 1, 1, 1});
  d.indices = bad;
  SceneLights white;
  white.ambient = {1, 1, 1, 1};
  ASSERT_EQ(platform::d3d::DrawMesh(f.device, platform::d3d::IdentityMatrix(), white, d), D3D_OK);
  EXPECT_TRUE(Black(*f.target, 6, 6));     // upper-left half belonged to the skipped triangle
  EXPECT_FALSE(Black(*f.target, 9, 9));    // the other one is there

  platform::d3d::ClearDevice(f.device, nullptr, RGB_MAKE(0, 0, 255), true, true);
  EXPECT_EQ(At(*f.target, 9, 9), (Rgb{0, 0, 255}));
  platform::d3d::DrawMesh(f.device, platform::d3d::IdentityMatrix(), white, Square(20.0f, 20.0f).Draw({0, 1, 0, 1}));
  EXPECT_EQ(At(*f.target, 9, 9), (Rgb{0, 255, 0}));  // the depth was cleared to the back plane too
}

}  // namespace
