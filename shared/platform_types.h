// The platform's interface types as the game's shared records name them.
// Forward declarations only, so the shared headers do not pull in the
// whole platform layer; value types come from the platform's own headers.
#pragma once

#include "platform/wintypes.h"
#include "platform/d3dtypes.h"

struct IDirectDraw;
struct IDirectDrawSurface;
struct IDirect3D2;
struct IDirect3DDevice2;
struct IDirect3DMaterial2;
struct IDirect3DTexture2;
struct IDirect3DRM2;
struct IDirect3DRMFrame;
struct IDirect3DRMFrame2;
struct IDirect3DRMMeshBuilder;
struct IDirect3DRMMeshBuilder2;
struct IDirect3DRMAnimationSet;
struct IDirect3DRMDevice2;
struct IDirect3DRMViewport;
struct IDirect3DRMLight;
struct IDirect3DRMUserVisual;
struct IDirectSound;
struct IDirectSoundBuffer;
