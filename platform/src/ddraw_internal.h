// What other platform modules (the 3D device, textures, text) use of the
// DirectDraw surfaces. Not seen by the game.
#pragma once

#include <functional>

#include "pixel_store.h"
#include "platform/ddraw.h"

namespace platform {
namespace ddraw {

// The pixels of a colour surface made by our DirectDraw; null for a z-buffer,
// a null pointer or a surface of another origin.
SharedPixels PixelsOf(IDirectDrawSurface* surface);

// The capabilities the surface was made with; the attached back buffer reports
// DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE |
// DDSCAPS_VIDEOMEMORY. 0 for a null or foreign surface.
DWORD SurfaceCaps(IDirectDrawSurface* surface);
inline bool IsPrimary(IDirectDrawSurface* s) { return (SurfaceCaps(s) & DDSCAPS_PRIMARYSURFACE) != 0; }
inline bool IsBackBuffer(IDirectDrawSurface* s) { return (SurfaceCaps(s) & DDSCAPS_BACKBUFFER) != 0; }
inline bool IsTexture(IDirectDrawSurface* s) { return (SurfaceCaps(s) & DDSCAPS_TEXTURE) != 0; }
inline bool IsZBuffer(IDirectDrawSurface* s) { return (SurfaceCaps(s) & DDSCAPS_ZBUFFER) != 0; }

// The z-buffer attached with AddAttachedSurface, or null. No reference is
// added: it lives as long as the surface it is attached to.
IDirectDrawSurface* AttachedZBuffer(IDirectDrawSurface* surface);
// A z-buffer's bit depth (16, 24 or 32); 0 for any other surface.
int ZBufferBitDepth(IDirectDrawSurface* surface);

// DirectDraw answers IUnknown, IDirectDraw and IDirectDraw2 itself; any other
// identifier is put to these extensions in the order they were added, and the
// first answer that is not E_NOINTERFACE is returned. An answer of S_OK must
// hand out an object with one reference taken for the caller.
using DirectDrawQueryExtension = std::function<HRESULT(IDirectDraw* owner, REFIID riid, void** object)>;
void AddDirectDrawQueryExtension(DirectDrawQueryExtension extension);

// The same for surfaces (IUnknown and IDirectDrawSurface are answered by the
// surface). `pixels` is the surface's store (null for a z-buffer): an object
// made here may keep it so the pixels outlive the surface. An extension that
// answers only for textures checks IsTexture(surface) itself.
using SurfaceQueryExtension =
    std::function<HRESULT(IDirectDrawSurface* surface, SharedPixels pixels, REFIID riid, void** object)>;
void AddSurfaceQueryExtension(SurfaceQueryExtension extension);

// The pixels behind a device context handed out by GetDC, or null when the
// context is not (or no longer) live. Used by TextOutA.
SharedPixels PixelsOfDC(HDC dc);

}  // namespace ddraw
}  // namespace platform
