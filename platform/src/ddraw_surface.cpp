// Surfaces: creation, lifetime and attachments, descriptions, and the
// interfaces a surface answers.
#include <cstring>
#include <new>

#include "ddraw_impl.h"
#include "fault_injection.h"

namespace platform {
namespace ddraw {
namespace {

// The sides are unsigned: a caller's -1 arrives as 4294967295 and fails the upper bound, so
// CreateSurface can cast both sides to int afterwards.
bool SizeValid(DWORD width, DWORD height) {
  return width >= 1 && height >= 1 && width <= kMaxSurfaceSide && height <= kMaxSurfaceSide;
}

// A format given with DDSD_PIXELFORMAT must be the display's own: every
// surface of a display shares one layout, so blits never convert.
bool FormatMatchesDisplay(const DDPIXELFORMAT& format, PixelLayout layout) {
  DWORD r, g, b;
  LayoutMasks(layout, r, g, b);
  return (format.dwFlags & DDPF_RGB) && format.dwRGBBitCount == 16 && format.dwRBitMask == r &&
         format.dwGBitMask == g && format.dwBBitMask == b;
}

// Video-memory rows are padded to 64 bytes, as display memory is; system
// memory and textures are packed, which the game's pixel routines assume.
int PitchFor(int width, DWORD caps) {
  // The result is in pixels, and 32 pixels of two bytes make the 64. A width of 100 becomes 131 &
  // ~31 = 128 pixels, or 256 bytes; a width of 64 stays 64.
  if ((caps & DDSCAPS_VIDEOMEMORY) && !(caps & DDSCAPS_TEXTURE)) return (width + 31) & ~31;
  return width;
}

}  // namespace

Surface::Surface(std::shared_ptr<DisplayState> display, const SurfaceSetup& setup)
    : display_(std::move(display)), setup_(setup) {
  // A z-buffer gets no store, and its null pixels_ is what Lock, GetDC and SetColorKey test to
  // refuse it.
  if (setup_.zBufferDepth == 0) {
    pixels_ = std::make_shared<PixelStore>();
    pixels_->width = setup_.width;
    pixels_->height = setup_.height;
    pixels_->pitchPixels = setup_.pitchPixels;
    pixels_->layout = display_->layout;
    // Sized by the pitch, not the width, because rows start a whole pitch apart. Every pixel
    // starts as 0, which is black in both layouts.
    pixels_->pixels.assign(static_cast<size_t>(setup_.pitchPixels) * setup_.height, 0);
  }
}

// Undoes what the surface registered elsewhere. Clearing the display's primary pointer lets
// CreateSurface make a new primary, and dropping the device context makes PixelsOfDC answer null
// for a handle that was never released.
Surface::~Surface() {
  if (display_->primary == this) {
    display_->primary = nullptr;
    // The captured store may by now belong to the primary of another display, which must stay
    // capturable.
    if (CapturedPrimary() == pixels_) SetCapturedPrimary(nullptr);
  }
  if (dc_) UnregisterDC(dc_);
  // This surface's own share, 0 when it lies in system memory. A back buffer refunds its share
  // from its own destructor.
  RefundVideoMemory(*display_, setup_.videoBytes);
  if (backBuffer_) backBuffer_->Release();
  if (zBuffer_) zBuffer_->Release();
}

// The cast gives null for a null pointer and for a surface of another class, so callers need only
// one test for both.
Surface* AsSurface(IDirectDrawSurface* surface) { return dynamic_cast<Surface*>(surface); }

HRESULT Surface::QueryInterface(REFIID riid, void** object) {
  if (fault::ShouldFail("IDirectDrawSurface::QueryInterface")) return E_NOINTERFACE;
  if (!object) return E_POINTER;
  *object = nullptr;
  if (riid == IID_IUnknown || riid == IID_IDirectDrawSurface) {
    AddRef();
    *object = static_cast<IDirectDrawSurface*>(this);
    return S_OK;
  }
  for (const auto& extension : SurfaceQueryExtensions()) {
    const HRESULT hr = extension(this, pixels_, riid, object);
    if (hr != E_NOINTERFACE) return hr;
    *object = nullptr;
  }
  return E_NOINTERFACE;
}

// Works in four steps: check the request, charge the video memory, build the surfaces, then
// publish the result. Every failure after the charge must give it back, and until the last step
// neither the caller nor the display knows of the new surface.
HRESULT DirectDraw::CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface, IUnknown* outer) {
  if (fault::ShouldFail("CreateSurface")) return DDERR_GENERIC;
  if (!surface) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  if (outer || !DescSizeValid(desc) || !(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
  if (!display_->cooperativeLevelSet) return DDERR_NOCOOPERATIVELEVELSET;

  DWORD caps = desc->ddsCaps.dwCaps;
  const bool wantsVideo = (caps & DDSCAPS_VIDEOMEMORY) != 0;
  const bool wantsSystem = (caps & DDSCAPS_SYSTEMMEMORY) != 0;
  if (wantsVideo && wantsSystem) return DDERR_INVALIDCAPS;
  const DWORD flags = desc->dwFlags;

  SurfaceSetup setup;
  int backBuffers = 0;
  if (caps & DDSCAPS_PRIMARYSURFACE) {
    // The primary always has the display's size and lives in video memory.
    if (display_->primary) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    if (wantsSystem || (caps & (DDSCAPS_TEXTURE | DDSCAPS_ZBUFFER | DDSCAPS_OFFSCREENPLAIN)))
      return DDERR_INVALIDCAPS;
    if (flags & (DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT)) return DDERR_INVALIDPARAMS;
    backBuffers = (flags & DDSD_BACKBUFFERCOUNT) ? static_cast<int>(desc->dwBackBufferCount) : 0;
    const bool flip = (caps & DDSCAPS_FLIP) != 0;
    // One back buffer, on a flipping complex primary, is what exists.
    if (flip ? (backBuffers != 1 || !(caps & DDSCAPS_COMPLEX)) : backBuffers != 0) return DDERR_INVALIDPARAMS;
    setup.width = kDisplayWidth;
    setup.height = kDisplayHeight;
    // Added after wantsVideo was read, so the charge below has to test for a primary separately.
    caps |= DDSCAPS_VIDEOMEMORY;
  } else {
    if (!(flags & DDSD_WIDTH) || !(flags & DDSD_HEIGHT) || !SizeValid(desc->dwWidth, desc->dwHeight))
      return DDERR_INVALIDPARAMS;
    if (flags & DDSD_BACKBUFFERCOUNT) return DDERR_INVALIDPARAMS;
    setup.width = static_cast<int>(desc->dwWidth);
    setup.height = static_cast<int>(desc->dwHeight);
    if (caps & DDSCAPS_ZBUFFER) {
      if (caps & (DDSCAPS_TEXTURE | DDSCAPS_OFFSCREENPLAIN | DDSCAPS_FLIP)) return DDERR_INVALIDCAPS;
      const DWORD depth = desc->dwZBufferBitDepth;
      if (!(flags & DDSD_ZBUFFERBITDEPTH) || (depth != 16 && depth != 24 && depth != 32))
        return DDERR_INVALIDPARAMS;
      setup.zBufferDepth = static_cast<int>(depth);
    } else {
      if (caps & (DDSCAPS_FLIP | DDSCAPS_COMPLEX)) return DDERR_INVALIDCAPS;
      if ((flags & DDSD_PIXELFORMAT) && !FormatMatchesDisplay(desc->ddpfPixelFormat, display_->layout))
        return DDERR_INVALIDPIXELFORMAT;
      if (!(caps & DDSCAPS_TEXTURE)) caps |= DDSCAPS_OFFSCREENPLAIN;
    }
  }

  // Bytes of one surface, counted as if it went to video memory.
  auto bytesFor = [&](DWORD withCaps) -> uint32_t {
    if (setup.zBufferDepth) return static_cast<uint32_t>(setup.width) * setup.height * (setup.zBufferDepth / 8);
    return static_cast<uint32_t>(PitchFor(setup.width, withCaps | DDSCAPS_VIDEOMEMORY)) * setup.height * 2;
  };
  const uint32_t videoBytes = bytesFor(caps) * static_cast<uint32_t>(1 + backBuffers);
  // A caller who asks for video memory, or for a primary, gets an error when it runs out. Only a
  // request that names neither memory falls back to system memory.
  if (wantsVideo || (caps & DDSCAPS_PRIMARYSURFACE)) {
    if (!ChargeVideoMemory(*display_, videoBytes)) return DDERR_OUTOFVIDEOMEMORY;
  } else if (!wantsSystem && ChargeVideoMemory(*display_, videoBytes)) {
    caps |= DDSCAPS_VIDEOMEMORY;  // no memory named: video memory while it lasts
  } else {
    caps |= DDSCAPS_SYSTEMMEMORY;
  }
  const bool video = (caps & DDSCAPS_VIDEOMEMORY) != 0;
  setup.caps = caps;
  // Computed from the final caps: a plain surface 100 pixels wide has a pitch of 128 in video
  // memory but 100 if it fell back to system memory.
  setup.pitchPixels = PitchFor(setup.width, caps);
  // The charge covers primary and back buffer together, but each surface records only its own
  // part, so that the two destructors add up to exactly the whole.
  setup.videoBytes = video ? videoBytes / static_cast<uint32_t>(1 + backBuffers) : 0;

  Surface* created = nullptr;
  try {
    created = new Surface(display_, setup);
    if (backBuffers) {
      SurfaceSetup back = setup;
      // The back buffer keeps the other caps of the primary, such as DDSCAPS_FLIP and
      // DDSCAPS_VIDEOMEMORY, and shares its size and pitch.
      back.caps = (caps & ~DDSCAPS_PRIMARYSURFACE) | DDSCAPS_BACKBUFFER;
      Surface* backBuffer = new Surface(display_, back);
      created->AttachBackBuffer(backBuffer);
    }
  } catch (const std::bad_alloc&) {
    // The primary's destructor refunds its share; the rest is still charged.
    if (created) {
      created->Release();
      if (video) RefundVideoMemory(*display_, videoBytes - setup.videoBytes);
    } else if (video) {
      // No surface was built, so no destructor will refund anything and the whole charge goes back
      // here.
      RefundVideoMemory(*display_, videoBytes);
    }
    return DDERR_OUTOFMEMORY;
  }
  // The display keeps a plain pointer without a reference; the destructor clears it. Setting it
  // only now means a failed creation does not block the next attempt.
  if (caps & DDSCAPS_PRIMARYSURFACE) {
    display_->primary = created;
    SetCapturedPrimary(created->pixels());
  }
  *surface = created;
  return DD_OK;
}

HRESULT Surface::GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* attached) {
  if (fault::ShouldFail("GetAttachedSurface")) return DDERR_GENERIC;
  if (!caps || !attached) return DDERR_INVALIDPARAMS;
  *attached = nullptr;
  Surface* found = nullptr;
  // When both caps are asked for, the back buffer wins. Other bits in the request are ignored.
  if ((caps->dwCaps & DDSCAPS_BACKBUFFER) && backBuffer_) found = backBuffer_;
  else if ((caps->dwCaps & DDSCAPS_ZBUFFER) && zBuffer_) found = zBuffer_;
  if (!found) return DDERR_NOTFOUND;
  // The caller gets a reference of its own and must release it; the attachment keeps the one it
  // had.
  found->AddRef();
  *attached = found;
  return DD_OK;
}

HRESULT Surface::AddAttachedSurface(LPDIRECTDRAWSURFACE attach) {
  if (fault::ShouldFail("AddAttachedSurface")) return DDERR_GENERIC;
  Surface* z = AsSurface(attach);
  if (!z || z == this) return DDERR_INVALIDPARAMS;
  // Only a z-buffer of the same size goes onto a colour surface.
  if (!z->zBufferDepth() || setup_.zBufferDepth || z->width() != width() || z->height() != height())
    return DDERR_CANNOTATTACHSURFACE;
  if (zBuffer_) return DDERR_SURFACEALREADYATTACHED;
  // Held until this surface is destroyed, so the caller may release its own reference straight
  // after attaching.
  z->AddRef();
  zBuffer_ = z;
  return DD_OK;
}

HRESULT Surface::GetSurfaceDesc(LPDDSURFACEDESC desc) {
  if (fault::ShouldFail("GetSurfaceDesc")) return DDERR_GENERIC;
  if (!DescSizeValid(desc)) return DDERR_INVALIDPARAMS;
  FillDesc(desc);
  return DD_OK;
}

// Shared by GetSurfaceDesc and Lock, which adds the pixel pointer afterwards. The caller must have
// checked dwSize: it is saved before the structure is cleared and then put back.
void Surface::FillDesc(LPDDSURFACEDESC desc) const {
  const DWORD size = desc->dwSize;
  std::memset(desc, 0, sizeof(*desc));
  desc->dwSize = size;
  desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(width());
  desc->dwHeight = static_cast<DWORD>(height());
  desc->ddsCaps.dwCaps = setup_.caps;
  if (setup_.zBufferDepth) {
    desc->dwFlags |= DDSD_ZBUFFERBITDEPTH;
    desc->dwZBufferBitDepth = static_cast<DWORD>(setup_.zBufferDepth);
  } else {
    desc->dwFlags |= DDSD_PITCH;
    // DirectDraw gives the pitch in bytes while the setup counts pixels of two bytes, so 128
    // becomes 256.
    desc->lPitch = static_cast<LONG>(setup_.pitchPixels * 2);
  }
  if (backBuffer_) {
    desc->dwFlags |= DDSD_BACKBUFFERCOUNT;
    desc->dwBackBufferCount = 1;
  }
  if (hasSourceKey_) {
    desc->dwFlags |= DDSD_CKSRCBLT;
    desc->ddckCKSrcBlt = sourceKey_;
  }
  GetPixelFormatUnchecked(&desc->ddpfPixelFormat);
}

// Kept apart from GetPixelFormat so that FillDesc does not pass that method's fault check, which
// would let a fault meant for GetPixelFormat strike in Lock or GetSurfaceDesc.
void Surface::GetPixelFormatUnchecked(LPDDPIXELFORMAT format) const {
  std::memset(format, 0, sizeof(*format));
  format->dwSize = sizeof(DDPIXELFORMAT);
  if (setup_.zBufferDepth) {
    format->dwFlags = DDPF_ZBUFFER;
    format->dwRGBBitCount = static_cast<DWORD>(setup_.zBufferDepth);
    return;
  }
  format->dwFlags = DDPF_RGB;
  format->dwRGBBitCount = 16;
  LayoutMasks(display_->layout, format->dwRBitMask, format->dwGBitMask, format->dwBBitMask);
}

HRESULT Surface::GetPixelFormat(LPDDPIXELFORMAT format) {
  if (fault::ShouldFail("GetPixelFormat")) return DDERR_GENERIC;
  if (!format) return DDERR_INVALIDPARAMS;
  GetPixelFormatUnchecked(format);
  return DD_OK;
}

// There is nothing to bring back: the pixels live in ordinary program memory and IsLost never
// reports a loss.
HRESULT Surface::Restore() {
  if (fault::ShouldFail("Restore")) return DDERR_GENERIC;
  return DD_OK;
}

HRESULT Surface::IsLost() { return DD_OK; }

// --- What other platform modules see ---------------------------------------

SharedPixels PixelsOf(IDirectDrawSurface* surface) {
  // A z-buffer passes the cast but has no store, so it gives null as well.
  Surface* s = AsSurface(surface);
  return s ? s->pixels() : nullptr;
}

DWORD SurfaceCaps(IDirectDrawSurface* surface) {
  Surface* s = AsSurface(surface);
  return s ? s->caps() : 0;
}

IDirectDrawSurface* AttachedZBuffer(IDirectDrawSurface* surface) {
  Surface* s = AsSurface(surface);
  return s ? s->zBuffer() : nullptr;
}

int ZBufferBitDepth(IDirectDrawSurface* surface) {
  Surface* s = AsSurface(surface);
  return s ? s->zBufferDepth() : 0;
}

}  // namespace ddraw
}  // namespace platform
