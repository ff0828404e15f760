// The 3D device on the DirectDraw display: Direct3D from IDirectDraw, the
// device on the back buffer with its z-buffer, textures from texture surfaces.
#include <gtest/gtest.h>

#include "d3d_test_support.h"
#include "ddraw_fixture.h"

namespace {

using d3dtest::Ref;
using d3dtest::Rgb;

class D3DOnDisplay : public ddtest::Display {
 protected:
  IDirect3D2* Direct3D() {
    IDirect3D2* d3d = nullptr;
    EXPECT_EQ(ddraw->QueryInterface(IID_IDirect3D2, reinterpret_cast<void**>(&d3d)), S_OK);
    return d3d;
  }
  void AttachZBuffer(DWORD depth) {
    DDSURFACEDESC desc = ddtest::Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_ZBUFFERBITDEPTH,
                                      DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY, 640, 480);
    desc.dwZBufferBitDepth = depth;
    IDirectDrawSurface* z = nullptr;
    ASSERT_EQ(ddraw->CreateSurface(&desc, &z, nullptr), DD_OK);
    ASSERT_EQ(backBuffer->AddAttachedSurface(z), DD_OK);
    z->Release();  // the back buffer keeps it
  }
  Rgb BackAt(int x, int y) { return d3dtest::At(Store(backBuffer), x, y); }
};

// A square in front of the camera, half-size s at depth z, in one colour.
void Square(IDirect3DDevice2* device, IDirect3D2* d3d, float z, float s, float r, float g, float b) {
  Ref<IDirect3DMaterial2> m;
  d3d->CreateMaterial(&m, nullptr);
  D3DMATERIAL data = d3dtest::Emissive(r, g, b);
  m->SetMaterial(&data);
  D3DMATERIALHANDLE h = 0;
  m->GetHandle(device, &h);
  device->SetLightState(D3DLIGHTSTATE_MATERIAL, h);
  D3DVERTEX v[4] = {d3dtest::V(-s, s, z), d3dtest::V(s, s, z), d3dtest::V(-s, -s, z), d3dtest::V(s, -s, z)};
  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_VERTEX, v, 4, D3DDP_WAIT);
}

TEST_F(D3DOnDisplay, TheGamesStartUpDrawsIntoTheBackBufferWithDepth) {
  Ref<IDirect3D2> d3d(Direct3D());
  ASSERT_NE(d3d.p, nullptr);
  AttachZBuffer(16);
  Ref<IDirect3DDevice2> device;
  ASSERT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, backBuffer, &device), D3D_OK);
  EXPECT_EQ(platform::d3d::DeviceTarget(device), platform::ddraw::PixelsOf(backBuffer));
  d3dtest::LookDownZ(device);

  Square(device, d3d, 2.0f, 0.5f, 1, 0, 0);  // near, small
  Square(device, d3d, 4.0f, 3.0f, 0, 0, 1);  // far, large: behind the near one
  EXPECT_EQ(BackAt(320, 240), (Rgb{255, 0, 0}));
  EXPECT_EQ(BackAt(100, 240), (Rgb{0, 0, 255}));
  EXPECT_EQ(BackAt(0, 0), (Rgb{0, 0, 0}));
}

TEST_F(D3DOnDisplay, WithoutAZBufferTheDeviceStartsWithoutTheDepthTest) {
  Ref<IDirect3D2> d3d(Direct3D());
  Ref<IDirect3DDevice2> device;
  ASSERT_EQ(d3d->CreateDevice(IID_IDirect3DRampDevice, backBuffer, &device), D3D_OK);
  DWORD z = 1;
  device->GetRenderState(D3DRENDERSTATE_ZENABLE, &z);
  EXPECT_EQ(z, 0u);
  d3dtest::LookDownZ(device);
  device->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);  // asked for anyway: no depth to test against
  Square(device, d3d, 2.0f, 0.5f, 1, 0, 0);
  Square(device, d3d, 4.0f, 3.0f, 0, 0, 1);
  EXPECT_EQ(BackAt(320, 240), (Rgb{0, 0, 255}));  // painter's order

  // A z-buffer surface has no pixels to draw into.
  DDSURFACEDESC desc = ddtest::Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_ZBUFFERBITDEPTH,
                                    DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY, 640, 480);
  desc.dwZBufferBitDepth = 16;
  IDirectDrawSurface* zs = nullptr;
  ASSERT_EQ(ddraw->CreateSurface(&desc, &zs, nullptr), DD_OK);
  IDirect3DDevice2* none = nullptr;
  EXPECT_NE(d3d->CreateDevice(IID_IDirect3DRGBDevice, zs, &none), D3D_OK);
  EXPECT_EQ(none, nullptr);
  zs->Release();
}

// Texture surfaces become textures that keep their pixels after the surface
// is released; plain surfaces do not.
TEST_F(D3DOnDisplay, TextureSurfacesGiveTexturesSharingTheirPixels) {
  Ref<IDirect3D2> d3d(Direct3D());
  Ref<IDirect3DDevice2> device;
  ASSERT_EQ(d3d->CreateDevice(IID_IDirect3DHALDevice, backBuffer, &device), D3D_OK);
  d3dtest::LookDownZ(device);

  IDirectDrawSurface* plain = Make(4, 4);
  IDirect3DTexture2* refused = nullptr;
  EXPECT_EQ(plain->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&refused)), E_NOINTERFACE);
  EXPECT_EQ(refused, nullptr);
  plain->Release();

  IDirectDrawSurface* surface = Make(4, 4, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY);
  Fill(surface, platform::raster::PackPixel(Store(surface).layout, 0, 255, 0));
  Ref<IDirect3DTexture2> texture;
  ASSERT_EQ(surface->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&texture)), S_OK);
  surface->Release();
  D3DTEXTUREHANDLE handle = 0;
  ASSERT_EQ(texture->GetHandle(device, &handle), D3D_OK);
  device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, handle);
  Square(device, d3d, 2.0f, 0.5f, 1, 1, 1);
  EXPECT_EQ(BackAt(320, 240), (Rgb{0, 255, 0}));
}

}  // namespace
