// Helpers of the effect updater tests: every record built on a headless
// device, the player's model and hand frames and the enemy frames the effects
// follow, and readers of what an updater left in a record's frames.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "battle/effects/aura_effects.h"
#include "battle/effects/character_effects.h"
#include "battle/effects/effect_builders.h"
#include "battle/effects/fire_thunder.h"
#include "battle/world/characters.h"
#include "battle/world/hit_tests.h"
#include "game/battle_startup_support.h"
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "shared/enemies.h"
#include "shared/player.h"

namespace effects_test {

inline ::testing::AssertionResult Near(const D3DVECTOR& a, const D3DVECTOR& b, float eps = 1e-4f) {
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

struct Rgb {
  float r, g, b;
};

// The emissive colour of part k of record `index`, compared exactly: the
// updaters' float arithmetic is the game's.
inline ::testing::AssertionResult ColourIs(int index, int k, Rgb want) {
  D3DMATERIAL m{};
  g_effects[index].parts[k].material->GetMaterial(&m);
  if (m.dwSize != sizeof(D3DMATERIAL)) return ::testing::AssertionFailure() << "dwSize " << m.dwSize;
  if (m.emissive.r == want.r && m.emissive.g == want.g && m.emissive.b == want.b && m.emissive.a == 0.0f)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "colour (" << m.emissive.r << ", " << m.emissive.g << ", " << m.emissive.b
                                       << ") is not (" << want.r << ", " << want.g << ", " << want.b << ")";
}

inline D3DVECTOR PositionIn(IDirect3DRMFrame* frame, IDirect3DRMFrame* reference) {
  D3DVECTOR p{};
  frame->GetPosition(reference, &p);
  return p;
}

// The frame's scale along its own axes, as the scene root sees it.
inline D3DVECTOR ScaleOf(IDirect3DRMFrame* frame) {
  auto length = [frame](D3DVECTOR axis) {
    D3DVECTOR origin{0, 0, 0}, o{}, a{};
    frame->Transform(&o, &origin);
    frame->Transform(&a, &axis);
    const float dx = a.x - o.x, dy = a.y - o.y, dz = a.z - o.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  return {length({1, 0, 0}), length({0, 1, 0}), length({0, 0, 1})};
}

inline IDirect3DRMFrame* Root(int index) { return g_effects[index].frame; }
inline IDirect3DRMFrame* Part(int index, int k) { return g_effects[index].parts[k].frame; }

// Parked: 100 units above `reference`, state 0.
inline ::testing::AssertionResult Parked(int index, IDirect3DRMFrame* reference) {
  if (g_effects[index].state != 0) return ::testing::AssertionFailure() << "state " << g_effects[index].state;
  return Near(PositionIn(Root(index), reference), {0, 100, 0});
}

// The rand() values that follow srand(seed), in order.
class Draws {
 public:
  explicit Draws(unsigned seed) {
    std::srand(seed);
    for (int i = 0; i < 4000; ++i) values_.push_back(std::rand());
    std::srand(seed);
  }
  int operator()(int n) { return values_.at(next_++) % n; }
  int used() const { return next_; }

 private:
  std::vector<int> values_;
  int next_ = 0;
};

// Every record built, the player standing away from the origin with its
// model, hands and sword afterimages, and three enemy frames in the world.
class EffectFixture : public battle_test::DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    if (HasFatalFailure()) return;
    ResetEffectGlobals();
    ASSERT_EQ(CreateEffects(), 1);
    ASSERT_EQ(g_d3drm->CreateFrame(g_playerFrame, &g_playerModelFrame), 0);
    // The model is turned, so frames relative to it differ from the player's.
    ASSERT_EQ(g_playerModelFrame->SetOrientation(g_playerFrame, 1, 0, 0, 0, 1, 0), 0);
    ASSERT_EQ(g_d3drm->CreateFrame(g_playerModelFrame, &g_leftHandFrame), 0);
    ASSERT_EQ(g_leftHandFrame->SetPosition(g_playerModelFrame, -0.4f, 1.0f, 0.2f), 0);
    ASSERT_EQ(g_leftHandFrame->SetOrientation(g_playerModelFrame, 0, 1, 0, 0, 0, 1), 0);
    ASSERT_EQ(g_d3drm->CreateFrame(g_playerModelFrame, &g_rightHandFrame), 0);
    ASSERT_EQ(g_rightHandFrame->SetPosition(g_playerModelFrame, 0.4f, 1.1f, -0.2f), 0);
    for (int k = 0; k < 10; ++k) {
      ASSERT_EQ(g_d3drm->CreateFrame(g_sceneFrame, &g_rightTrailFrames[k]), 0);
      ASSERT_EQ(g_d3drm->CreateFrame(g_sceneFrame, &g_leftTrailFrames[k]), 0);
      g_rightTrailFrames[k]->SetPosition(g_playerFrame, 0.1f * k, 1, 0);
      g_leftTrailFrames[k]->SetPosition(g_playerFrame, -0.1f * k, 1, 0);
    }
    const D3DVECTOR enemyAt[3] = {{-4, 0, 5}, {6, 0.5f, 1}, {0, 0, -7}};
    const float radius[3] = {0.5f, 0.9f, 0.6f};
    for (int s = 0; s < 3; ++s) {
      IDirect3DRMFrame* frame = nullptr;
      ASSERT_EQ(g_d3drm->CreateFrame(g_sceneFrame, &frame), 0);
      IDirect3DRMFrame2* frame2 = nullptr;
      ASSERT_EQ(frame->QueryInterface(IID_IDirect3DRMFrame2, reinterpret_cast<void**>(&frame2)), 0);
      frame->Release();
      g_enemySlots[s].frame = frame2;
      frame = frame2;
      frame->SetPosition(g_sceneFrame, enemyAt[s].x, enemyAt[s].y, enemyAt[s].z);
      frame->SetOrientation(g_sceneFrame, 0, 0, -1, 0, 1, 0);
      g_enemySlots[s].active = 0;  // placement does not depend on it
      g_characterRows[1 + s].radius = radius[s];
    }
    g_characterRows[0].radius = 0.5f;
    g_playerState = PLAYER_STAND;
    g_playerAnimTime = 0;
    g_playerGuardTicks = 0;
  }

  // The updaters' own values as at program start.
  static void ResetEffectGlobals() {
    ResetCharacterEffects();
    ResetAuraEffects();
    ResetFireThunder();
  }
};

// Float running sums as the game keeps them.
inline float Sum(float start, float step, int n) {
  float v = start;
  for (int i = 0; i < n; ++i) v += step;
  return v;
}

}  // namespace effects_test
