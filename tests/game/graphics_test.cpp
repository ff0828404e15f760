// Graphics start-up and release: the pixel format, the device choice, the
// device order, the z-buffer, the video-memory queries and the release
// routine.
#include <gtest/gtest.h>

#include <cstring>

#include "media/graphics.h"
#include "main_window_support.h"
#include "platform/d3drm.h"
#include "platform/ddraw.h"
#include "platform/test_hooks.h"
#include "platform/test_hooks_core.h"
#include "platform/test_hooks_d3d.h"
#include "platform/test_hooks_ddraw.h"

namespace {

namespace hooks = platform::hooks;

// A surface that only describes its pixel format.
class MaskSurface : public IDirectDrawSurface {
 public:
  MaskSurface(DWORD r, DWORD g, DWORD b) : r_(r), g_(g), b_(b) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The object lives on the test's stack, so reference counts are not kept and Release never
  // deletes it.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Blt(LPRECT, LPDIRECTDRAWSURFACE, LPRECT, DWORD, LPDDBLTFX) override { return E_FAIL; }
  HRESULT Lock(LPRECT, LPDDSURFACEDESC, DWORD, HANDLE) override { return E_FAIL; }
  HRESULT Unlock(LPVOID) override { return E_FAIL; }
  HRESULT GetAttachedSurface(LPDDSCAPS, LPDIRECTDRAWSURFACE*) override { return E_FAIL; }
  HRESULT AddAttachedSurface(LPDIRECTDRAWSURFACE) override { return E_FAIL; }
  // Fills in only the three masks and leaves the rest of the description as the caller set it. It
  // is the one query here that can give data; GetPixelFormat fails.
  HRESULT GetSurfaceDesc(LPDDSURFACEDESC desc) override {
    if (fail_) return E_FAIL;
    desc->ddpfPixelFormat.dwRBitMask = r_;
    desc->ddpfPixelFormat.dwGBitMask = g_;
    desc->ddpfPixelFormat.dwBBitMask = b_;
    return 0;
  }
  HRESULT GetPixelFormat(LPDDPIXELFORMAT) override { return E_FAIL; }
  HRESULT SetColorKey(DWORD, LPDDCOLORKEY) override { return E_FAIL; }
  HRESULT GetColorKey(DWORD, LPDDCOLORKEY) override { return E_FAIL; }
  HRESULT GetDC(HDC*) override { return E_FAIL; }
  HRESULT ReleaseDC(HDC) override { return E_FAIL; }
  HRESULT Restore() override { return 0; }
  HRESULT IsLost() override { return 0; }
  bool fail_ = false;

 private:
  DWORD r_, g_, b_;
};

// Arrays run red, green, blue. The shift is the number of zero bits below the mask's run of ones,
// and bits is the length of that run: 0x07E0 covers bits 5 to 10, so shift 5 and 6 bits.
struct FormatCase {
  const char* name;
  DWORD r, g, b;
  int valid;
  int shift[3];
  int bits[3];
};

// The failing rows pin down where the reading stops. A zero mask leaves shift 17 and 0 bits for
// its channel, and channels after it stay 0, as in "zero red"; in "zero blue" red and green are
// already filled in. A run of 17 ones is also refused.
const FormatCase FORMAT_CASES[] = {
    {"5-6-5", 0xF800, 0x07E0, 0x001F, 1, {11, 5, 0}, {5, 6, 5}},
    {"5-5-5", 0x7C00, 0x03E0, 0x001F, 1, {10, 5, 0}, {5, 5, 5}},
    {"zero red", 0, 0x07E0, 0x001F, 0, {17, 0, 0}, {0, 0, 0}},
    {"zero blue", 0xF800, 0x07E0, 0, 0, {11, 5, 17}, {5, 6, 0}},
    {"17-bit run", 0x1FFFF, 0, 0, 0, {0, 0, 0}, {17, 0, 0}},
};

TEST(ReadPrimaryPixelFormat, ChannelShiftsAndWidthsFromTheMasks) {
  for (const FormatCase& c : FORMAT_CASES) {
    SCOPED_TRACE(c.name);
    // Set to 1 so that the failing rows prove the flag is cleared.
    g_pixelFormatValid = 1;
    MaskSurface surface(c.r, c.g, c.b);
    EXPECT_EQ(ReadPrimaryPixelFormat(&surface), c.valid);
    EXPECT_EQ(g_pixelFormatValid, c.valid);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(g_pixelFormat.shift[i], c.shift[i]) << "channel " << i;
      EXPECT_EQ(g_pixelFormat.bits[i], c.bits[i]) << "channel " << i;
    }
    // The masks are copied whole even when the format is refused.
    EXPECT_EQ(g_pixelFormat.mask[0], c.r);
    EXPECT_EQ(g_pixelFormat.mask[1], c.g);
    EXPECT_EQ(g_pixelFormat.mask[2], c.b);
  }
  // The last row leaves the flag at 0, which would carry over into later tests.
  g_pixelFormatValid = 1;
}

