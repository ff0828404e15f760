// The DirectDraw object: creation, cooperative level, display mode, and the
// interfaces it answers.
#include <new>
#include <vector>

#include "ddraw_impl.h"
#include "fault_injection.h"
#include "platform/test_hooks_ddraw.h"

// Identifiers of our own making.
const GUID IID_IDirectDraw = {0x76640001, 0x6464, 0x11d0, {0x9a, 0x11, 0x00, 0x40, 0x76, 0x64, 0x64, 0x01}};
const GUID IID_IDirectDraw2 = {0x76640002, 0x6464, 0x11d0, {0x9a, 0x11, 0x00, 0x40, 0x76, 0x64, 0x64, 0x02}};
const GUID IID_IDirectDrawSurface = {0x76640003, 0x6464, 0x11d0,
                                     {0x9a, 0x11, 0x00, 0x40, 0x76, 0x64, 0x64, 0x03}};

namespace platform {
namespace ddraw {
namespace {

// Built on first use, so a module may register an extension from its own static initialiser,
// whatever order the files are initialised in.
std::vector<DirectDrawQueryExtension>& DirectDrawExtensions() {
  static std::vector<DirectDrawQueryExtension> extensions;
  return extensions;
}
std::vector<SurfaceQueryExtension>& MutableSurfaceExtensions() {
  static std::vector<SurfaceQueryExtension> extensions;
  return extensions;
}

// Registered while the program loads. A reset puts the settings back to their defaults, but a
// display that already exists keeps the values DirectDrawCreate copied for it.
const bool kResetRegistered = [] {
  fault::RegisterReset([] { Settings() = DisplaySettings{}; });
  return true;
}();

}  // namespace

DisplaySettings& Settings() {
  static DisplaySettings settings;
  return settings;
}

// RGB555 gives five bits to each channel and leaves bit 15 out of the masks; RGB565 gives green a
// sixth bit, which moves red up one place. Full red is 0x7C00 in the first and 0xF800 in the
// second.
void LayoutMasks(PixelLayout layout, DWORD& red, DWORD& green, DWORD& blue) {
  if (layout == PixelLayout::RGB555) {
    red = 0x7C00;
    green = 0x03E0;
    blue = 0x001F;
  } else {
    red = 0xF800;
    green = 0x07E0;
    blue = 0x001F;
  }
}

void AddDirectDrawQueryExtension(DirectDrawQueryExtension extension) {
  DirectDrawExtensions().push_back(std::move(extension));
}
void AddSurfaceQueryExtension(SurfaceQueryExtension extension) {
  MutableSurfaceExtensions().push_back(std::move(extension));
}
const std::vector<SurfaceQueryExtension>& SurfaceQueryExtensions() { return MutableSurfaceExtensions(); }

HRESULT DirectDraw::QueryInterface(REFIID riid, void** object) {
  if (fault::ShouldFail("IDirectDraw::QueryInterface")) return E_NOINTERFACE;
  if (!object) return E_POINTER;
  *object = nullptr;
  // All three identifiers yield the same pointer, so comparing IUnknown pointers tells whether two
  // interfaces belong to one object. The reference taken here is the caller's to release.
  if (riid == IID_IUnknown || riid == IID_IDirectDraw || riid == IID_IDirectDraw2) {
    AddRef();
    *object = static_cast<IDirectDraw2*>(this);
    return S_OK;
  }
  for (const auto& extension : DirectDrawExtensions()) {
    const HRESULT hr = extension(this, riid, object);
    // Success and every error but E_NOINTERFACE end the search. After a refusal the pointer is
    // cleared, so nothing a declining extension left there reaches the caller.
    if (hr != E_NOINTERFACE) return hr;
    *object = nullptr;
  }
  return E_NOINTERFACE;
}

HRESULT DirectDraw::SetCooperativeLevel(HWND window, DWORD flags) {
  if (fault::ShouldFail("SetCooperativeLevel")) return DDERR_GENERIC;
  const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
  const bool fullscreen = (flags & DDSCL_FULLSCREEN) != 0;
  const bool normal = (flags & DDSCL_NORMAL) != 0;
  // Exactly one of normal or exclusive full screen; exclusive needs a window.
  if (normal == exclusive || exclusive != fullscreen || (exclusive && !window)) return DDERR_INVALIDPARAMS;
  // CreateSurface refuses to work until this is set. SetDisplayMode looks at the exclusive flag
  // instead, which a later call with DDSCL_NORMAL takes away again.
  display_->cooperativeLevelSet = true;
  display_->exclusive = exclusive;
  return DD_OK;
}

HRESULT DirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
  if (fault::ShouldFail("SetDisplayMode")) return DDERR_GENERIC;
  // Tested before the mode itself, so a caller without exclusive access gets this error even for a
  // mode that does not exist.
  if (!display_->exclusive) return DDERR_NOEXCLUSIVEMODE;
  if (width != kDisplayWidth || height != kDisplayHeight || bitsPerPixel != 16) return DDERR_INVALIDMODE;
  display_->modeSet = true;
  return DD_OK;
}

HRESULT DirectDraw::RestoreDisplayMode() {
  if (fault::ShouldFail("RestoreDisplayMode")) return DDERR_GENERIC;
  display_->modeSet = false;
  return DD_OK;
}

}  // namespace ddraw

namespace hooks {

// Reaches only DirectDraw objects created afterwards, since each display takes its own copy of the
// layout.
void SetDisplayFormat(DisplayFormat format) {
  ddraw::Settings().layout = format == DisplayFormat::RGB555 ? PixelLayout::RGB555 : PixelLayout::RGB565;
}

void SetTotalVideoMemory(uint32_t bytes) { ddraw::Settings().totalVideoBytes = bytes; }

}  // namespace hooks
}  // namespace platform

HRESULT WINAPI DirectDrawCreate(GUID* driver, LPDIRECTDRAW* ddraw, IUnknown* outer) {
  using namespace platform::ddraw;
  if (platform::fault::ShouldFail("DirectDrawCreate")) return DDERR_GENERIC;
  if (!ddraw) return DDERR_INVALIDPARAMS;
  *ddraw = nullptr;
  // Only the default display exists and aggregation is not offered.
  if (driver || outer) return DDERR_INVALIDPARAMS;
  // Shared with every surface, so a surface that outlives the DirectDraw object can still refund
  // its memory in its destructor.
  auto display = std::make_shared<DisplayState>();
  display->layout = Settings().layout;
  display->totalVideoBytes = Settings().totalVideoBytes;
  *ddraw = new DirectDraw(std::move(display));
  return DD_OK;
}
