// The Immediate-Mode device as the game drives it: device choice, effect
// strips, screen quads, clip-status extents, handles and failures.
#include <gtest/gtest.h>

#include <cmath>

#include "d3d_test_support.h"
#include "platform/test_hooks.h"
#include "platform/test_hooks_d3d.h"

namespace {

using platform::PixelLayout;
using namespace d3dtest;
namespace hooks = platform::hooks;

// The game's own device choice: the first hardware device wins, its z-buffer
// depth is the last of 32, 24, 16 that it offers.
struct Choice {
  int found = 0;
  int zBufferDepth = 16;
  GUID guid{};
  int calls = 0;
};
HRESULT CALLBACK ChooseDevice(GUID* guid, LPSTR, LPSTR, LPD3DDEVICEDESC hw, LPD3DDEVICEDESC, LPVOID context) {
  auto* c = static_cast<Choice*>(context);
  ++c->calls;
  if (c->found == 1 || hw->dcmColorModel == 0) return D3DENUMRET_OK;
  if (hw->dwDeviceZBufferBitDepth & DDBD_32) c->zBufferDepth = 32;
  if (hw->dwDeviceZBufferBitDepth & DDBD_24) c->zBufferDepth = 24;
  if (hw->dwDeviceZBufferBitDepth & DDBD_16) c->zBufferDepth = 16;
  c->found = 1;
  c->guid = *guid;
  return D3DENUMRET_OK;
}

class D3DTest : public ::testing::Test {
 protected:
  void SetUp() override { hooks::ResetAll(); }
  void TearDown() override {
    hooks::ResetAll();
    platform::d3d::SetSurfaceResolver(nullptr);
  }
};

TEST_F(D3DTest, EnumDevicesOffersWhatTheHooksChoose) {
  struct Case {
    const char* name;
    hooks::OfferedD3DDevices offer;
    int found, depth, calls;
  };
  hooks::OfferedD3DDevices all;
  hooks::OfferedD3DDevices z16and32 = all;
  z16and32.hardwareZBufferDepths = DDBD_16 | DDBD_32;
  hooks::OfferedD3DDevices z24 = all;
  z24.hardwareZBufferDepths = DDBD_24;
  hooks::OfferedD3DDevices zNone = all;
  zNone.hardwareZBufferDepths = 0;
  hooks::OfferedD3DDevices software = all;
  software.hardware = false;
  const Case cases[] = {{"default", all, 1, 16, 4},  {"16 and 32", z16and32, 1, 16, 4}, {"24 only", z24, 1, 24, 4},
                        {"no depths", zNone, 1, 16, 4}, {"software only", software, 0, 16, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hooks::SetOfferedD3DDevices(c.offer);
    Ref<IDirect3D2> d3d(platform::d3d::CreateDirect3D());
    Choice choice;
    ASSERT_EQ(d3d->EnumDevices(&ChooseDevice, &choice), D3D_OK);
    EXPECT_EQ(choice.found, c.found);
    EXPECT_EQ(choice.zBufferDepth, c.depth);
    EXPECT_EQ(choice.calls, c.calls);
    if (c.found) {
      EXPECT_TRUE(choice.guid == IID_IDirect3DHALDevice);
    }
  }
}

TEST_F(D3DTest, CreateDeviceTakesOfferedKindsOnResolvedSurfacesAndFailsWhenPlanned) {
  auto pixels = MakeTarget(8, 8);
  auto* fakeSurface = reinterpret_cast<IDirectDrawSurface*>(0x1000);
  platform::d3d::SetSurfaceResolver([&](IDirectDrawSurface* s, platform::SharedPixels* out, bool* depth) {
    if (s != fakeSurface) return false;
    *out = pixels;
    *depth = true;
    return true;
  });
  hooks::OfferedD3DDevices noRamp;
  noRamp.ramp = false;
  hooks::SetOfferedD3DDevices(noRamp);
  Ref<IDirect3D2> d3d(platform::d3d::CreateDirect3D());

  IDirect3DDevice2* device = nullptr;
  EXPECT_NE(d3d->CreateDevice(IID_IDirect3DRampDevice, fakeSurface, &device), D3D_OK);  // not offered
  EXPECT_EQ(device, nullptr);
  EXPECT_NE(d3d->CreateDevice(IID_IDirect3DMMXDevice, reinterpret_cast<IDirectDrawSurface*>(0x2000), &device), D3D_OK);
  hooks::FailCall("CreateDevice", 1);
  EXPECT_NE(d3d->CreateDevice(IID_IDirect3DMMXDevice, fakeSurface, &device), D3D_OK);
  EXPECT_EQ(device, nullptr);

  ASSERT_EQ(d3d->CreateDevice(IID_IDirect3DMMXDevice, fakeSurface, &device), D3D_OK);
  Ref<IDirect3DDevice2> held(device);
  EXPECT_EQ(platform::d3d::DeviceTarget(device), pixels);
  DWORD z = 0;
  device->GetRenderState(D3DRENDERSTATE_ZENABLE, &z);
  EXPECT_EQ(z, 1u);  // a z-buffer is attached: the depth test starts on

  hooks::FailCall("CreateMaterial", 1);
  IDirect3DMaterial2* material = nullptr;
  EXPECT_NE(d3d->CreateMaterial(&material, nullptr), D3D_OK);
  EXPECT_EQ(material, nullptr);
  hooks::FailCall("EnumDevices", 1);
  Choice choice;
  EXPECT_NE(d3d->EnumDevices(&ChooseDevice, &choice), D3D_OK);
  EXPECT_EQ(choice.calls, 0);
}

// An effect strip: emissive-only material, zero normals, additive. Its colour
// is the emissive colour clamped to 0..1, never wrapped.
TEST_F(D3DTest, StripTakesTheClampedEmissiveColourInBothLayouts) {
  struct Case {
    float r, g, b;
    Rgb expected;
  };
  for (PixelLayout layout : {PixelLayout::RGB565, PixelLayout::RGB555}) {
    for (const Case& c : {Case{1, 1, 1, {255, 255, 255}}, Case{0, 0, 0, {0, 0, 0}}, Case{1.6f, -0.5f, 1, {255, 0, 255}},
                          Case{0.5f, 0, 0, {123, 0, 0}}}) {
      SCOPED_TRACE(::testing::Message() << c.r << "," << c.g << "," << c.b << (layout == PixelLayout::RGB565 ? " 565" : " 555"));
      DeviceFixture f(16, 16, layout);
      f.SetEmissive(c.r, c.g, c.b);
      f.Additive(true);
      ASSERT_EQ(f.Square(2.0f), D3D_OK);
      const Rgb got = f.Centre();
      EXPECT_NEAR(static_cast<int>(got.r), static_cast<int>(c.expected.r), 8);
      EXPECT_EQ(got.g, c.expected.g);
      EXPECT_EQ(got.b, c.expected.b);
      EXPECT_TRUE(Black(*f.target, 0, 0));  // the square does not reach the corners
    }
  }
}

// A square 2 units away covers the centre and not the corners; nearer hides
// farther; the strip's depth test decides whether it shows through, and it
// never writes depth.
TEST_F(D3DTest, StripsShowThroughOnlyWithTheDepthTestOffAndNeverWriteDepth) {
  for (bool zEnable : {false, true}) {
    SCOPED_TRACE(zEnable ? "depth test on" : "depth test off");
    DeviceFixture f(16, 16);
    f.SetEmissive(1, 0, 0);  // the opaque wall, 2 units away, drawn with the default states
    ASSERT_EQ(f.Square(2.0f, 0.5f), D3D_OK);
    EXPECT_EQ(f.Centre(), (Rgb{255, 0, 0}));
    EXPECT_TRUE(Black(*f.target, 0, 0));

    f.SetEmissive(0, 0, 1);  // the strip behind it, 4 units away
    f.Additive(zEnable);
    ASSERT_EQ(f.Square(4.0f, 3.0f), D3D_OK);
    EXPECT_EQ(f.Centre(), zEnable ? (Rgb{255, 0, 0}) : (Rgb{255, 0, 255}));
    EXPECT_EQ(At(*f.target, 3, 3), (Rgb{0, 0, 255}));  // around the wall the strip shows either way

    // A far opaque face drawn after the strip still shows where only the
    // strip was: the strip left no depth behind.
    f.device->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    f.device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 1);
    f.device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    f.SetEmissive(0, 1, 0);
    ASSERT_EQ(f.Square(8.0f, 8.0f), D3D_OK);
    EXPECT_EQ(At(*f.target, 3, 3), (Rgb{0, 255, 0}));
    EXPECT_EQ(f.Centre(), zEnable ? (Rgb{255, 0, 0}) : (Rgb{255, 0, 255}));  // the wall's depth holds
  }
}

// Objects nearer than the front plane or beyond the back plane are cut off
// before the divide; a face behind the eye draws nothing at all.
TEST_F(D3DTest, FrontAndBackPlanesClip) {
  const int w = 64, centre = 32;
  struct Case {
    const char* name;
    D3DVERTEX v[3];
    int drawnRow, emptyRow;  // -1: nothing at all may be drawn
  };
  const Case cases[] = {
      // From z 0.8 (bottom) to 1.5 (top): the part nearer than 1 is gone, so
      // the bottom of the face ends at the cut, above where z 0.8 projects.
      {"crossing the front plane", {V(-0.5f, -0.5f, 0.8f), V(0, 0.5f, 1.5f), V(0.5f, -0.5f, 0.8f)}, centre, 43},
      // From z 20 (bottom) to 40 (top) with the back plane at 30: the upper half is gone.
      {"crossing the back plane", {V(-5, -5, 20), V(0, 5, 40), V(5, -5, 20)}, 36, 29},
      {"between the eye and the front plane", {V(-0.2f, -0.2f, 0.5f), V(0, 0.2f, 0.5f), V(0.2f, -0.2f, 0.5f)}, -1, -1},
      {"behind the eye", {V(-1, -1, -2), V(0, 1, -2), V(1, -1, -2)}, -1, -1},
      {"beyond the back plane", {V(-10, -10, 35), V(0, 10, 35), V(10, -10, 35)}, -1, -1},
      // A floor reaching behind the camera: only its part beyond the front
      // plane shows, below the middle; nothing is mirrored above it.
      {"around the eye", {V(-1, -0.3f, -3), V(0, -0.3f, 3), V(1, -0.3f, -3)}, 38, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceFixture f(w, w);
    f.device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    D3DVERTEX v[3] = {c.v[0], c.v[1], c.v[2]};
    ASSERT_EQ(f.device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_VERTEX, v, 3, D3DDP_WAIT), D3D_OK);
    if (c.drawnRow < 0) {
      EXPECT_EQ(CountNonBlack(*f.target), 0);
      continue;
    }
    EXPECT_FALSE(Black(*f.target, centre, c.drawnRow));
    EXPECT_TRUE(Black(*f.target, centre, c.emptyRow));
  }
}

// The effect strip's clip-status round: empty extents in, what was drawn out.
TEST_F(D3DTest, ClipStatusExtentsGrowByWhatWasDrawn) {
  DeviceFixture f(64, 48);
  f.Additive(false);
  D3DCLIPSTATUS status{D3DCLIPSTATUS_EXTENTS2, 0, 2048.0f, 0.0f, 2048.0f, 0.0f, 0.0f, 0.0f};
  ASSERT_EQ(f.device->SetClipStatus(&status), D3D_OK);

  D3DTLVERTEX quad[4] = {Tl(10, 12, 0.5f, 0xffffffff), Tl(30, 12, 0.5f, 0xffffffff), Tl(10, 20, 0.5f, 0xffffffff),
                         Tl(30, 20, 0.5f, 0xffffffff)};
  f.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_TLVERTEX, quad, 4, D3DDP_WAIT);
  D3DCLIPSTATUS out{};
  ASSERT_EQ(f.device->GetClipStatus(&out), D3D_OK);
  EXPECT_FLOAT_EQ(out.minx, 10);
  EXPECT_FLOAT_EQ(out.maxx, 30);
  EXPECT_FLOAT_EQ(out.miny, 12);
  EXPECT_FLOAT_EQ(out.maxy, 20);
  // Every drawn pixel lies inside the extents.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      if (!Black(*f.target, x, y)) {
        ASSERT_TRUE(x >= 10 && x < 30 && y >= 12 && y < 20) << x << "," << y;
      }

  // A second draw, partly off the target, widens them only up to its edge.
  D3DTLVERTEX off[3] = {Tl(50, 30, 0.5f, 0xffffffff), Tl(90, 30, 0.5f, 0xffffffff), Tl(50, 60, 0.5f, 0xffffffff)};
  f.device->DrawPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, off, 3, D3DDP_WAIT);
  f.device->GetClipStatus(&out);
  EXPECT_FLOAT_EQ(out.minx, 10);
  EXPECT_FLOAT_EQ(out.maxx, 64);
  EXPECT_FLOAT_EQ(out.maxy, 48);

  // Nothing drawn (black strip behind the eye): the extents stay empty.
  f.device->SetClipStatus(&status);
  f.Square(-3.0f);
  f.device->GetClipStatus(&out);
  EXPECT_FLOAT_EQ(out.minx, 2048);
  EXPECT_FLOAT_EQ(out.maxx, 0);

  hooks::FailCall("GetClipStatus", 1);
  EXPECT_NE(f.device->GetClipStatus(&out), D3D_OK);
}

