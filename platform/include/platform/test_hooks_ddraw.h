// Hooks for tests and tools only: settings of the DirectDraw display and a
// capture of what the player sees. hooks::ResetAll() puts them back to their
// defaults (5-6-5, 8 MiB of video memory).
//
// Fault names (hooks::FailCall) of the DirectDraw calls: DirectDrawCreate,
// SetCooperativeLevel, SetDisplayMode, RestoreDisplayMode (a display that
// cannot be restored), CreateSurface, IDirectDraw::QueryInterface,
// GetAvailableVidMem, IDirectDrawSurface::QueryInterface (a texture interface
// that cannot be had), GetAttachedSurface, AddAttachedSurface, GetSurfaceDesc,
// GetPixelFormat, Blt, Lock, Unlock, SetColorKey, GetColorKey, GetDC,
// ReleaseDC, Restore. SetCooperativeLevel and Lock share their names with
// DirectSound's calls: count the calls of both when planning the nth.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
namespace hooks {

enum class DisplayFormat { RGB565, RGB555 };

// The 16-bit layout of displays made by later DirectDrawCreate calls.
void SetDisplayFormat(DisplayFormat format);

// The video memory of displays made by later DirectDrawCreate calls.
constexpr uint32_t kDefaultVideoMemoryBytes = 8u * 1024u * 1024u;
void SetTotalVideoMemory(uint32_t bytes);

// Writes the pixels of the live primary surface as a 24-bit BMP file. False
// when no primary surface exists or the file cannot be written.
bool CapturePrimaryBmp(const std::string& path);

}  // namespace hooks
}  // namespace platform