// The masks here are good, so the failure can come only from the failed query. A null surface
// gives the same result.
TEST(ReadPrimaryPixelFormat, UnreadableDescriptionFails) {
  g_pixelFormatValid = 1;
  MaskSurface surface(0xF800, 0x07E0, 0x001F);
  surface.fail_ = true;
  EXPECT_EQ(ReadPrimaryPixelFormat(&surface), 0);
  EXPECT_EQ(ReadPrimaryPixelFormat(nullptr), 0);
}

// Builds one description as the enumeration passes it; everything but size, colour model and
// z-buffer depths is zero.
D3DDEVICEDESC Device(D3DCOLORMODEL model, DWORD zDepths) {
  D3DDEVICEDESC d;
  std::memset(&d, 0, sizeof(d));
  d.dwSize = sizeof(d);
  d.dcmColorModel = model;
  d.dwDeviceZBufferBitDepth = zDepths;
  return d;
}

GUID MakeGuid(uint32_t n) {
  GUID g{};
  g.Data1 = n;
  return g;
}

// The last three fields are the expected DeviceChoice. A guid of 0 means that no device was taken.
struct EnumCase {
  const char* name;
  // Up to three devices in enumeration order: colour model (0 = software)
  // and z-buffer depths of the hardware description.
  int count;
  D3DCOLORMODEL model[3];
  DWORD depths[3];
  int found;
  int depth;
  uint32_t guid;  // Data1 of the chosen device: its index + 1
};

// Depth is chosen in the order 16, 24, 32, whichever the device offers first. With none of these,
// the 16 set before the enumeration stays, even if 8 is offered.
const EnumCase ENUM_CASES[] = {
    {"16 and 32 take 16", 1, {D3DCOLOR_RGB}, {DDBD_16 | DDBD_32}, 1, 16, 1},
    {"24 and 32 take 24", 1, {D3DCOLOR_RGB}, {DDBD_24 | DDBD_32}, 1, 24, 1},
    {"only 24", 1, {D3DCOLOR_RGB}, {DDBD_24}, 1, 24, 1},
    {"only 32", 1, {D3DCOLOR_RGB}, {DDBD_32}, 1, 32, 1},
    {"none keeps 16", 1, {D3DCOLOR_RGB}, {0}, 1, 16, 1},
    {"8 alone keeps 16", 1, {D3DCOLOR_MONO}, {DDBD_8}, 1, 16, 1},
    {"software ignored", 1, {0}, {DDBD_32}, 0, 16, 0},
    {"software then hardware", 2, {0, D3DCOLOR_RGB}, {DDBD_32, DDBD_24}, 1, 24, 2},
    {"second hardware ignored", 2, {D3DCOLOR_RGB, D3DCOLOR_RGB}, {DDBD_24, DDBD_16}, 1, 24, 1},
};

TEST(EnumDeviceCallback, KeepsTheFirstHardwareDeviceAndItsDepth) {
  for (const EnumCase& c : ENUM_CASES) {
    SCOPED_TRACE(c.name);
    // One choice is passed through all calls of a case, which is how a later device sees that an
    // earlier one was taken.
    DeviceChoice choice{};
    choice.zBufferDepth = 16;
    for (int i = 0; i < c.count; ++i) {
      GUID guid = MakeGuid(static_cast<uint32_t>(i + 1));
      D3DDEVICEDESC hardware = Device(c.model[i], c.depths[i]);
      // The software description offers every depth, so a callback that read it by mistake would
      // pick 16 in the "only 24" case.
      D3DDEVICEDESC software = Device(0, DDBD_16 | DDBD_24 | DDBD_32);
      char description[] = "device";
      char name[] = "name";
      // The callback asks for the next device even after making its choice, so it must itself
      // ignore later ones.
      EXPECT_EQ(EnumDeviceCallback(&guid, description, name, &hardware, &software, &choice),
                D3DENUMRET_OK);
    }
    EXPECT_EQ(choice.found, c.found);
    EXPECT_EQ(choice.zBufferDepth, c.depth);
    EXPECT_EQ(choice.hardwareGuid.Data1, c.guid);
  }
}