// A screen quad as the HUD draws it: pre-transformed, additive, textured. Black
// texels leave the picture as it was; the texture's colour adds onto it.
TEST_F(D3DTest, ScreenQuadsAddTheirTextureOverThePicture) {
  for (PixelLayout layout : {PixelLayout::RGB565, PixelLayout::RGB555}) {
    DeviceFixture f(16, 16, layout);
    const uint16_t grey = platform::raster::PackPixel(layout, 64, 64, 64);
    std::fill(f.target->pixels.begin(), f.target->pixels.end(), grey);
    auto tex = MakeTarget(2, 1, layout);
    tex->Row(0)[0] = 0;                                                   // black: adds nothing
    tex->Row(0)[1] = platform::raster::PackPixel(layout, 255, 0, 0);  // red: saturates red
    Ref<IDirect3DTexture2> texture;
    ASSERT_EQ(platform::d3d::CreateTextureFromPixels(tex, &texture), D3D_OK);
    D3DTEXTUREHANDLE handle = 0;
    ASSERT_EQ(texture->GetHandle(f.device, &handle), D3D_OK);
    f.Additive(false);
    f.device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, handle);
    D3DTLVERTEX q[4] = {Tl(0, 0, 0.9f, 0xffffffff, 0, 0), Tl(16, 0, 0.9f, 0xffffffff, 1, 0),
                        Tl(0, 16, 0.9f, 0xffffffff, 0, 1), Tl(16, 16, 0.9f, 0xffffffff, 1, 1)};
    ASSERT_EQ(f.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_TLVERTEX, q, 4, D3DDP_WAIT), D3D_OK);
    EXPECT_EQ(f.target->Row(8)[3], grey);
    const Rgb right = At(*f.target, 12, 8);
    EXPECT_EQ(right.r, 255u);
    EXPECT_EQ(right.g, At(*f.target, 3, 8).g);
  }
}

