// DirectDraw as the game uses it: one exclusive 640x480 16-bit display, a
// primary surface with one attached back buffer, off-screen and texture
// surfaces, z-buffers, blits with stretch, colour keys and fills, locks, and
// device contexts for text.
#pragma once

#include "platform/wintypes.h"

struct IDirectDraw;
struct IDirectDraw2;
struct IDirectDrawSurface;

typedef IDirectDraw* LPDIRECTDRAW;
typedef IDirectDraw2* LPDIRECTDRAW2;
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;

// --- Result codes --------------------------------------------------------
#define DD_OK S_OK
#define DDERR_GENERIC E_FAIL
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_OUTOFMEMORY E_OUTOFMEMORY
#define DDERR_UNSUPPORTED E_NOTIMPL
#define DDERR_INVALIDOBJECT ((HRESULT)0x88760082L)
#define DDERR_INVALIDRECT ((HRESULT)0x88760096L)
#define DDERR_INVALIDMODE ((HRESULT)0x88760078L)
#define DDERR_INVALIDPIXELFORMAT ((HRESULT)0x88760091L)
#define DDERR_INVALIDCAPS ((HRESULT)0x88760064L)
#define DDERR_NOCOLORKEY ((HRESULT)0x887600D7L)
#define DDERR_NOEXCLUSIVEMODE ((HRESULT)0x887600E1L)
#define DDERR_NOCOOPERATIVELEVELSET ((HRESULT)0x887600D4L)
#define DDERR_NOTFOUND ((HRESULT)0x887600FFL)
#define DDERR_NOTLOCKED ((HRESULT)0x88760248L)
#define DDERR_OUTOFVIDEOMEMORY ((HRESULT)0x8876017CL)
#define DDERR_PRIMARYSURFACEALREADYEXISTS ((HRESULT)0x88760234L)
#define DDERR_SURFACEBUSY ((HRESULT)0x887601AEL)
#define DDERR_SURFACEALREADYATTACHED ((HRESULT)0x887601A4L)
#define DDERR_CANNOTATTACHSURFACE ((HRESULT)0x8876006EL)
#define DDERR_DCALREADYCREATED ((HRESULT)0x8876026CL)
#define DDERR_NODC ((HRESULT)0x88760244L)

// --- Cooperative levels (exclusive full screen with reboot allowed: 0x13) --
#define DDSCL_FULLSCREEN 0x00000001u
#define DDSCL_ALLOWREBOOT 0x00000002u
#define DDSCL_NORMAL 0x00000008u
#define DDSCL_EXCLUSIVE 0x00000010u

// --- Surface description fields that are filled in ----------------------
#define DDSD_CAPS 0x00000001u
#define DDSD_HEIGHT 0x00000002u
#define DDSD_WIDTH 0x00000004u
#define DDSD_PITCH 0x00000008u
#define DDSD_BACKBUFFERCOUNT 0x00000020u
#define DDSD_ZBUFFERBITDEPTH 0x00000040u
#define DDSD_CKSRCBLT 0x00010000u
#define DDSD_LPSURFACE 0x00000800u
#define DDSD_PIXELFORMAT 0x00001000u

// --- Surface capabilities (the primary's set is 0x6218) ------------------
#define DDSCAPS_BACKBUFFER 0x00000004u
#define DDSCAPS_COMPLEX 0x00000008u
#define DDSCAPS_FLIP 0x00000010u
#define DDSCAPS_OFFSCREENPLAIN 0x00000040u
#define DDSCAPS_PRIMARYSURFACE 0x00000200u
#define DDSCAPS_SYSTEMMEMORY 0x00000800u
#define DDSCAPS_TEXTURE 0x00001000u
#define DDSCAPS_3DDEVICE 0x00002000u
#define DDSCAPS_VIDEOMEMORY 0x00004000u
#define DDSCAPS_ZBUFFER 0x00020000u

// --- Pixel format flags ---------------------------------------------------
#define DDPF_RGB 0x00000040u
#define DDPF_ZBUFFER 0x00000400u

// --- Blit flags (WAIT and ASYNC both finish before Blt returns) ----------
#define DDBLT_ASYNC 0x00000200u
#define DDBLT_COLORFILL 0x00000400u
#define DDBLT_KEYSRC 0x00008000u
#define DDBLT_WAIT 0x01000000u

