// The display and the 3D devices: start-up, the pixel format, the one release
// routine, the video-memory queries and presenting the back buffer of the 2D
// screens. The device slots, DeviceChoice and PixelFormat16 are in
// "shared/graphics_slots.h". Defined in media/graphics.cpp.
#pragma once

#include "platform/windows.h"
#include "platform/d3d.h"
#include "shared/graphics_slots.h"
#include "shared/platform_types.h"

// The outcome of the device enumeration: hardware device found, its GUID and
// the z-buffer depth to create.
extern DeviceChoice g_deviceChoice;

// Clears the graphics slots, resets the content, then brings up
// DirectDraw and Direct3D; on failure releases everything, shows its own box
// and returns 0, else 1.
int StartGraphics(HWND window);

// Sets every graphics slot and the device choice to their start values, then
// runs the content reset.
void ClearGraphicsGlobals();

// Takes the screen exclusively at 640x480x16, creates the primary surface with
// its back buffer and reads the pixel format; 1 on success, 0 at the first
// failing call.
int StartDirectDraw(HWND window);

// Reads the primary surface's channel masks into g_pixelFormat; returns
// g_pixelFormatValid, or 0 when the description cannot be read.
int ReadPrimaryPixelFormat(IDirectDrawSurface* primary);

// Creates Retained Mode, the Immediate-Mode device on the back buffer (with a
// z-buffer when possible) and the Retained-Mode device; 1 on success, else 0.
int StartDirect3D();

// Device enumeration callback: remembers the first hardware device and the
// z-buffer depth it allows in the DeviceChoice that `choice` points to;
// always D3DENUMRET_OK. (`choice` is untyped so the function has the exact
// shape IDirect3D2::EnumDevices calls.)
HRESULT CALLBACK EnumDeviceCallback(GUID* guid, char* description, char* name,
                                    D3DDEVICEDESC* hardware, D3DDEVICEDESC* software,
                                    void* choice);

// Creates a 640x480 z-buffer of `depth` bits and attaches it to the back
// buffer; 1 when both worked, else 0.
int CreateZBuffer(int depth);

// Restores the display, releases the content and then every device slot in a
// fixed order; safe to run any number of times. 1 after releasing, 0 when the
// display could not be restored (nothing released).
int ReleaseGraphics();

// The release of a failure road: the same release without the box that says
// the game ended normally; from then on the program's exit code is non-zero.
int ReleaseGraphicsAfterFailure();

// Ends the program through WM_QUIT with a non-zero exit code: what a failing
// scene or start-up step does.
void QuitAfterFailure();

// 1 once a failure road was taken; WinMain then exits with it.
extern int g_exitAfterFailure;

// What the layers above keep on the devices (meshes, frames, textures,
// sounds, pictures) is theirs to reset and release: StartGraphics runs
// `reset` once the device slots are clear, ReleaseGraphics runs `release`
// before the devices go. The program's entry points both at its whole-program
// resets before anything starts; a null entry is skipped.
struct ContentResets {
  void (*reset)();
  void (*release)();
};
extern ContentResets g_contentResets;

// Free video memory in bytes, 0 on failure.
DWORD GetFreeVideoMemory();

// Total video memory in bytes, 0 on failure.
DWORD GetTotalVideoMemory();

// Copies the whole back buffer onto the primary surface; always 1.
int PresentBackBuffer();
