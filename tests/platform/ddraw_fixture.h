// A display brought up the way the game does it: exclusive 640x480x16, a
// primary surface with its back buffer, on a fresh headless backend.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "backend/headless.h"
#include "ddraw_internal.h"
#include "platform/ddraw.h"
#include "platform/test_hooks.h"
#include "platform/test_hooks_ddraw.h"

namespace ddtest {

// The value only has to be non-null: it stands in for a window that does not exist, so it must not
// be passed to anything that reads through it.
inline HWND FakeWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)); }

// Clears the whole record first, so a field not set here reaches the call as zero. The size is a
// fixed 108, not sizeof, which grows where the record's pointers are eight bytes wide.
inline DDSURFACEDESC Desc(DWORD flags, DWORD caps, DWORD width = 0, DWORD height = 0) {
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof desc);
  desc.dwSize = 108;
  desc.dwFlags = flags;
  desc.ddsCaps.dwCaps = caps;
  desc.dwWidth = width;
  desc.dwHeight = height;
  return desc;
}

class Display : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before ConfigureBeforeCreate, or it would wipe what an override sets. Both
    // come before DirectDrawCreate, so the device is made with those settings in place.
    platform::hooks::ResetAll();
    ConfigureBeforeCreate();
    platform::InstallBackend(platform::MakeHeadlessBackend());
    ASSERT_EQ(DirectDrawCreate(nullptr, &ddraw, nullptr), DD_OK);
    ASSERT_EQ(ddraw->SetCooperativeLevel(FakeWindow(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT),
              DD_OK);
    ASSERT_EQ(ddraw->SetDisplayMode(640, 480, 16), DD_OK);
    DDSURFACEDESC desc = Desc(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, 0x6218);
    desc.dwBackBufferCount = 1;
    ASSERT_EQ(ddraw->CreateSurface(&desc, &primary, nullptr), DD_OK);
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    ASSERT_EQ(primary->GetAttachedSurface(&caps, &backBuffer), DD_OK);
  }
  void TearDown() override {
    // A failed ASSERT in SetUp leaves later pointers null, and a test may release a surface itself
    // and null its pointer, hence the checks.
    if (backBuffer) backBuffer->Release();
    if (primary) primary->Release();
    if (ddraw) ddraw->Release();
    platform::hooks::ResetAll();
  }
  virtual void ConfigureBeforeCreate() {}

  // An off-screen surface (plain unless caps say texture) or null.
  IDirectDrawSurface* Make(int width, int height, DWORD caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY) {
    // The caller owns the returned reference; TearDown does not release it.
    DDSURFACEDESC desc = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, caps, width, height);
    IDirectDrawSurface* s = nullptr;
    EXPECT_EQ(ddraw->CreateSurface(&desc, &s, nullptr), DD_OK);
    return s;
  }

  // Reaches the pixels without a Lock, so it works at any time but the reference lasts no longer
  // than the surface.
  static platform::PixelStore& Store(IDirectDrawSurface* s) { return *platform::ddraw::PixelsOf(s); }
  static uint16_t& At(IDirectDrawSurface* s, int x, int y) { return Store(s).Row(y)[x]; }
  // Every pixel set from its coordinates, so a misplaced read shows.
  static void Pattern(IDirectDrawSurface* s) {
    // Values wrap at 16 bits: (0,0) gives 1, (1,0) gives 8, and (639,479) gives 67223, stored as
    // 1687.
    auto& p = Store(s);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) p.Row(y)[x] = static_cast<uint16_t>(x * 7 + y * 131 + 1);
  }
  static void Fill(IDirectDrawSurface* s, uint16_t v) {
    auto& p = Store(s);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) p.Row(y)[x] = v;
  }

  DWORD FreeVideo() {
    // QueryInterface hands out a reference of its own, which is released before returning.
    IDirectDraw2* dd2 = nullptr;
    EXPECT_EQ(ddraw->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&dd2)), S_OK);
    DDSCAPS caps{DDSCAPS_VIDEOMEMORY};
    DWORD total = 0, free = 0;
    EXPECT_EQ(dd2->GetAvailableVidMem(&caps, &total, &free), DD_OK);
    dd2->Release();
    return free;
  }

  platform::HeadlessBackend& Headless() { return *platform::CurrentHeadlessBackend(); }

  IDirectDraw* ddraw = nullptr;
  IDirectDrawSurface* primary = nullptr;
  IDirectDrawSurface* backBuffer = nullptr;
};

}  // namespace ddtest
