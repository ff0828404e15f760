// Effect strips without the renderer: the vertex copy, attaching to a frame
// and freeing the copy with it, the user-visual callback's answers, and the
// draw's calls on recording stand-ins for the device and the viewports.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "media/effect_strips.h"
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "platform/test_hooks.h"
#include "shared/graphics_slots.h"
#include "shared/textures.h"

namespace {

// All normals here are non-zero, from 0.1 up to 1.0, so a copy that kept them would fail the
// zero-normal checks. The positions and texture coordinates differ between corners, which lets a
// mix-up of vertices show.
const D3DVERTEX kStrip[4] = {
    {-1.0f, 0.5f, 0.25f, 0.1f, 0.2f, 0.3f, 0.0f, 1.0f},
    {1.0f, 0.5f, 0.25f, 0.4f, 0.5f, 0.6f, 1.0f, 1.0f},
    {-1.0f, -0.5f, -0.75f, 0.7f, 0.8f, 0.9f, 0.0f, 0.0f},
    {1.0f, -0.5f, -0.75f, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f},
};

class EffectStripTest : public ::testing::Test {
 protected:
  // QueryInterface hands out a reference of its own, so the first interface is released at once
  // and g_d3drm is left holding the one that TearDown gives back.
  void SetUp() override {
    platform::hooks::ResetAll();
    IDirect3DRM* rm = nullptr;
    ASSERT_EQ(Direct3DRMCreate(&rm), 0);
    ASSERT_EQ(rm->QueryInterface(IID_IDirect3DRM2, reinterpret_cast<void**>(&g_d3drm)), 0);
    rm->Release();
  }
  // The null check matters because a test may release g_d3drm itself and clear it, and because
  // SetUp may stop at a failed assertion before filling it. The last reset clears forced failures
  // such as the one on CreateUserVisual.
  void TearDown() override {
    if (g_d3drm) g_d3drm->Release();
    g_d3drm = nullptr;
    platform::hooks::ResetAll();
  }
  // The frame gets no parent, so the caller holds the reference that keeps it alive and must
  // release it.
  IDirect3DRMFrame* NewFrame() {
    IDirect3DRMFrame* frame = nullptr;
    EXPECT_EQ(g_d3drm->CreateFrame(static_cast<IDirect3DRMFrame*>(nullptr), &frame), 0);
    return frame;
  }
};

TEST_F(EffectStripTest, CopyKeepsPositionsAndTextureCoordinatesWithZeroNormals) {
  UserVisualParams params{};
  EXPECT_EQ(CopyEffectVertices(&params, kStrip, 4), 1);
  // An ASSERT rather than an EXPECT: the loop below dereferences the pointer, so the test has to
  // stop here if it is null.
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
  // The first call set the pointer to null, and that is what makes a second call harmless.
  FreeEffectStripVertices(nullptr, &params);  // nothing left to free
}

// Both passes expect the same results. Attaching answers 1 and the copy dies with the frame even
// when no user visual could be made, so the freeing must not hang on the visual existing.
TEST_F(EffectStripTest, AttachFillsTheRecordAndTheFrameFreesTheCopy) {
  for (bool visualFails : {false, true}) {
    SCOPED_TRACE(visualFails ? "user visual not created" : "user visual created");
    if (visualFails) platform::hooks::FailCall("CreateUserVisual");
    IDirect3DRMFrame* frame = NewFrame();
    // The record has to outlive the frame, because the frame's destruction writes null into its
    // vertices pointer. Both live within one pass, and the frame is released before the pass ends.
    UserVisualParams params{};
    // The numbers 17, 3, 4, 9 and 1 all differ, so two arguments stored in each other's fields
    // would be caught by the checks below.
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
  // Cleared after the release so that TearDown does not release the same interface again.
  g_d3drm = nullptr;
  UserVisualParams params{};
  EXPECT_EQ(CreateEffectVisual(&params, kStrip, 4), nullptr);
  EXPECT_NE(params.vertices, nullptr) << "the copy is made first";
  // No frame was attached to take over the copy, so it stays with the caller even though creation
  // failed, and has to be freed by hand.
  FreeEffectStripVertices(nullptr, &params);
}

TEST_F(EffectStripTest, CallbackAnswersByReason) {
  UserVisualParams params{};
  CopyEffectVertices(&params, kStrip, 4);
  // The visibility question is answered with 1 although both device and viewport are null, so this
  // path must not touch either.
  EXPECT_EQ(EffectVisualCallback(nullptr, &params, D3DRMUSERVISUAL_CANSEE, nullptr, nullptr), 1);
  // The value 2 is neither CANSEE (0) nor RENDER (1), and stands for any reason the callback does
  // not know.
  EXPECT_EQ(EffectVisualCallback(nullptr, &params, static_cast<D3DRMUSERVISUALREASON>(2), nullptr, nullptr), 0);
  // Without the game's device the strip cannot draw: Retained Mode hears E_FAIL.
  ASSERT_EQ(g_d3dDevice, nullptr);
  EXPECT_EQ(EffectVisualCallback(nullptr, &params, D3DRMUSERVISUAL_RENDER, nullptr, nullptr), E_FAIL);
  FreeEffectStripVertices(nullptr, &params);
}

}  // namespace

// --- The draw, on recording stand-ins for the device and the viewports ----------

namespace {

struct CountedRefs {
  int refs = 1;
  ULONG Add() { return static_cast<ULONG>(++refs); }
  ULONG Drop() { return static_cast<ULONG>(--refs); }
};

class RecordingD3DViewport : public IDirect3DViewport2 {
 public:
  // Follows the COM rule that a returned interface carries a new reference, while a refused
  // request leaves null in the output. Both viewport ids lead to the same object and the same
  // count.
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IDirect3DViewport2 || riid == IID_IDirect3DViewport) {
      AddRef();
      *object = static_cast<IDirect3DViewport2*>(this);
      return 0;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return count.Add(); }
  ULONG Release() override { return count.Drop(); }
  CountedRefs count;
};

class RecordingRMViewport : public IDirect3DRMViewport {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The fixed answers mean references to this object are not tracked. The fixture owns it, and
  // only the count of the inner d3d viewport is checked.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT AddDestroyCallback(D3DRMOBJECTCALLBACK, void*) override { return 0; }
  HRESULT DeleteDestroyCallback(D3DRMOBJECTCALLBACK, void*) override { return 0; }
  HRESULT SetAppData(DWORD) override { return 0; }
  DWORD GetAppData() override { return 0; }
  HRESULT SetName(LPCSTR) override { return 0; }
  HRESULT GetName(LPDWORD, LPSTR) override { return E_FAIL; }
  HRESULT Clear() override { return 0; }
  HRESULT Render(IDirect3DRMFrame*) override { return 0; }
  HRESULT SetFront(D3DVALUE) override { return 0; }
  HRESULT SetBack(D3DVALUE) override { return 0; }
  HRESULT SetField(D3DVALUE) override { return 0; }
  D3DVALUE GetFront() override { return 1.0f; }
  D3DVALUE GetBack() override { return 30.0f; }
  D3DVALUE GetField() override { return 0.5f; }
  // Stores the corners in RECT order, left, top, right, bottom, so a test can read each update by
  // field name.
  HRESULT ForceUpdate(DWORD x1, DWORD y1, DWORD x2, DWORD y2) override {
    updates.push_back({static_cast<LONG>(x1), static_cast<LONG>(y1), static_cast<LONG>(x2), static_cast<LONG>(y2)});
    return 0;
  }
  // Adds a reference for the caller, so a draw that forgets to release it leaves d3d.count.refs
  // above 1.
  HRESULT GetDirect3DViewport(IDirect3DViewport** viewport) override {
    d3d.AddRef();
    *viewport = &d3d;
    return 0;
  }
  RecordingD3DViewport d3d;
  std::vector<RECT> updates;
};

class RecordingMaterial : public IDirect3DMaterial2 {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT SetMaterial(LPD3DMATERIAL) override { return 0; }
  HRESULT GetMaterial(LPD3DMATERIAL) override { return 0; }
  // Counts the queries so a test can tell a handle fetched for each draw from one that was cached.
  HRESULT GetHandle(IDirect3DDevice2*, D3DMATERIALHANDLE* handle) override {
    ++handleQueries;
    *handle = 0x4D;
    return 0;
  }
  int handleQueries = 0;
};

class RecordingDevice : public IDirect3DDevice2 {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT BeginScene() override { return 0; }
  HRESULT EndScene() override { return 0; }
  // Appends every call, repeats included, so tests can compare the exact order and see ZENABLE set
  // twice in one draw.
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
    states.push_back({state, value});
    return 0;
  }
  // Reading a state back fails, so code under test cannot depend on saving and restoring the
  // earlier values.
  HRESULT GetRenderState(D3DRENDERSTATETYPE, LPDWORD) override { return E_FAIL; }
  HRESULT SetLightState(D3DLIGHTSTATETYPE state, DWORD value) override {
    if (state == D3DLIGHTSTATE_MATERIAL) material = value;
    return 0;
  }
  HRESULT GetLightState(D3DLIGHTSTATETYPE, LPDWORD) override { return E_FAIL; }
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE, LPD3DMATRIX) override { return 0; }
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE, LPD3DMATRIX) override { return E_FAIL; }
  // Keeps the bare pointer without a reference. It is meant for comparing addresses, and stays
  // valid because the viewport belongs to the fixture.
  HRESULT SetCurrentViewport(IDirect3DViewport2* viewport) override {
    current = viewport;
    return 0;
  }
  HRESULT GetCurrentViewport(IDirect3DViewport2**) override { return E_FAIL; }
  HRESULT SetClipStatus(LPD3DCLIPSTATUS status) override {
    clipSet = *status;
    return 0;
  }
  // Answers from clipResult, not from what SetClipStatus stored, so the starting extents and the
  // reported ones can be checked apart.
  HRESULT GetClipStatus(LPD3DCLIPSTATUS status) override {
    if (clipFails) return E_FAIL;
    *status = clipResult;
    return 0;
  }
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, LPVOID vertices, DWORD count,
                        DWORD flags) override {
    // Records the vertex pointer, not the vertices, which lets a test prove that the strip's own
    // copy was handed over.
    draws.push_back({type, vertexType, vertices, count, flags});
    return 0;
  }
  struct Draw {
    D3DPRIMITIVETYPE type;
    D3DVERTEXTYPE vertexType;
    LPVOID vertices;
    DWORD count;
    DWORD flags;
  };
  std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> states;
  DWORD material = 0;
  IDirect3DViewport2* current = nullptr;
  D3DCLIPSTATUS clipSet{};
  D3DCLIPSTATUS clipResult{};
  bool clipFails = false;
  std::vector<Draw> draws;
};