// Start-up of the devices on a real (headless) window.
class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hooks::ResetAll();
    g_pixelFormatValid = 1;
    ASSERT_NO_FATAL_FAILURE(game_test::OpenMainWindow());
  }
  // Graphics are released before the hooks are reset. The flag goes back to 1 for tests that do
  // not start graphics.
  void TearDown() override {
    ReleaseGraphics();
    hooks::ResetAll();
    g_pixelFormatValid = 1;
  }
  // Counts the boxes that match the normal-end message in text, empty caption and flags.
  static int ShutdownBoxes() {
    int n = 0;
    for (const auto& box : hooks::MessageBoxes())
      if (box.text == "正常に終了しました。" && box.caption.empty() && box.flags == MB_TOPMOST) ++n;
    return n;
  }
};

TEST_F(GraphicsTest, DisplayFormatIsReadAtStart) {
  const struct {
    hooks::DisplayFormat format;
    int shift[3];
    int bits[3];
  } cases[] = {
      {hooks::DisplayFormat::RGB565, {11, 5, 0}, {5, 6, 5}},
      {hooks::DisplayFormat::RGB555, {10, 5, 0}, {5, 5, 5}},
  };
  for (const auto& c : cases) {
    // Must come before StartGraphics, which reads the format; the release at the end of each turn
    // lets the next start from nothing.
    hooks::SetDisplayFormat(c.format);
    ASSERT_EQ(StartGraphics(g_hwnd), 1);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(g_pixelFormat.shift[i], c.shift[i]);
      EXPECT_EQ(g_pixelFormat.bits[i], c.bits[i]);
    }
    ReleaseGraphics();
  }
}

// With no hardware offered, each software kind is tried in turn. Failed attempts count as well:
// without ramp, the mmx device is made by the second call. If all three fail, the start returns 0.
TEST_F(GraphicsTest, SoftwareDevicesAreTriedRampMmxRgb) {
  const struct {
    const char* name;
    bool ramp, mmx, rgb;
    int result;
    int createCalls;
  } cases[] = {
      {"ramp first", true, true, true, 1, 1},
      {"then mmx", false, true, true, 1, 2},
      {"then rgb", false, false, true, 1, 3},
      {"none", false, false, false, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hooks::OfferedD3DDevices offer;
    offer.hardware = false;
    offer.ramp = c.ramp;
    offer.mmx = c.mmx;
    offer.rgb = c.rgb;
    hooks::SetOfferedD3DDevices(offer);
    hooks::ResetFaults();  // restarts the call counts
    EXPECT_EQ(StartGraphics(g_hwnd), c.result);
    EXPECT_EQ(hooks::CallCount("CreateDevice"), c.createCalls);
    EXPECT_EQ(g_deviceChoice.found, 0);
    ReleaseGraphics();
  }
}

// Once a hardware device is found, its failure ends the start after one CreateDevice call, with no
// turn to the software kinds. StartGraphics has let go of DirectDraw by the time it returns 0.
TEST_F(GraphicsTest, HardwareDeviceThatCannotBeMadeIsNotReplaced) {
  hooks::FailCall("CreateDevice");
  EXPECT_EQ(StartGraphics(g_hwnd), 0);
  EXPECT_EQ(hooks::CallCount("CreateDevice"), 1);
  EXPECT_EQ(g_deviceChoice.found, 1);
  EXPECT_EQ(g_d3dDevice, nullptr);
  EXPECT_EQ(g_ddraw, nullptr);
}

TEST_F(GraphicsTest, MissingZBufferLeavesTheGameRunning) {
  hooks::FailCall("CreateSurface", 2);  // the primary is the first surface
  ASSERT_EQ(StartGraphics(g_hwnd), 1);
  EXPECT_EQ(g_zBuffer, nullptr);
  EXPECT_NE(g_d3dDevice, nullptr);
  EXPECT_NE(g_rmDevice, nullptr);
}

TEST_F(GraphicsTest, ZBufferDepthFollowsTheHardwareDevice) {
  hooks::OfferedD3DDevices offer;
  // Offering 24 alone keeps the default of 16 from passing for a real choice.
  offer.hardwareZBufferDepths = DDBD_24;
  hooks::SetOfferedD3DDevices(offer);
  ASSERT_EQ(StartGraphics(g_hwnd), 1);
  ASSERT_NE(g_zBuffer, nullptr);
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof(desc));
  desc.dwSize = sizeof(desc);
  ASSERT_EQ(g_zBuffer->GetSurfaceDesc(&desc), 0);
  EXPECT_EQ(desc.ddsCaps.dwCaps & (DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY),
            DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY);
  EXPECT_EQ(g_deviceChoice.zBufferDepth, 24);
}

