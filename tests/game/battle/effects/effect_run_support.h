// Helpers of the effect updater tests: the effect records built on a headless
// device, an enemy in slot 0 and a treasure frame to place effects by, and
// readers of where a part stands and what colour it shows.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "battle/effects/effect_builders.h"
#include "battle/stages/items.h"
#include "game/battle_startup_support.h"
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "shared/enemies.h"
#include "shared/player.h"

namespace effect_test {

struct Rgb {
  float r, g, b;
};

inline ::testing::AssertionResult Near(const D3DVECTOR& a, const D3DVECTOR& b, float eps = 1e-4f) {
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

class EffectRunFixture : public battle_test::DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    ASSERT_EQ(g_d3drm->CreateFrame(g_playerFrame, &g_playerModelFrame), 0);
    ASSERT_EQ(g_d3drm->CreateFrame(g_sceneFrame, &enemy_), 0);
    ASSERT_EQ(g_d3drm->CreateFrame(g_sceneFrame, &treasure_), 0);
    // The enemy stands away from the player, turned a quarter to face -x.
    ASSERT_EQ(enemy_->SetPosition(g_sceneFrame, -4.0f, 0.0f, 5.0f), 0);
    ASSERT_EQ(enemy_->SetOrientation(g_sceneFrame, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f), 0);
    ASSERT_EQ(treasure_->SetPosition(g_sceneFrame, 6.0f, -99.49f, 1.0f), 0);
    g_enemySlots[0].frame = static_cast<IDirect3DRMFrame2*>(enemy_);
    g_treasureSlots[0].frame = static_cast<IDirect3DRMFrame2*>(treasure_);
    ASSERT_EQ(CreateEffects(), 1);
  }

  // The content release takes the enemy, treasure and player model frames with it.
  void TearDown() override { DeviceFixture::TearDown(); }

  static D3DVECTOR PositionIn(IDirect3DRMFrame* frame, IDirect3DRMFrame* reference) {
    D3DVECTOR p{};
    EXPECT_EQ(frame->GetPosition(reference, &p), 0);
    return p;
  }
  static IDirect3DRMFrame* Root(int index) { return g_effects[index].frame; }
  static IDirect3DRMFrame* PartFrame(int index, int k) { return g_effects[index].parts[k].frame; }
  // Where part k stands in its root.
  static D3DVECTOR PartPlace(int index, int k) { return PositionIn(PartFrame(index, k), Root(index)); }
  static bool PartParked(int index, int k) { return PartPlace(index, k).y == 100.0f; }
  static bool RootParkedOver(int index, IDirect3DRMFrame* reference) {
    return Near(PositionIn(Root(index), reference), {0, 100, 0});
  }
  static Rgb Colour(int index, int k) {
    D3DMATERIAL m{};
    EXPECT_EQ(g_effects[index].parts[k].material->GetMaterial(&m), 0);
    return {m.emissive.r, m.emissive.g, m.emissive.b};
  }
  static D3DVERTEX* Vertices(int index, int k) { return g_effects[index].parts[k].visual.vertices; }

  IDirect3DRMFrame* enemy_ = nullptr;     // held by enemy slot 0
  IDirect3DRMFrame* treasure_ = nullptr;  // held by treasure slot 0
};

// The colour an updater computes, taken the same way: each product stored as a float.
inline void ExpectColour(const Rgb& got, float r, float g, float b) {
  EXPECT_FLOAT_EQ(got.r, r);
  EXPECT_FLOAT_EQ(got.g, g);
  EXPECT_FLOAT_EQ(got.b, b);
}

// The cubic Bezier curve at t, in double, for comparing with the game's float.
inline D3DVECTOR Bezier(const D3DVECTOR p[4], double t) {
  const double u = 1 - t;
  const double w[4] = {u * u * u, 3 * t * u * u, 3 * t * t * u, t * t * t};
  double x = 0, y = 0, z = 0;
  for (int i = 0; i < 4; ++i) {
    x += w[i] * p[i].x;
    y += w[i] * p[i].y;
    z += w[i] * p[i].z;
  }
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

}  // namespace effect_test
