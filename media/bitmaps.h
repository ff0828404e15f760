// Windows BMP files read into 16-bit surfaces and textures in the display's
// pixel format (TextureSlot is in "shared/textures.h").
// Defined in media/bitmaps.cpp.
#pragma once

#include "platform/windows.h"
#include "platform/d3d.h"
#include "shared/platform_types.h"
#include "shared/textures.h"

// Reads the BMP at `path` into a new off-screen surface in *out, keyed on its
// top-left pixel when `colourKey` is non-zero, in video memory only when
// allowed and there is room; 1 on success, else 0 after its box.
int LoadBitmapSurface(const char* path, IDirectDrawSurface** out, int colourKey, int allowVideoMemory);

// A plain off-screen surface of the display's format in video or system
// memory; null on failure.
IDirectDrawSurface* CreateOffscreenSurface(int width, int height, int videoMemory);

// Converts 8-bit palettised or 24-bit bottom-up pixels to the display format
// and copies them into *surface (another depth gives black), then sets the
// colour key when asked; 1 on success, 0 when the surface cannot be locked.
// `info` is the file's info block: the header followed by the palette.
int WriteBitmapToSurface(IDirectDrawSurface** surface, const BITMAPINFOHEADER* info,
                         const unsigned char* pixels, int colourKey);

// Reads the BMP at `path` into a texture surface and fills `slot` with its
// texture interface and its handle on `device`; 1 on success, else 0.
int LoadTextureFromBmp(const char* path, IDirect3DDevice2* device, TextureSlot* slot);

// LoadBitmapSurface for a texture surface; file failures return 0 without a
// box.
int LoadBmpSurfaceForTexture(const char* path, IDirectDrawSurface** out, int colourKey, int allowVideoMemory);

// A texture surface of the display's format in video or system memory; null
// on failure.
IDirectDrawSurface* CreateTextureSurface(int width, int height, int videoMemory);