class EffectStripDrawTest : public ::testing::Test {
 protected:
  // Points the game's globals at fixture members, so the draw runs with no real device. Part 2 is
  // the last valid one of three and the only one with a material.
  void SetUp() override {
    platform::hooks::ResetAll();
    parts_[2].material = &material_;
    g_effects[FX_THUNDER].parts = parts_;
    g_effects[FX_THUNDER].partCount = 3;
    g_effectTextures[TEX_THUNDER2].handle = 0x7A;
    g_viewport = &gameViewport_;
    g_d3dDevice = &device_;
    params_.vertexCount = 4;
    params_.effectIndex = FX_THUNDER;
    params_.partIndex = 2;
    params_.textureIndex = TEX_THUNDER2;
    params_.zEnable = 1;
    CopyEffectVertices(&params_, kStrip, 4);
    // The extents are ordered min x, max x, min y, max y, so this area spans x from 10.75 to 300.5
    // and y from 20.25 to 200.99. The fractions are there to expose rounding.
    device_.clipResult = {D3DCLIPSTATUS_EXTENTS2, 0, 10.75f, 300.5f, 20.25f, 200.99f, 0.0f, 1.0f};
  }
  // The globals point into this fixture, which is destroyed right after, so they are reset here to
  // keep later tests from following dangling pointers.
  void TearDown() override {
    FreeEffectStripVertices(nullptr, &params_);
    g_effects[FX_THUNDER] = EffectRecord{};
    g_effectTextures[TEX_THUNDER2] = TextureSlot{};
    g_viewport = nullptr;
    g_d3dDevice = nullptr;
  }
  EffectPart parts_[3]{};
  RecordingMaterial material_;
  RecordingDevice device_;
  RecordingRMViewport renderViewport_;  // the one Retained Mode passes in
  RecordingRMViewport gameViewport_;    // g_viewport
  UserVisualParams params_{};
};

