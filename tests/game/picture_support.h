// Pictures for the media tests and benchmarks, without the test framework:
// the two 16-bit display layouts, off-screen surfaces of the display's format
// and the release of every picture record.
#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>

#include "platform/ddraw.h"
#include "platform/windows.h"
#include "shared/graphics_slots.h"
#include "shared/pictures.h"

namespace media_test {

enum class Layout { RGB565, RGB555 };

inline const char* LayoutName(Layout layout) { return layout == Layout::RGB565 ? "565" : "555"; }
inline void PrintTo(Layout layout, std::ostream* out) { *out << LayoutName(layout); }

// g_pixelFormat as the graphics start-up reads it from the primary surface.
inline void SetPixelFormat(Layout layout) {
  if (layout == Layout::RGB565) {
    g_pixelFormat = PixelFormat16{{11, 5, 0}, {5, 6, 5}, {0xF800u, 0x07E0u, 0x001Fu}};
  } else {
    g_pixelFormat = PixelFormat16{{10, 5, 0}, {5, 5, 5}, {0x7C00u, 0x03E0u, 0x001Fu}};
  }
}

// An off-screen surface of the display's format made by g_ddraw; `result`,
// when given, receives CreateSurface's answer.
inline IDirectDrawSurface* NewOffscreenSurface(int width, int height, DWORD memory = DDSCAPS_SYSTEMMEMORY,
                                               HRESULT* result = nullptr) {
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof(desc));
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | memory;
  IDirectDrawSurface* surface = nullptr;
  const HRESULT hr = g_ddraw->CreateSurface(&desc, &surface, nullptr);
  if (result) *result = hr;
  return surface;
}

// Releases every picture record's surface and pixel copy and clears it.
inline void FreePictureSlots() {
  for (PictureSlot& slot : g_pictureSlots) {
    if (slot.surface) slot.surface->Release();
    if (slot.pixels) GlobalFree(slot.pixels);
    slot = PictureSlot{};
  }
}

}  // namespace media_test