// Handles name their object while it lives, and nothing after it is gone.
TEST_F(D3DTest, HandlesStayValidWhileTheirObjectsLive) {
  DeviceFixture f(8, 8);
  f.device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  auto tex = MakeTarget(1, 1);
  tex->Row(0)[0] = platform::raster::PackPixel(platform::PixelLayout::RGB565, 0, 255, 0);
  IDirect3DTexture2* texture = nullptr;
  platform::d3d::CreateTextureFromPixels(tex, &texture);
  D3DTEXTUREHANDLE th = 0, th2 = 0;
  texture->GetHandle(f.device, &th);
  texture->GetHandle(f.device, &th2);
  EXPECT_NE(th, 0u);
  EXPECT_EQ(th, th2);
  f.device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, th);
  f.Square(2.0f, 2.0f);
  EXPECT_EQ(f.Centre(), (Rgb{0, 255, 0}));  // white material times the green texel

  texture->Release();  // the handle now names nothing: untextured white
  f.Square(2.0f, 2.0f);
  EXPECT_EQ(f.Centre(), (Rgb{255, 255, 255}));

  IDirect3DMaterial2* red = nullptr;
  f.d3d->CreateMaterial(&red, nullptr);
  D3DMATERIAL m = Emissive(1, 0, 0);
  red->SetMaterial(&m);
  D3DMATERIAL back{};
  red->GetMaterial(&back);
  EXPECT_FLOAT_EQ(back.emissive.r, 1.0f);
  D3DMATERIALHANDLE mh = 0;
  red->GetHandle(f.device, &mh);
  f.device->SetLightState(D3DLIGHTSTATE_MATERIAL, mh);
  f.Square(2.0f, 2.0f);
  EXPECT_EQ(f.Centre(), (Rgb{255, 0, 0}));
  // A material recoloured after its handle was set draws in its new colour.
  m = Emissive(0, 0, 1);
  red->SetMaterial(&m);
  f.Square(2.0f, 2.0f);
  EXPECT_EQ(f.Centre(), (Rgb{0, 0, 255}));
  red->Release();
  EXPECT_EQ(platform::d3d::DeviceRasterizer(f.device) != nullptr, true);
}

