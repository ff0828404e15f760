// The DirectDraw objects themselves, shared by the ddraw_*.cpp files only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "com_object.h"
#include "ddraw_internal.h"
#include "pixel_store.h"
#include "platform/ddraw.h"
#include "platform/test_hooks_ddraw.h"

namespace platform {
namespace ddraw {

constexpr int kDisplayWidth = 640;
constexpr int kDisplayHeight = 480;
constexpr int kMaxSurfaceSide = 4096;

class Surface;

// What one display (one DirectDraw object) shares with its surfaces. Surfaces
// hold it, so a surface released after its DirectDraw object still returns its
// video memory to a live account.
struct DisplayState {
  PixelLayout layout = PixelLayout::RGB565;
  uint32_t totalVideoBytes = 0;
  uint32_t usedVideoBytes = 0;
  bool cooperativeLevelSet = false;
  bool exclusive = false;
  bool modeSet = false;
  Surface* primary = nullptr;  // the live primary surface, if any
};

// The 16-bit masks of a layout, red, green, blue.
void LayoutMasks(PixelLayout layout, DWORD& red, DWORD& green, DWORD& blue);

// Video memory: takes `bytes` from the budget, false when it does not fit.
bool ChargeVideoMemory(DisplayState& display, uint32_t bytes);
void RefundVideoMemory(DisplayState& display, uint32_t bytes);

// Shows the primary's pixels through the backend: one Present per call.
void PresentPrimary(const PixelStore& primary);

// Accepts the game's 108 and our own sizeof.
inline bool DescSizeValid(const DDSURFACEDESC* desc) {
  return desc && (desc->dwSize == DDSURFACEDESC_GAME_SIZE || desc->dwSize == sizeof(DDSURFACEDESC));
}

// The context GetDC hands out: the handle is this object's address, looked up
// in a registry before use, so a stale handle is refused, never followed.
struct DeviceContext {
  SharedPixels pixels;
};
HDC RegisterDC(std::unique_ptr<DeviceContext> context);
// Forgets the context; false when the handle was not live.
bool UnregisterDC(HDC dc);

struct SurfaceSetup {
  DWORD caps = 0;
  int width = 0;
  int height = 0;
  int zBufferDepth = 0;  // non-zero for a z-buffer
  uint32_t videoBytes = 0;  // charged to the display; refunded at destruction
  int pitchPixels = 0;
};

class Surface final : public ComObject<IDirectDrawSurface> {
 public:
  Surface(std::shared_ptr<DisplayState> display, const SurfaceSetup& setup);

  HRESULT QueryInterface(REFIID riid, void** object) override;

  HRESULT Blt(LPRECT destRect, LPDIRECTDRAWSURFACE source, LPRECT sourceRect, DWORD flags,
              LPDDBLTFX fx) override;
  HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) override;
  HRESULT Unlock(LPVOID rect) override;
  HRESULT GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* attached) override;
  HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE attach) override;
  HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) override;
  HRESULT GetPixelFormat(LPDDPIXELFORMAT format) override;
  HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key) override;
  HRESULT GetColorKey(DWORD flags, LPDDCOLORKEY key) override;
  HRESULT GetDC(HDC* dc) override;
  HRESULT ReleaseDC(HDC dc) override;
  HRESULT Restore() override;
  HRESULT IsLost() override;

  // The primary takes its back buffer's first reference as its own.
  void AttachBackBuffer(Surface* backBuffer) { backBuffer_ = backBuffer; }

  DWORD caps() const { return setup_.caps; }
  int width() const { return setup_.width; }
  int height() const { return setup_.height; }
  int zBufferDepth() const { return setup_.zBufferDepth; }
  const SharedPixels& pixels() const { return pixels_; }
  Surface* zBuffer() const { return zBuffer_; }
  bool busy() const { return locked_ || dc_ != nullptr; }
  bool hasSourceKey() const { return hasSourceKey_; }
  const DDCOLORKEY& sourceKey() const { return sourceKey_; }

 private:
  ~Surface() override;
  // Presents after something was drawn onto the primary.
  void DrawnOn();
  void GetPixelFormatUnchecked(LPDDPIXELFORMAT format) const;
  void FillDesc(LPDDSURFACEDESC desc) const;

  std::shared_ptr<DisplayState> display_;
  SurfaceSetup setup_;
  SharedPixels pixels_;
  bool hasSourceKey_ = false;
  DDCOLORKEY sourceKey_{0, 0};
  bool locked_ = false;
  HDC dc_ = nullptr;
  Surface* backBuffer_ = nullptr;  // held: lives as long as this primary
  Surface* zBuffer_ = nullptr;     // held
};

// Our own surface behind the interface, or null.
Surface* AsSurface(IDirectDrawSurface* surface);

class DirectDraw final : public ComObject<IDirectDraw2> {
 public:
  explicit DirectDraw(std::shared_ptr<DisplayState> display) : display_(std::move(display)) {}

  HRESULT QueryInterface(REFIID riid, void** object) override;
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override;
  HRESULT RestoreDisplayMode() override;
  HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface, IUnknown* outer) override;
  HRESULT GetAvailableVidMem(LPDDSCAPS caps, LPDWORD total, LPDWORD free) override;

 private:
  ~DirectDraw() override = default;
  std::shared_ptr<DisplayState> display_;
};

// Settings for displays made from now on (the test hooks change them).
struct DisplaySettings {
  PixelLayout layout = PixelLayout::RGB565;
  uint32_t totalVideoBytes = hooks::kDefaultVideoMemoryBytes;
};
DisplaySettings& Settings();

// The pixels of the live primary surface, for the capture hook.
void SetCapturedPrimary(const SharedPixels& pixels);
SharedPixels CapturedPrimary();

const std::vector<SurfaceQueryExtension>& SurfaceQueryExtensions();

}  // namespace ddraw
}  // namespace platform