// The second call finds all pointers null, yet still returns 1 and shows its message, hence two
// boxes.
TEST_F(GraphicsTest, ReleaseRunsAnyNumberOfTimes) {
  ASSERT_EQ(StartGraphics(g_hwnd), 1);
  hooks::ClearMessageBoxes();
  EXPECT_EQ(ReleaseGraphics(), 1);
  EXPECT_EQ(g_ddraw, nullptr);
  EXPECT_EQ(g_primarySurface, nullptr);
  EXPECT_EQ(g_backBuffer, nullptr);
  EXPECT_EQ(g_zBuffer, nullptr);
  EXPECT_EQ(g_d3d, nullptr);
  EXPECT_EQ(g_d3dDevice, nullptr);
  EXPECT_EQ(g_d3drm, nullptr);
  EXPECT_EQ(g_rmDevice, nullptr);
  EXPECT_EQ(ReleaseGraphics(), 1);
  EXPECT_EQ(ShutdownBoxes(), 2);
  EXPECT_EQ(hooks::MessageBoxes().size(), 2u);
}

// Either step failing makes the release return before it frees anything or shows its message. The
// fault strikes once, so the second call goes through and the next turn of the loop can start
// afresh.
TEST_F(GraphicsTest, DisplayThatCannotBeRestoredKeepsEverything) {
  for (const char* step : {"SetCooperativeLevel", "RestoreDisplayMode"}) {
    SCOPED_TRACE(step);
    ASSERT_EQ(StartGraphics(g_hwnd), 1);
    hooks::ClearMessageBoxes();
    hooks::FailCall(step);
    EXPECT_EQ(ReleaseGraphics(), 0);
    EXPECT_NE(g_ddraw, nullptr);
    EXPECT_NE(g_primarySurface, nullptr);
    EXPECT_NE(g_rmDevice, nullptr);
    EXPECT_TRUE(hooks::MessageBoxes().empty());
    EXPECT_EQ(ReleaseGraphics(), 1);
    EXPECT_EQ(g_ddraw, nullptr);
  }
}

TEST_F(GraphicsTest, VideoMemoryQueries) {
  EXPECT_EQ(GetTotalVideoMemory(), 0u);  // no DirectDraw yet
  EXPECT_EQ(GetFreeVideoMemory(), 0u);
  hooks::SetTotalVideoMemory(6u * 1024u * 1024u);
  ASSERT_EQ(StartGraphics(g_hwnd), 1);
  EXPECT_EQ(GetTotalVideoMemory(), 6u * 1024u * 1024u);
  const DWORD free = GetFreeVideoMemory();
  EXPECT_GT(free, 0u);
  EXPECT_LT(free, 6u * 1024u * 1024u);  // the primary and its back buffer use some
  hooks::FailCall("GetAvailableVidMem");
  // A failed query reads as 0, the same as having no DirectDraw.
  EXPECT_EQ(GetTotalVideoMemory(), 0u);
}

TEST_F(GraphicsTest, PresentCopiesTheBackBuffer) {
  ASSERT_EQ(StartGraphics(g_hwnd), 1);
  DDBLTFX fx;
  std::memset(&fx, 0, sizeof(fx));
  fx.dwSize = sizeof(fx);
  fx.dwFillColor = 0xF800;  // red in 5-6-5
  ASSERT_EQ(g_backBuffer->Blt(NULL, NULL, NULL, DDBLT_COLORFILL | DDBLT_WAIT, &fx), 0);
  EXPECT_EQ(PresentBackBuffer(), 1);
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof(desc));
  desc.dwSize = sizeof(desc);
  ASSERT_EQ(g_primarySurface->Lock(NULL, &desc, DDLOCK_WAIT, NULL), 0);
  // The last pixel of the last row shows that the copy reaches the far corner. The pitch is in
  // bytes, so it is halved to step in 16-bit pixels.
  const uint16_t* row = static_cast<const uint16_t*>(desc.lpSurface) + 479 * (desc.lPitch / 2);
  EXPECT_EQ(row[639], 0xF800);
  g_primarySurface->Unlock(NULL);
  ReleaseGraphics();
  EXPECT_EQ(PresentBackBuffer(), 1);  // nothing to present, no crash
}

}  // namespace