// --- Lock flags -------------------------------------------------------------
#define DDLOCK_SURFACEMEMORYPTR 0x00000000u
#define DDLOCK_WAIT 0x00000001u

// --- Colour keys ------------------------------------------------------------
#define DDCKEY_SRCBLT 0x00000008u

// --- Bit depths, as masks (z-buffer depths a 3D device offers) -----------
#ifndef DDBD_16
#define DDBD_8 0x00000800u
#define DDBD_16 0x00000400u
#define DDBD_24 0x00000200u
#define DDBD_32 0x00000100u
#endif

struct DDSCAPS {
  DWORD dwCaps;
};
typedef DDSCAPS* LPDDSCAPS;

// A colour-key range: source pixels from low to high (inclusive) are skipped.
struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};
typedef DDCOLORKEY* LPDDCOLORKEY;

struct DDPIXELFORMAT {
  DWORD dwSize;  // 32
  DWORD dwFlags;  // DDPF_RGB (or DDPF_ZBUFFER)
  DWORD dwFourCC;
  DWORD dwRGBBitCount;  // 16; for a z-buffer its depth
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};
typedef DDPIXELFORMAT* LPDDPIXELFORMAT;

// dwSize is 108 as the game writes it, or sizeof(DDSURFACEDESC) (larger here
// because lpSurface is a 64-bit pointer); both are accepted.
struct DDSURFACEDESC {
  DWORD dwSize;
  DWORD dwFlags;  // DDSD_*
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;  // bytes from one row to the next
  DWORD dwBackBufferCount;
  DWORD dwZBufferBitDepth;
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  LPVOID lpSurface;  // filled by Lock
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
};
typedef DDSURFACEDESC* LPDDSURFACEDESC;

#define DDSURFACEDESC_GAME_SIZE 108u

// Effects of a blit: only the fill colour is used (DDBLT_COLORFILL).
struct DDBLTFX {
  DWORD dwSize;
  DWORD dwFillColor;  // a pixel in the destination's 16-bit format
};
typedef DDBLTFX* LPDDBLTFX;

extern const GUID IID_IDirectDraw;
extern const GUID IID_IDirectDraw2;
extern const GUID IID_IDirectDrawSurface;

struct IDirectDraw : IUnknown {
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
  // Only 640x480 at 16 bits per pixel exists.
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) = 0;
  virtual HRESULT RestoreDisplayMode() = 0;
  virtual HRESULT CreateSurface(LPDDSURFACEDESC desc, LPDIRECTDRAWSURFACE* surface,
                                IUnknown* outer) = 0;
};

struct IDirectDraw2 : IDirectDraw {
  // Bytes of memory of the kind in caps (DDSCAPS_VIDEOMEMORY): the total and
  // what the live surfaces leave free.
  virtual HRESULT GetAvailableVidMem(LPDDSCAPS caps, LPDWORD total, LPDWORD free) = 0;
};

struct IDirectDrawSurface : IUnknown {
  // Rectangles are left/top inclusive, right/bottom exclusive; null means the
  // whole surface. An empty, inverted or outside rectangle draws nothing and
  // fails with DDERR_INVALIDRECT.
  virtual HRESULT Blt(LPRECT destRect, LPDIRECTDRAWSURFACE source, LPRECT sourceRect, DWORD flags,
                      LPDDBLTFX fx) = 0;
  virtual HRESULT Lock(LPRECT rect, LPDDSURFACEDESC desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT Unlock(LPVOID rect) = 0;
  virtual HRESULT GetAttachedSurface(LPDDSCAPS caps, LPDIRECTDRAWSURFACE* attached) = 0;
  virtual HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE attach) = 0;
  virtual HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) = 0;
  virtual HRESULT GetPixelFormat(LPDDPIXELFORMAT format) = 0;
  virtual HRESULT SetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
  virtual HRESULT GetColorKey(DWORD flags, LPDDCOLORKEY key) = 0;
  virtual HRESULT GetDC(HDC* dc) = 0;
  virtual HRESULT ReleaseDC(HDC dc) = 0;
  // Our surfaces are never lost: both succeed.
  virtual HRESULT Restore() = 0;
  virtual HRESULT IsLost() = 0;
};

HRESULT WINAPI DirectDrawCreate(GUID* driver, LPDIRECTDRAW* ddraw, IUnknown* outer);