// The viewport the game gets from Retained Mode answers for Viewport2 and
// bounds what the device draws.
TEST_F(D3DTest, CurrentViewportBoundsTheDrawing) {
  DeviceFixture f(16, 16);
  Ref<IDirect3DViewport2> created;
  ASSERT_EQ(platform::d3d::CreateViewport(&created), D3D_OK);
  IDirect3DViewport* v1 = created;  // as Retained Mode hands it out
  Ref<IDirect3DViewport2> v2;
  ASSERT_EQ(v1->QueryInterface(IID_IDirect3DViewport2, reinterpret_cast<void**>(&v2)), D3D_OK);
  EXPECT_EQ(static_cast<IDirect3DViewport*>(v2.p), v1);
  platform::d3d::SetViewportRect(v2, 0, 0, 8, 16);
  ASSERT_EQ(f.device->SetCurrentViewport(v2), D3D_OK);
  D3DTLVERTEX q[4] = {Tl(0, 0, 0.5f, 0xffffffff), Tl(16, 0, 0.5f, 0xffffffff), Tl(0, 16, 0.5f, 0xffffffff),
                      Tl(16, 16, 0.5f, 0xffffffff)};
  f.device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  f.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_TLVERTEX, q, 4, D3DDP_WAIT);
  EXPECT_FALSE(Black(*f.target, 7, 8));
  EXPECT_TRUE(Black(*f.target, 8, 8));
  EXPECT_EQ(CountNonBlack(*f.target), 8 * 16);
}

TEST_F(D3DTest, DrawPrimitiveRefusesUnknownKindsAndDrawsNothingForShortLists) {
  DeviceFixture f(8, 8);
  D3DVERTEX v[3] = {V(-1, 1, 2), V(1, 1, 2), V(-1, -1, 2)};
  EXPECT_EQ(f.device->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(1), D3DVT_VERTEX, v, 3, 0),
            D3DERR_INVALIDPRIMITIVETYPE);
  EXPECT_EQ(f.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, static_cast<D3DVERTEXTYPE>(2), v, 3, 0),
            D3DERR_INVALIDVERTEXTYPE);
  EXPECT_EQ(f.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_VERTEX, v, 2, 0), D3D_OK);
  EXPECT_NE(f.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_VERTEX, nullptr, 3, 0), D3D_OK);
  EXPECT_EQ(CountNonBlack(*f.target), 0);
}

}  // namespace
