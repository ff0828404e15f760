// Small targets, cameras and pixel readers shared by the 3D drawing tests.
#pragma once

#include <memory>

#include "d3d_internal.h"
#include "pixel_store.h"
#include "platform/d3d.h"
#include "raster/raster.h"

namespace d3dtest {

// Builds small 16-bit pixel targets, puts a 3D device on them and reads the results back.
// DeviceFixture ties the pieces together: it makes the target, creates a device on those same
// pixels, then sets a material and a camera, so a test can draw at once. Drawing goes through the
// device, while checks read the shared target directly with At, Black or CountNonBlack. Rows have
// no padding here, because the pitch equals the width.
inline platform::SharedPixels MakeTarget(int w, int h, platform::PixelLayout layout = platform::PixelLayout::RGB565,
                                         uint16_t fill = 0) {
  auto p = std::make_shared<platform::PixelStore>();
  p->width = w;
  p->height = h;
  p->pitchPixels = w;
  p->layout = layout;
  p->pixels.assign(static_cast<size_t>(w) * h, fill);
  return p;
}

struct Rgb {
  unsigned r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

inline Rgb At(const platform::PixelStore& p, int x, int y) {
  Rgb c{};
  platform::raster::UnpackPixel(p.layout, p.Row(y)[x], &c.r, &c.g, &c.b);
  return c;
}

// Tests the raw 16-bit word, so no layout is needed and a pixel counts as black only when all its
// bits are zero.
inline bool Black(const platform::PixelStore& p, int x, int y) { return p.Row(y)[x] == 0; }

inline int CountNonBlack(const platform::PixelStore& p) {
  int n = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) n += p.Row(y)[x] != 0;
  return n;
}

// Releases a COM-style object at the end of a scope.
template <class T>
struct Ref {
  T* p = nullptr;
  Ref() = default;
  // Takes over the caller's reference without adding one; the destructor gives that reference
  // back.
  explicit Ref(T* q) : p(q) {}
  // Two copies would release the same reference twice.
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  // Lets a Ref be passed as an out-parameter. The held pointer is not released first, so the Ref
  // should be empty at that point.
  T** operator&() { return &p; }
  operator T*() const { return p; }
};

inline D3DMATERIAL Emissive(float r, float g, float b) {
  D3DMATERIAL m{};
  m.dwSize = sizeof(D3DMATERIAL);
  m.emissive = {r, g, b, 0};
  return m;
}

inline D3DTLVERTEX Tl(float x, float y, float z, D3DCOLOR color, float u = 0, float v = 0) {
  return D3DTLVERTEX{x, y, z, 1.0f, color, 0, u, v};
}

inline D3DVERTEX V(float x, float y, float z, float u = 0, float v = 0) { return D3DVERTEX{x, y, z, 0, 0, 0, u, v}; }

// A camera at the origin looking along +z, 90 degrees wide and high.
inline void LookDownZ(IDirect3DDevice2* device, float front = 1.0f, float back = 30.0f) {
  D3DMATRIX id = platform::d3d::IdentityMatrix();
  D3DMATRIX proj = platform::d3d::PerspectiveMatrix(front, back, 1.0f, 1.0f);
  device->SetTransform(D3DTRANSFORMSTATE_WORLD, &id);
  device->SetTransform(D3DTRANSFORMSTATE_VIEW, &id);
  device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &proj);
}

// A device on its own target with an emissive material set as its light state.
struct DeviceFixture {
  // Members are destroyed in reverse order: the material and d3d go before the device, and the
  // target goes last.
  platform::SharedPixels target;
  Ref<IDirect3DDevice2> device;
  Ref<IDirect3D2> d3d;
  Ref<IDirect3DMaterial2> material;

  explicit DeviceFixture(int w = 32, int h = 32, platform::PixelLayout layout = platform::PixelLayout::RGB565,
                         bool depth = true)
      : target(MakeTarget(w, h, layout)), d3d(platform::d3d::CreateDirect3D()) {
    platform::d3d::CreateDeviceOnPixels(target, depth, &device);
    d3d->CreateMaterial(&material, nullptr);
    SetEmissive(1, 1, 1);
    LookDownZ(device);
  }
  void SetEmissive(float r, float g, float b) {
    D3DMATERIAL m = Emissive(r, g, b);
    material->SetMaterial(&m);
    D3DMATERIALHANDLE h = 0;
    // The light state takes a material handle, not a pointer, so the handle is fetched for this
    // device first.
    material->GetHandle(device, &h);
    device->SetLightState(D3DLIGHTSTATE_MATERIAL, h);
  }
  // The effect strips' state set: additive, no depth writes.
  void Additive(bool depthTest) {
    device->SetRenderState(D3DRENDERSTATE_ZENABLE, depthTest ? 1 : 0);
    device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  }
  // A square facing the camera at depth z, half-size s, as a strip.
  HRESULT Square(float z, float s = 0.5f, float cx = 0, float cy = 0) {
    // With the default camera, s / z is the share of the half-width covered: s = 0.5 at z = 2 on
    // 32 pixels gives 16 plus or minus 4, columns 12 to 19.
    D3DVERTEX v[4] = {V(cx - s, cy + s, z, 0, 0), V(cx + s, cy + s, z, 1, 0), V(cx - s, cy - s, z, 0, 1),
                      V(cx + s, cy - s, z, 1, 1)};
    return device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_VERTEX, v, 4, D3DDP_WAIT);
  }
  Rgb Centre() const { return At(*target, target->width / 2, target->height / 2); }
};

}  // namespace d3dtest
