// Effect strips without the renderer: the vertex copy, attaching to a frame
// and freeing the copy with it, and the user-visual callback's answers.
#include <gtest/gtest.h>

#include "media/effect_strips.h"
#include "platform/d3drm.h"
#include "platform/test_hooks.h"
#include "shared/graphics_slots.h"

namespace {

const D3DVERTEX kStrip[4] = {
    {-1.0f, 0.5f, 0.25f, 0.1f, 0.2f, 0.3f, 0.0f, 1.0f},
    {1.0f, 0.5f, 0.25f, 0.4f, 0.5f, 0.6f, 1.0f, 1.0f},
    {-1.0f, -0.5f, -0.75f, 0.7f, 0.8f, 0.9f, 0.0f, 0.0f},
    {1.0f, -0.5f, -0.75f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f},
};

class EffectStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::hooks::ResetAll();
    IDirect3DRM* rm = nullptr;
    ASSERT_EQ(Direct3DRMCreate(&rm), 0);
    ASSERT_EQ(rm->QueryInterface(IID_IDirect3DRM2, reinterpret_cast<void**>(&g_d3drm)), 0);
    rm->Release();
  }
  void TearDown() override {
    if (g_d3drm) g_d3drm->Release();
    g_d3drm = nullptr;
    platform::hooks::ResetAll();
  }
  IDirect3DRMFrame* NewFrame() {
    IDirect3DRMFrame* frame = nullptr;
    EXPECT_EQ(g_d3drm->CreateFrame(static_cast<IDirect3DRMFrame*>(nullptr), &frame), 0);
    return frame;
  }
};

TEST_F(EffectStripTest, CopyKeepsPositionsAndTextureCoordinatesWithZeroNormals) {
  UserVisualParams params{};
  EXPECT_EQ(CopyEffectVertices(&params, kStrip, 4), 1);
  ASSERT_NE(params.vertices, nullptr);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const D3DVERTEX& v = params.vertices[i];
    EXPECT_EQ(v.x, kStrip[i].x);
    EXPECT_EQ(v.y, kStrip[i].y);
    EXPECT_EQ(v.z, kStrip[i].z);
    EXPECT_EQ(v.tu, kStrip[i].tu);
    EXPECT_EQ(v.tv, kStrip[i].tv);
    EXPECT_EQ(v.nx, 0.0f);
    EXPECT_EQ(v.ny, 0.0f);
    EXPECT_EQ(v.nz, 0.0f);
  }
  EXPECT_NE(params.vertices, kStrip) << "the strip owns its copy";
  FreeEffectStripVertices(nullptr, &params);
  EXPECT_EQ(params.vertices, nullptr);
  FreeEffectStripVertices(nullptr, &params);  // nothing left to free
}

TEST_F(EffectStripTest, AttachFillsTheRecordAndTheFrameFreesTheCopy) {
  for (bool visualFails : {false, true}) {
    SCOPED_TRACE(visualFails ? "user visual not created" : "user visual created");
    if (visualFails) platform::hooks::FailCall("CreateUserVisual");
    IDirect3DRMFrame* frame = NewFrame();
    UserVisualParams params{};
    EXPECT_EQ(AttachEffectVisual(frame, &params, 17, 3, kStrip, 4, 9, 1), 1);
    EXPECT_EQ(params.vertexCount, 4);
    EXPECT_EQ(params.effectIndex, 17);
    EXPECT_EQ(params.partIndex, 3);
    EXPECT_EQ(params.textureIndex, 9);
    EXPECT_EQ(params.zEnable, 1);
    ASSERT_NE(params.vertices, nullptr);
    // Updaters write into the copy in place.
    params.vertices[2].y = 3.5f;
    EXPECT_EQ(kStrip[2].y, -0.5f);

    frame->Release();  // the last reference: the frame dies and frees the copy
    EXPECT_EQ(params.vertices, nullptr);
  }
}

TEST_F(EffectStripTest, CreateVisualFailsWithoutRetainedMode) {
  g_d3drm->Release();
  g_d3drm = nullptr;
  UserVisualParams params{};
  EXPECT_EQ(CreateEffectVisual(&params, kStrip, 4), nullptr);
  EXPECT_NE(params.vertices, nullptr) << "the copy is made first";
  FreeEffectStripVertices(nullptr, &params);
}

TEST_F(EffectStripTest, CallbackAnswersByReason) {
  UserVisualParams params{};
  CopyEffectVertices(&params, kStrip, 4);
  EXPECT_EQ(EffectVisualCallback(nullptr, &params, D3DRMUSERVISUAL_CANSEE, nullptr, nullptr), 1);
  EXPECT_EQ(EffectVisualCallback(nullptr, &params, static_cast<D3DRMUSERVISUALREASON>(2), nullptr, nullptr), 0);
  // Without the game's device the strip cannot draw: Retained Mode hears E_FAIL.
  ASSERT_EQ(g_d3dDevice, nullptr);
  EXPECT_EQ(EffectVisualCallback(nullptr, &params, D3DRMUSERVISUAL_RENDER, nullptr, nullptr), E_FAIL);
  FreeEffectStripVertices(nullptr, &params);
}

}  // namespace
