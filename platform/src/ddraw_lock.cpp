// Direct access to a surface's pixels: locks, colour keys and device contexts.
#include <cstring>
#include <map>

#include "ddraw_impl.h"
#include "fault_injection.h"

namespace platform {
namespace ddraw {
namespace {

std::map<HDC, std::unique_ptr<DeviceContext>>& LiveDCs() {
  static std::map<HDC, std::unique_ptr<DeviceContext>> contexts;
  return contexts;
}

bool RectInside(const RECT& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right &&
         r.top < r.bottom;
}

}  // namespace

HDC RegisterDC(std::unique_ptr<DeviceContext> context) {
  HDC handle = reinterpret_cast<HDC>(context.get());
  LiveDCs()[handle] = std::move(context);
  return handle;
}

bool UnregisterDC(HDC dc) { return LiveDCs().erase(dc) != 0; }

SharedPixels PixelsOfDC(HDC dc) {
  auto it = LiveDCs().find(dc);
  return it == LiveDCs().end() ? nullptr : it->second->pixels;
}

void Surface::DrawnOn() {
  if (display_->primary == this && pixels_) PresentPrimary(*pixels_);
}

HRESULT Surface::Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) {
  if (fault::ShouldFail("Lock")) return DDERR_GENERIC;
  if (!DescSizeValid(desc)) return DDERR_INVALIDPARAMS;
  if (!pixels_) return DDERR_UNSUPPORTED;  // z-buffers keep no pixels of their own
  // Everything finishes before it returns, so a lock never has to wait; it
  // can only find the surface held by another lock or a device context.
  if (busy()) return DDERR_SURFACEBUSY;
  RECT whole{0, 0, width(), height()};
  if (rect && !RectInside(*rect, width(), height())) return DDERR_INVALIDRECT;
  const RECT& r = rect ? *rect : whole;
  FillDesc(desc);
  desc->dwFlags |= DDSD_LPSURFACE;
  desc->lpSurface = pixels_->Row(r.top) + r.left;
  locked_ = true;
  return DD_OK;
}

HRESULT Surface::Unlock(LPVOID rect) {
  if (fault::ShouldFail("Unlock")) return DDERR_GENERIC;
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  DrawnOn();
  return DD_OK;
}

HRESULT Surface::SetColorKey(DWORD flags, LPDDCOLORKEY key) {
  if (fault::ShouldFail("SetColorKey")) return DDERR_GENERIC;
  if (!(flags & DDCKEY_SRCBLT)) return DDERR_UNSUPPORTED;  // only source keys for blits exist
  if (!pixels_) return DDERR_UNSUPPORTED;
  if (!key) {
    hasSourceKey_ = false;  // no key: the surface blits opaque again
    return DD_OK;
  }
  hasSourceKey_ = true;
  sourceKey_.dwColorSpaceLowValue = key->dwColorSpaceLowValue & 0xFFFF;
  sourceKey_.dwColorSpaceHighValue = key->dwColorSpaceHighValue & 0xFFFF;
  return DD_OK;
}

HRESULT Surface::GetColorKey(DWORD flags, LPDDCOLORKEY key) {
  if (fault::ShouldFail("GetColorKey")) return DDERR_GENERIC;
  if (!key || !(flags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  if (!hasSourceKey_) return DDERR_NOCOLORKEY;
  *key = sourceKey_;
  return DD_OK;
}

HRESULT Surface::GetDC(HDC* dc) {
  if (fault::ShouldFail("GetDC")) return DDERR_GENERIC;
  if (!dc) return DDERR_INVALIDPARAMS;
  *dc = nullptr;
  if (!pixels_) return DDERR_UNSUPPORTED;
  if (dc_) return DDERR_DCALREADYCREATED;
  if (locked_) return DDERR_SURFACEBUSY;
  auto context = std::make_unique<DeviceContext>();
  context->pixels = pixels_;
  dc_ = RegisterDC(std::move(context));
  *dc = dc_;
  return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC dc) {
  if (fault::ShouldFail("ReleaseDC")) return DDERR_GENERIC;
  if (!dc || dc != dc_) return DDERR_NODC;
  UnregisterDC(dc_);
  dc_ = nullptr;
  DrawnOn();
  return DD_OK;
}

}  // namespace ddraw
}  // namespace platform
