// Inside the platform: how the DirectDraw and Retained-Mode stand-ins reach
// the 3D devices without going through the game's calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "pixel_store.h"
#include "platform/d3d.h"
#include "raster/raster.h"

namespace platform {
namespace d3d {

// --- Objects ---------------------------------------------------------------------
// A new Direct3D object (one reference), for IDirectDraw's QueryInterface.
IDirect3D2* CreateDirect3D();

// A device drawing into `target`, with a depth buffer of its own when
// `withDepth` (a surface with an attached z-buffer). One reference.
HRESULT CreateDeviceOnPixels(SharedPixels target, bool withDepth, IDirect3DDevice2** device);

// A texture reading `pixels` (shared with its surface). One reference.
HRESULT CreateTextureFromPixels(SharedPixels pixels, IDirect3DTexture2** texture);

// An Immediate-Mode viewport covering the whole target until a rectangle is
// set. One reference.
HRESULT CreateViewport(IDirect3DViewport2** viewport);
void SetViewportRect(IDirect3DViewport* viewport, int x, int y, int width, int height);

// How IDirect3D2::CreateDevice finds the pixels behind a surface and whether a
// z-buffer is attached to it. By default: our DirectDraw's surfaces (their
// pixel store, and AttachedZBuffer). Tests may put their own; null restores
// the default.
using SurfaceResolver = std::function<bool(IDirectDrawSurface* surface, SharedPixels* pixels, bool* hasDepth)>;
void SetSurfaceResolver(SurfaceResolver resolver);

// The device's own state, for the scene side and tests; null for objects that
// are not our devices.
SharedPixels DeviceTarget(IDirect3DDevice2* device);
raster::Rasterizer* DeviceRasterizer(IDirect3DDevice2* device);

// --- Scene side (Retained-Mode render) ------------------------------------------
// Fills the device's current viewport rectangle (or `area` when given) with a
// colour and/or the depth buffer with the back plane.
void ClearDevice(IDirect3DDevice2* device, const RECT* area, D3DCOLOR color, bool clearColor, bool clearDepth);

// A projection for row vectors: x and y divided by the half-extents of the
// view at distance 1, depth 0 at `front` and 1 at `back`, w = distance.
D3DMATRIX PerspectiveMatrix(float front, float back, float halfWidth, float halfHeight);
D3DMATRIX MultiplyMatrix(const D3DMATRIX& a, const D3DMATRIX& b);  // a then b
D3DMATRIX IdentityMatrix();

struct DirectionalLight {
  D3DVECTOR direction;  // where the light shines to, in world axes (need not be unit)
  D3DCOLORVALUE color;
};
struct SceneLights {
  D3DCOLORVALUE ambient{0, 0, 0, 0};
  std::vector<DirectionalLight> directional;
};

struct MeshVertex {
  D3DVECTOR position;
  D3DVECTOR normal;
  float tu, tv;
};

// One batch of triangles with one colour and texture.
struct MeshDraw {
  const MeshVertex* vertices = nullptr;
  size_t vertexCount = 0;
  const uint32_t* indices = nullptr;  // three per triangle; out-of-range indices skip the triangle
  size_t indexCount = 0;
  D3DCOLORVALUE color{1, 1, 1, 1};     // face/material colour; alpha below 1 blends over the target
  D3DCOLORVALUE emissive{0, 0, 0, 0};
  SharedPixels texture;                // modulates; may be null
  bool bilinear = false;
  bool cullBackFaces = true;           // faces whose corners run counter-clockwise on screen are dropped
};

// Draws a mesh batch lit by `lights` (Gouraud: ambient plus each directional
// light on the normal turned to it, times the colour, plus emissive, clamped)
// with the device's view and projection and `world`. Uses its own depth test,
// depth write and blend settings, whatever the device's render states say.
HRESULT DrawMesh(IDirect3DDevice2* device, const D3DMATRIX& world, const SceneLights& lights, const MeshDraw& mesh);

}  // namespace d3d
}  // namespace platform
