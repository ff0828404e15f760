// Shared set-up of the Retained-Mode tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "platform/d3drm.h"
#include "platform/test_hooks.h"

namespace rmtest {

// Every test begins with the hooks reset, a fresh IDirect3DRM2 in rm and a new root frame in
// scene. NewFrame stores what it creates in held, WorldPos measures against scene, and TearDown
// releases held frames newest first, then scene, then rm. Near and Finite judge the vectors that
// tests read back.
class RmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::hooks::ResetAll();
    ASSERT_EQ(rm, nullptr) << "tear down first";
    IDirect3DRM* rm1 = nullptr;
    ASSERT_EQ(Direct3DRMCreate(&rm1), 0);
    ASSERT_EQ(rm1->QueryInterface(IID_IDirect3DRM2, reinterpret_cast<void**>(&rm)), 0);
    // QueryInterface gave rm its own reference, so this one can go now.
    rm1->Release();
    ASSERT_EQ(rm->CreateFrame(nullptr, &scene), 0);
  }
  void TearDown() override {
    for (auto it = held.rbegin(); it != held.rend(); ++it) (*it)->Release();
    held.clear();
    // The null checks matter when an ASSERT ended SetUp early, because TearDown still runs then.
    if (scene) scene->Release();
    if (rm) rm->Release();
    scene = nullptr;
    rm = nullptr;
  }
  // A frame kept until the end of the test.
  IDirect3DRMFrame* NewFrame(IDirect3DRMFrame* parent) {
    IDirect3DRMFrame* f = nullptr;
    EXPECT_EQ(rm->CreateFrame(parent, &f), 0);
    held.push_back(f);
    return f;
  }
  D3DVECTOR WorldPos(IDirect3DRMFrame* f) {
    D3DVECTOR v{};
    EXPECT_EQ(f->GetPosition(scene, &v), 0);
    return v;
  }

  IDirect3DRM2* rm = nullptr;
  IDirect3DRMFrame* scene = nullptr;
  std::vector<IDirect3DRMFrame*> held;
};

inline ::testing::AssertionResult Near(const D3DVECTOR& a, const D3DVECTOR& b, float eps = 1e-5f) {
  // A NaN in either vector makes its comparison false, so it is reported as a mismatch.
  if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

inline bool Finite(const D3DVECTOR& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace rmtest
