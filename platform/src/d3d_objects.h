// The 3D objects behind the Immediate-Mode interfaces. Private to d3d_*.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "com_object.h"
#include "d3d_internal.h"
#include "raster/raster.h"

struct IDirect3DRMViewport;

namespace platform {
namespace d3d {

class MaterialImpl final : public ComObject<IDirect3DMaterial2> {
 public:
  MaterialImpl();
  ~MaterialImpl() override;
  HRESULT QueryInterface(REFIID riid, void** object) override;
  HRESULT SetMaterial(LPD3DMATERIAL material) override;
  HRESULT GetMaterial(LPD3DMATERIAL material) override;
  HRESULT GetHandle(IDirect3DDevice2* device, D3DMATERIALHANDLE* handle) override;

  const D3DMATERIAL& Data() const { return data_; }
  static MaterialImpl* FromHandle(D3DMATERIALHANDLE handle);

 private:
  D3DMATERIAL data_{};
  D3DMATERIALHANDLE handle_ = 0;
};

class TextureImpl final : public ComObject<IDirect3DTexture2> {
 public:
  explicit TextureImpl(SharedPixels pixels) : pixels_(std::move(pixels)) {}
  ~TextureImpl() override;
  HRESULT QueryInterface(REFIID riid, void** object) override;
  HRESULT GetHandle(IDirect3DDevice2* device, D3DTEXTUREHANDLE* handle) override;

  const SharedPixels& Pixels() const { return pixels_; }
  static TextureImpl* FromHandle(D3DTEXTUREHANDLE handle);

 private:
  SharedPixels pixels_;
  D3DTEXTUREHANDLE handle_ = 0;
};

class ViewportImpl final : public ComObject<IDirect3DViewport2> {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override;
  void SetRect(int x, int y, int width, int height) {
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
    hasRect_ = true;
  }
  // The rectangle on a target of the given size.
  RECT RectOn(int targetWidth, int targetHeight) const;

 private:
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  bool hasRect_ = false;
};

class DeviceImpl final : public ComObject<IDirect3DDevice2> {
 public:
  DeviceImpl(SharedPixels target, bool withDepth);
  ~DeviceImpl() override;
  HRESULT QueryInterface(REFIID riid, void** object) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, LPDWORD value) override;
  HRESULT SetLightState(D3DLIGHTSTATETYPE state, DWORD value) override;
  HRESULT GetLightState(D3DLIGHTSTATETYPE state, LPDWORD value) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, LPD3DMATRIX matrix) override;
  HRESULT SetCurrentViewport(IDirect3DViewport2* viewport) override;
  HRESULT GetCurrentViewport(IDirect3DViewport2** viewport) override;
  HRESULT SetClipStatus(LPD3DCLIPSTATUS status) override;
  HRESULT GetClipStatus(LPD3DCLIPSTATUS status) override;
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, LPVOID vertices, DWORD vertexCount,
                        DWORD flags) override;

  const SharedPixels& Target() const { return target_; }
  raster::Rasterizer& Rasterizer() { return raster_; }
  // Points the rasterizer at the current viewport; returns its rectangle.
  RECT PrepareViewport();
  // world * view * projection
  D3DMATRIX Combined(const D3DMATRIX& world) const;
  // Widens the clip-status extents by what the rasterizer drew since `before`.
  void BeginExtents();
  void EndExtents();
  // Hands the assembled triangles of a primitive to the rasterizer.
  void DrawAssembled(D3DPRIMITIVETYPE type, const raster::Vertex* v, size_t count, bool screenSpace);

  std::vector<raster::Vertex>& Scratch() { return scratch_; }

 private:
  raster::States StatesFromRenderStates(SharedPixels* keepTexture) const;

  SharedPixels target_;
  std::unique_ptr<raster::DepthBuffer> depth_;
  raster::Rasterizer raster_;
  std::array<DWORD, 64> renderStates_{};
  DWORD materialHandle_ = 0;
  D3DCOLOR ambient_ = 0;
  D3DMATRIX world_, view_, projection_;
  // The last product Combined made and what it was made of: meshes of one
  // frame and strips of one effect ask for the same one many times in a row.
  struct CombinedCache {
    bool valid = false;
    D3DMATRIX world, view, projection, product;
  };
  mutable CombinedCache combined_;
  D3DCLIPSTATUS clip_{};
  ViewportImpl* viewport_ = nullptr;
  bool inScene_ = false;
  std::vector<raster::Vertex> scratch_;
};

DeviceImpl* AsDevice(IDirect3DDevice2* device);

// The room a Retained-Mode viewport keeps from render to render for its
// batches, its transparent faces and its walk of the frames, as large as the
// most any render has needed; 0 for no viewport.
size_t ViewportScratchBytes(IDirect3DRMViewport* viewport);

// Hands the Retained-Mode scene graph its device and viewport factories.
void InstallRetainedModeFactories();

}  // namespace d3d
}  // namespace platform