TEST_F(EffectStripDrawTest, DrawsAdditivelyWithItsTextureAndMaterialAndReportsTheArea) {
  for (int zEnable : {1, 0}) {
    SCOPED_TRACE(zEnable);
    params_.zEnable = zEnable;
    // The records are emptied for each pass so its checks see one draw only. The material's query
    // counter is deliberately left running and is checked after the loop.
    device_.states.clear();
    device_.draws.clear();
    gameViewport_.updates.clear();
    // The device argument is null, yet the calls land on device_, so the callback draws through
    // g_d3dDevice.
    ASSERT_EQ(EffectVisualCallback(nullptr, &params_, D3DRMUSERVISUAL_RENDER, nullptr, &renderViewport_), 0);

    // Empty 2D extents, widened by whatever the strip draws.
    EXPECT_EQ(device_.clipSet.dwFlags, static_cast<DWORD>(D3DCLIPSTATUS_EXTENTS2));
    // The minimum starts above the maximum, 2048 against 0, so the first drawn point inside that
    // range replaces both bounds.
    EXPECT_EQ(device_.clipSet.minx, 2048.0f);
    EXPECT_EQ(device_.clipSet.maxx, 0.0f);
    EXPECT_EQ(device_.clipSet.miny, 2048.0f);
    EXPECT_EQ(device_.clipSet.maxy, 0.0f);
    EXPECT_EQ(device_.current, static_cast<IDirect3DViewport2*>(&renderViewport_.d3d));

    // The comparison covers order and length, so an added, dropped or moved state call fails it.
    // Blending ONE with ONE sums source and target: 0.25 drawn over 0.5 gives 0.75.
    const std::vector<std::pair<D3DRENDERSTATETYPE, DWORD>> want = {
        {D3DRENDERSTATE_ZENABLE, static_cast<DWORD>(zEnable)},
        {D3DRENDERSTATE_ZWRITEENABLE, 0},
        {D3DRENDERSTATE_ALPHABLENDENABLE, 1},
        {D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE},
        {D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE},
        {D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1},
        {D3DRENDERSTATE_SPECULARENABLE, 0},
        {D3DRENDERSTATE_CULLMODE, D3DCULL_NONE},
        {D3DRENDERSTATE_TEXTUREHANDLE, 0x7A},
        {D3DRENDERSTATE_ZENABLE, 0},  // only the depth test is switched off again
    };
    EXPECT_EQ(device_.states, want);
    EXPECT_EQ(device_.material, 0x4Du);

    ASSERT_EQ(device_.draws.size(), 1u);
    EXPECT_EQ(device_.draws[0].type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(device_.draws[0].vertexType, D3DVT_VERTEX);
    EXPECT_EQ(device_.draws[0].vertices, static_cast<LPVOID>(params_.vertices));
    EXPECT_EQ(device_.draws[0].count, 4u);
    EXPECT_EQ(device_.draws[0].flags, static_cast<DWORD>(D3DDP_WAIT));

    // The changed area goes to the game's viewport, truncated toward zero.
    ASSERT_EQ(gameViewport_.updates.size(), 1u);
    EXPECT_EQ(gameViewport_.updates[0].left, 10);
    EXPECT_EQ(gameViewport_.updates[0].top, 20);
    EXPECT_EQ(gameViewport_.updates[0].right, 300);
    EXPECT_EQ(gameViewport_.updates[0].bottom, 200);
    EXPECT_TRUE(renderViewport_.updates.empty());
    // Each interface handed out raises the count, from 1 to 2 for the viewport and to 3 for its
    // second interface, and two releases bring it back to 1.
    EXPECT_EQ(renderViewport_.d3d.count.refs, 1) << "both viewport interfaces released";
  }
  EXPECT_EQ(material_.handleQueries, 2) << "the handle is asked at every draw";
}

TEST_F(EffectStripDrawTest, UnreadableClipStatusFailsTheStrip) {
  device_.clipFails = true;
  // The strip's own failure answer is 0, which the callback turns into E_FAIL for Retained Mode.
  EXPECT_EQ(RenderEffectStrip(&params_, &device_, &renderViewport_), 0);
  EXPECT_EQ(EffectVisualCallback(nullptr, &params_, D3DRMUSERVISUAL_RENDER, nullptr, &renderViewport_), E_FAIL);
  EXPECT_TRUE(gameViewport_.updates.empty());
  ASSERT_FALSE(device_.states.empty());
  // The texture handle is the last state set before the draw, so finding it at the end shows that
  // the early exit skipped the closing ZENABLE call.
  EXPECT_EQ(device_.states.back().first, D3DRENDERSTATE_TEXTUREHANDLE) << "the depth test stays as set";
  EXPECT_EQ(renderViewport_.d3d.count.refs, 1);
}

TEST_F(EffectStripDrawTest, APartWithoutMaterialDrawsNothing) {
  parts_[2].material = nullptr;
  // Having nothing to draw counts as success, so the answer is 1 and not the 0 of a failed strip.
  EXPECT_EQ(RenderEffectStrip(&params_, &device_, &renderViewport_), 1);
  // With a partCount of 3 the valid indexes are 0 to 2, so 3 is the first one outside and reading
  // it would run past parts_.
  params_.partIndex = 3;  // past the record's parts
  // The material is put back so that only the index can be the cause of the second skip.
  parts_[2].material = &material_;
  EXPECT_EQ(RenderEffectStrip(&params_, &device_, &renderViewport_), 1);
  EXPECT_TRUE(device_.draws.empty());
  // No state was set either, so both checks come before the first change to the device.
  EXPECT_TRUE(device_.states.empty());
}

}  // namespace
