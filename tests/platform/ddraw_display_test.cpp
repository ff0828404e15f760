// The display, surface creation, lifetimes, interfaces and video memory.
#include <functional>
#include <string>
#include <vector>

#include "ddraw_fixture.h"

namespace {

using ddtest::Desc;
using ddtest::Display;
namespace ddraw = platform::ddraw;
namespace hooks = platform::hooks;

// Checks display modes, cooperative levels, surface creation, reference counts, video memory and
// planned call failures. The tests work on the Display fixture's DirectDraw object, its primary
// surface and the attached back buffer; a test that gives up one of these itself sets the
// fixture's pointer to null. Many tests run a table of inputs with the result expected for each.
// Hooks for the pixel format and the memory size are set before the DirectDraw object they concern
// is created, and FailCall is armed just before the call it should hit.
TEST_F(Display, GameStartUpGivesAPrimaryWithOneBackBufferOfTheDisplaySize) {
  for (IDirectDrawSurface* s : {primary, backBuffer}) {
    DDSURFACEDESC desc = Desc(DDSD_PIXELFORMAT, 0);
    ASSERT_EQ(s->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.dwWidth, 640u);
    EXPECT_EQ(desc.dwHeight, 480u);
    // A row of 640 pixels at two bytes each takes 1280 bytes; a larger pitch is allowed because
    // rows may be padded.
    EXPECT_GE(desc.lPitch, 1280);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 16u);
  }
  EXPECT_TRUE(ddraw::IsPrimary(primary));
  EXPECT_FALSE(ddraw::IsBackBuffer(primary));
  EXPECT_TRUE(ddraw::IsBackBuffer(backBuffer));
  EXPECT_FALSE(ddraw::IsPrimary(backBuffer));
  EXPECT_NE(ddraw::PixelsOf(primary), ddraw::PixelsOf(backBuffer));
  // Only one primary at a time.
  DDSURFACEDESC again = Desc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
  IDirectDrawSurface* second = nullptr;
  EXPECT_EQ(ddraw->CreateSurface(&again, &second, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
  EXPECT_EQ(second, nullptr);
}

// The first row can succeed only with the exclusive level already taken, so the other rows are
// refused for their mode and not for the level.
TEST_F(Display, OnlyTheGamesDisplayModeExists) {
  struct Mode {
    DWORD w, h, bpp;
    HRESULT expected;
  };
  const Mode modes[] = {{640, 480, 16, DD_OK},          {640, 480, 32, DDERR_INVALIDMODE},
                        {800, 600, 16, DDERR_INVALIDMODE}, {320, 240, 16, DDERR_INVALIDMODE},
                        {640, 480, 8, DDERR_INVALIDMODE},  {0, 0, 0, DDERR_INVALIDMODE}};
  for (const Mode& m : modes)
    EXPECT_EQ(ddraw->SetDisplayMode(m.w, m.h, m.bpp), m.expected) << m.w << "x" << m.h << "x" << m.bpp;
  // The normal level may restore the mode but not set one.
  ASSERT_EQ(ddraw->SetCooperativeLevel(ddtest::FakeWindow(), DDSCL_NORMAL), DD_OK);
  EXPECT_EQ(ddraw->RestoreDisplayMode(), DD_OK);
  EXPECT_EQ(ddraw->SetDisplayMode(640, 480, 16), DDERR_NOEXCLUSIVEMODE);
}

// Exclusive and full-screen are accepted only together, and normal only without them. A null
// window is accepted for the normal level but refused for the exclusive one.
TEST_F(Display, CooperativeLevelIsNormalOrExclusiveFullScreen) {
  struct Level {
    HWND window;
    DWORD flags;
    HRESULT expected;
  };
  const Level levels[] = {
      {ddtest::FakeWindow(), DDSCL_NORMAL, DD_OK},
      {nullptr, DDSCL_NORMAL, DD_OK},
      {ddtest::FakeWindow(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN, DD_OK},
      {ddtest::FakeWindow(), 0x13, DD_OK},
      {ddtest::FakeWindow(), DDSCL_EXCLUSIVE, DDERR_INVALIDPARAMS},
      {ddtest::FakeWindow(), DDSCL_FULLSCREEN, DDERR_INVALIDPARAMS},
      {ddtest::FakeWindow(), DDSCL_NORMAL | DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN, DDERR_INVALIDPARAMS},
      {ddtest::FakeWindow(), 0, DDERR_INVALIDPARAMS},
      {nullptr, 0x13, DDERR_INVALIDPARAMS},
  };
  for (const Level& l : levels) EXPECT_EQ(ddraw->SetCooperativeLevel(l.window, l.flags), l.expected) << l.flags;
}

TEST_F(Display, SurfacesAreRefusedBeforeACooperativeLevel) {
  // A separate object is needed because the fixture's own one already has a cooperative level.
  IDirectDraw* fresh = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &fresh, nullptr), DD_OK);
  DDSURFACEDESC desc = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, 8, 8);
  IDirectDrawSurface* s = nullptr;
  EXPECT_EQ(fresh->CreateSurface(&desc, &s, nullptr), DDERR_NOCOOPERATIVELEVELSET);
  EXPECT_EQ(s, nullptr);
  fresh->Release();
}

TEST_F(Display, BadSurfaceDescriptionsAreRefused) {
  struct Case {
    const char* what;
    DDSURFACEDESC desc;
    HRESULT expected;
  };
  const DWORD sized = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  // These helpers take the description by value and return the changed copy, so every table row
  // starts from its own fresh description.
  auto withSize = [](DDSURFACEDESC d, DWORD size) { d.dwSize = size; return d; };
  auto withDepth = [](DDSURFACEDESC d, DWORD depth) { d.dwZBufferBitDepth = depth; return d; };
  auto withFormat = [](DDSURFACEDESC d, DWORD r, DWORD g, DWORD b) {
    d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    d.ddpfPixelFormat.dwFlags = DDPF_RGB;
    d.ddpfPixelFormat.dwRGBBitCount = 16;
    d.ddpfPixelFormat.dwRBitMask = r;
    d.ddpfPixelFormat.dwGBitMask = g;
    d.ddpfPixelFormat.dwBBitMask = b;
    return d;
  };
  // Each row spoils one thing in a description that would otherwise be accepted, so the error code
  // points to a single cause. The last row's masks are a valid 16-bit layout, just not the one
  // this display uses.
  const Case cases[] = {
      {"size 100", withSize(Desc(sized, DDSCAPS_OFFSCREENPLAIN, 8, 8), 100), DDERR_INVALIDPARAMS},
      {"size 0", withSize(Desc(sized, DDSCAPS_OFFSCREENPLAIN, 8, 8), 0), DDERR_INVALIDPARAMS},
      {"no caps flag", Desc(DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, 8, 8), DDERR_INVALIDPARAMS},
      {"no width", Desc(DDSD_CAPS | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, 8, 8), DDERR_INVALIDPARAMS},
      {"zero width", Desc(sized, DDSCAPS_OFFSCREENPLAIN, 0, 8), DDERR_INVALIDPARAMS},
      {"huge", Desc(sized, DDSCAPS_OFFSCREENPLAIN, 100000, 8), DDERR_INVALIDPARAMS},
      {"both memories", Desc(sized, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY, 8, 8),
       DDERR_INVALIDCAPS},
      {"z without depth", Desc(sized, DDSCAPS_ZBUFFER, 8, 8), DDERR_INVALIDPARAMS},
      {"z depth 8", withDepth(Desc(sized | DDSD_ZBUFFERBITDEPTH, DDSCAPS_ZBUFFER, 8, 8), 8), DDERR_INVALIDPARAMS},
      {"other layout", withFormat(Desc(sized | DDSD_PIXELFORMAT, DDSCAPS_TEXTURE, 8, 8), 0x7C00, 0x03E0, 0x1F),
       DDERR_INVALIDPIXELFORMAT},
  };
  for (const Case& c : cases) {
    DDSURFACEDESC desc = c.desc;
    IDirectDrawSurface* s = nullptr;
    EXPECT_EQ(ddraw->CreateSurface(&desc, &s, nullptr), c.expected) << c.what;
    // A refused creation must leave the out-pointer null, so a caller can test the pointer as well
    // as the result.
    EXPECT_EQ(s, nullptr) << c.what;
  }
  // The display's own format, given explicitly, is fine.
  DDSURFACEDESC own = withFormat(Desc(sized | DDSD_PIXELFORMAT, DDSCAPS_TEXTURE, 8, 8), 0xF800, 0x07E0, 0x1F);
  IDirectDrawSurface* s = nullptr;
  EXPECT_EQ(ddraw->CreateSurface(&own, &s, nullptr), DD_OK);
  if (s) s->Release();
}

struct FormatCase {
  hooks::DisplayFormat format;
  DWORD r, g, b;
};

// The format is chosen before the DirectDraw object exists, so the primary, the back buffer and
// later surfaces are all made with it.
class DisplayFormat : public Display, public ::testing::WithParamInterface<FormatCase> {
  void ConfigureBeforeCreate() override { hooks::SetDisplayFormat(GetParam().format); }
};

TEST_P(DisplayFormat, EverySurfaceReportsTheDisplaysMasks) {
  const FormatCase& f = GetParam();
  IDirectDrawSurface* texture = Make(16, 16, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY);
  for (IDirectDrawSurface* s : {primary, backBuffer, texture}) {
    DDSURFACEDESC desc = Desc(DDSD_PIXELFORMAT, 0);
    ASSERT_EQ(s->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_TRUE(desc.dwFlags & DDSD_PIXELFORMAT);
    DDPIXELFORMAT pf{};
    ASSERT_EQ(s->GetPixelFormat(&pf), DD_OK);
    // The masks are reported by two calls, GetSurfaceDesc and GetPixelFormat, and both answers
    // must agree with the display.
    for (const DDPIXELFORMAT& p : {desc.ddpfPixelFormat, pf}) {
      EXPECT_EQ(p.dwFlags & DDPF_RGB, DDPF_RGB);
      EXPECT_EQ(p.dwRGBBitCount, 16u);
      EXPECT_EQ(p.dwRBitMask, f.r);
      EXPECT_EQ(p.dwGBitMask, f.g);
      EXPECT_EQ(p.dwBBitMask, f.b);
    }
  }
  // The store's layout matches, so the 3D device writes the same format.
  EXPECT_EQ(Store(texture).layout, f.format == hooks::DisplayFormat::RGB555 ? platform::PixelLayout::RGB555
                                                                            : platform::PixelLayout::RGB565);
  // A texture made as the game does it, from the primary's format, is accepted.
  DDSURFACEDESC desc = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT,
                            DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, 32, 32);
  // Taking the format from the primary works under either layout. The masks 0x7C00, 0x03E0 and
  // 0x1F, refused on the default display above, are accepted here when the display itself is
  // RGB555.
  ASSERT_EQ(primary->GetPixelFormat(&desc.ddpfPixelFormat), DD_OK);
  IDirectDrawSurface* fromPrimary = nullptr;
  EXPECT_EQ(ddraw->CreateSurface(&desc, &fromPrimary, nullptr), DD_OK);
  if (fromPrimary) fromPrimary->Release();
  texture->Release();
}

// The layouts differ in green, which has six bits in 0x07E0 and five in 0x03E0; red moves down one
// bit to make up for it, and blue stays the same.
INSTANTIATE_TEST_SUITE_P(Layouts, DisplayFormat,
                         ::testing::Values(FormatCase{hooks::DisplayFormat::RGB565, 0xF800, 0x07E0, 0x001F},
                                           FormatCase{hooks::DisplayFormat::RGB555, 0x7C00, 0x03E0, 0x001F}));

TEST_F(Display, AttachedBackBufferLivesAsLongAsItsPrimary) {
  const DWORD freeWithDisplay = FreeVideo();
  // The game's order: back buffer released first, then the primary.
  EXPECT_EQ(backBuffer->Release(), 1u);  // the primary still holds it
  backBuffer = nullptr;
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  IDirectDrawSurface* again = nullptr;
  // GetAttachedSurface adds a reference for the caller: the count goes from 1 to 2, so the AddRef
  // below reports 3.
  ASSERT_EQ(primary->GetAttachedSurface(&caps, &again), DD_OK);
  EXPECT_EQ(again->AddRef(), 3u);
  EXPECT_EQ(again->Release(), 2u);
  EXPECT_EQ(again->Release(), 1u);
  // The test holds no reference to the back buffer now, yet its memory stays taken because the
  // primary still owns it.
  EXPECT_EQ(FreeVideo(), freeWithDisplay);
  EXPECT_EQ(primary->Release(), 0u);  // takes the back buffer with it
  primary = nullptr;
  // Both surfaces go at once, giving back 2 * 640 * 480 * 2 = 1,228,800 bytes.
  EXPECT_EQ(FreeVideo(), freeWithDisplay + 2u * 640 * 480 * 2);
}

TEST_F(Display, BackBufferHeldByTheGameOutlivesItsPrimary) {
  auto pixels = ddraw::PixelsOf(backBuffer);
  // A weak pointer watches the pixels without keeping them alive. The strong pointer is dropped
  // next, so that only the surface decides how long they last.
  std::weak_ptr<platform::PixelStore> watch = pixels;
  pixels.reset();
  EXPECT_EQ(primary->Release(), 0u);
  primary = nullptr;
  ASSERT_FALSE(watch.expired());
  // Still usable: a fill goes into its pixels.
  DDBLTFX fx{sizeof(DDBLTFX), 0x1234};
  EXPECT_EQ(backBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  EXPECT_EQ(watch.lock()->Row(479)[639], 0x1234);
  // The primary gave up its reference when it was destroyed, so this one is the last and the count
  // reaches 0.
  EXPECT_EQ(backBuffer->Release(), 0u);
  backBuffer = nullptr;
  EXPECT_TRUE(watch.expired());
  // With the primary gone a new one may be made, of the display's size and
  // with one back buffer at most.
  DDSURFACEDESC sized = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_PRIMARYSURFACE, 320, 240);
  EXPECT_EQ(ddraw->CreateSurface(&sized, &primary, nullptr), DDERR_INVALIDPARAMS);
  DDSURFACEDESC two = Desc(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, 0x6218);
  two.dwBackBufferCount = 2;
  EXPECT_EQ(ddraw->CreateSurface(&two, &primary, nullptr), DDERR_INVALIDPARAMS);
  DDSURFACEDESC desc = Desc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
  ASSERT_EQ(ddraw->CreateSurface(&desc, &primary, nullptr), DD_OK);
  // One frame of 614,400 bytes is in use. This also shows that the old primary and back buffer
  // returned their memory and that the refused attempts took none.
  EXPECT_EQ(FreeVideo(), hooks::kDefaultVideoMemoryBytes - 640u * 480 * 2);
}

TEST_F(Display, ZBufferAttachesToTheBackBufferAndLivesWithIt) {
  DDSURFACEDESC desc = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_ZBUFFERBITDEPTH,
                            DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY, 640, 480);
  desc.dwZBufferBitDepth = 16;
  IDirectDrawSurface* z = nullptr;
  ASSERT_EQ(ddraw->CreateSurface(&desc, &z, nullptr), DD_OK);
  // A z-buffer has no pixel store, only a depth, which is why the locks and blits further down
  // must fail on it.
  EXPECT_EQ(ddraw::PixelsOf(z), nullptr);
  EXPECT_EQ(ddraw::ZBufferBitDepth(z), 16);
  EXPECT_TRUE(ddraw::IsZBuffer(z));
  EXPECT_EQ(ddraw::ZBufferBitDepth(backBuffer), 0);
  EXPECT_EQ(ddraw::AttachedZBuffer(backBuffer), nullptr);

  IDirectDrawSurface* small = Make(64, 64);
  EXPECT_EQ(small->AddAttachedSurface(z), DDERR_CANNOTATTACHSURFACE);  // sizes differ
  EXPECT_EQ(backBuffer->AddAttachedSurface(small), DDERR_CANNOTATTACHSURFACE);  // not a z-buffer
  ASSERT_EQ(backBuffer->AddAttachedSurface(z), DD_OK);
  EXPECT_EQ(backBuffer->AddAttachedSurface(z), DDERR_SURFACEALREADYATTACHED);
  EXPECT_EQ(ddraw::AttachedZBuffer(backBuffer), z);
  DDSCAPS zcaps{DDSCAPS_ZBUFFER};
  IDirectDrawSurface* found = nullptr;
  ASSERT_EQ(backBuffer->GetAttachedSurface(&zcaps, &found), DD_OK);
  EXPECT_EQ(found, z);
  // Returns the reference GetAttachedSurface added; otherwise the count checked below would be 2
  // instead of 1.
  found->Release();
  // Blits and locks have nothing to work on in a z-buffer.
  DDSURFACEDESC lockDesc = Desc(0, 0);
  EXPECT_NE(z->Lock(nullptr, &lockDesc, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_NE(backBuffer->Blt(nullptr, z, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(z->Release(), 1u);  // the back buffer keeps it
  // The test's own reference is gone, but the z-buffer can still be reached through the back
  // buffer that holds it.
  EXPECT_EQ(ddraw::ZBufferBitDepth(ddraw::AttachedZBuffer(backBuffer)), 16);
  small->Release();

  // A video-memory z-buffer takes its depth's bytes per pixel.
  const DWORD before = FreeVideo();
  // The same description is reused with other caps and depth. At 32 bits a pixel takes four bytes,
  // so 640 * 480 * 4 = 1,228,800 bytes leave video memory.
  desc.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | DDSCAPS_VIDEOMEMORY;
  desc.dwZBufferBitDepth = 32;
  IDirectDrawSurface* deep = nullptr;
  ASSERT_EQ(ddraw->CreateSurface(&desc, &deep, nullptr), DD_OK);
  EXPECT_EQ(FreeVideo(), before - 640u * 480 * 4);
  deep->Release();
  EXPECT_EQ(FreeVideo(), before);
}

TEST_F(Display, QueryInterfaceAnswersItsOwnAndAsksTheExtensions) {
  IDirectDraw2* dd2 = nullptr;
  ASSERT_EQ(ddraw->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&dd2)), S_OK);
  // Both interfaces belong to one object with one reference count, so releasing the second leaves
  // 1, the fixture's own.
  EXPECT_EQ(static_cast<IDirectDraw*>(dd2), ddraw);
  EXPECT_EQ(dd2->Release(), 1u);

  const GUID unknownIid = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  const GUID extendedIid = {0x12345679, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  // Starts as a non-null value so that the check below proves a failed query clears the pointer.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(ddraw->QueryInterface(unknownIid, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);

  // Extensions: DirectDraw passes itself; surfaces pass their pixels, which an
  // answer may keep after the surface is gone.
  // Extensions stay installed for the process: they keep their state in statics.
  static int marker = 0;
  static IDirectDraw* seenOwner = nullptr;
  static GUID extendedIidSeen;
  extendedIidSeen = extendedIid;
  ddraw::AddDirectDrawQueryExtension([](IDirectDraw* owner, REFIID riid, void** object) -> HRESULT {
    // An extension declines an interface it does not know with E_NOINTERFACE, so unknown queries
    // still fail after it is installed.
    if (riid != extendedIidSeen) return E_NOINTERFACE;
    seenOwner = owner;
    *object = &marker;
    return S_OK;
  });
  // Holds a share of the texture's pixels beyond the life of the surface; it is static because the
  // lambda captures nothing.
  static platform::SharedPixels kept;
  ddraw::AddSurfaceQueryExtension(
      [](IDirectDrawSurface*, platform::SharedPixels pixels, REFIID riid, void** object) -> HRESULT {
        // Pixels may be null, as they are for a z-buffer, so they are checked before being kept.
        if (riid != extendedIidSeen || !pixels) return E_NOINTERFACE;
        kept = pixels;
        *object = &marker;
        return S_OK;
      });
  ASSERT_EQ(ddraw->QueryInterface(extendedIid, &out), S_OK);
  EXPECT_EQ(out, &marker);
  EXPECT_EQ(seenOwner, ddraw);
  EXPECT_EQ(ddraw->QueryInterface(unknownIid, &out), E_NOINTERFACE);

  IDirectDrawSurface* texture = Make(8, 8, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY);
  Fill(texture, 0x4321);
  ASSERT_EQ(texture->QueryInterface(extendedIid, &out), S_OK);
  EXPECT_EQ(texture->QueryInterface(unknownIid, &out), E_NOINTERFACE);
  IDirectDrawSurface* self = nullptr;
  ASSERT_EQ(texture->QueryInterface(IID_IDirectDrawSurface, reinterpret_cast<void**>(&self)), S_OK);
  EXPECT_EQ(self, texture);
  self->Release();
  // The count of 0 means the surface itself is gone. The pixel read below comes from the store
  // that the extension kept.
  EXPECT_EQ(texture->Release(), 0u);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Row(7)[7], 0x4321);
  // Being static, the pointer would otherwise hold the pixels until the process ends.
  kept.reset();
}

TEST_F(Display, VideoMemoryGoesDownWithVideoSurfacesAndBackUpWhenReleased) {
  IDirectDraw2* dd2 = nullptr;
  ASSERT_EQ(ddraw->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&dd2)), S_OK);
  DDSCAPS video{DDSCAPS_VIDEOMEMORY};
  DWORD total = 0, free = 0;
  ASSERT_EQ(dd2->GetAvailableVidMem(&video, &total, &free), DD_OK);
  EXPECT_EQ(total, hooks::kDefaultVideoMemoryBytes);
  EXPECT_EQ(free, total - 2u * 640 * 480 * 2);  // the primary and its back buffer

  struct Case {
    DWORD caps;
    int w, h;
    DWORD bytes;  // taken from video memory
  };
  // Surfaces in system memory take nothing. In video memory the 100-pixel rows are padded to 128,
  // so ten of them cost 128 * 10 * 2 = 2560 bytes rather than 2000.
  const Case cases[] = {
      {DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, 640, 480, 0},
      {DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, 256, 256, 0},
      {DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY, 256, 256, 256 * 256 * 2},
      {DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY, 640, 480, 640 * 480 * 2},
      {DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY, 100, 10, 128 * 10 * 2},  // padded rows
  };
  for (const Case& c : cases) {
    IDirectDrawSurface* s = Make(c.w, c.h, c.caps);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(FreeVideo(), free - c.bytes) << c.caps << " " << c.w;
    s->Release();
    // Each surface must give back exactly what it took, so the next case starts from the same
    // amount.
    EXPECT_EQ(FreeVideo(), free);
  }
  DDSCAPS system{DDSCAPS_SYSTEMMEMORY};
  // Only video memory is reported; asking about system memory is an error.
  EXPECT_NE(dd2->GetAvailableVidMem(&system, &total, &free), DD_OK);
  dd2->Release();
}

TEST_F(Display, FullVideoMemoryRefusesVideoSurfacesAndPlacesUnnamedOnesInSystemMemory) {
  // Leaves 100,000 bytes after the primary and its back buffer. The 256 by 256 texture needs 256 *
  // 256 * 2 = 131,072, so it cannot fit. The size is set before the object that should use it is
  // created.
  hooks::SetTotalVideoMemory(2u * 640 * 480 * 2 + 100000);
  IDirectDraw* small = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &small, nullptr), DD_OK);
  ASSERT_EQ(small->SetCooperativeLevel(ddtest::FakeWindow(), 0x13), DD_OK);
  DDSURFACEDESC pd = Desc(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, 0x6218);
  pd.dwBackBufferCount = 1;
  IDirectDrawSurface* p = nullptr;
  // The fixture's primary still exists, so the limit of one primary applies to each DirectDraw
  // object separately.
  ASSERT_EQ(small->CreateSurface(&pd, &p, nullptr), DD_OK);

  DDSURFACEDESC big = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY, 256, 256);
  IDirectDrawSurface* s = nullptr;
  // A surface that names video memory is refused when there is no room; it is not quietly moved to
  // system memory.
  EXPECT_EQ(small->CreateSurface(&big, &s, nullptr), DDERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(s, nullptr);
  big.ddsCaps.dwCaps = DDSCAPS_TEXTURE;  // no memory named
  ASSERT_EQ(small->CreateSurface(&big, &s, nullptr), DD_OK);
  EXPECT_TRUE(ddraw::SurfaceCaps(s) & DDSCAPS_SYSTEMMEMORY);
  EXPECT_EQ(Store(s).pitchPixels, 256);
  s->Release();
  p->Release();
  small->Release();
}

TEST_F(Display, SurfacesOutliveTheirDirectDraw) {
  IDirectDrawSurface* s = Make(64, 64, DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY);
  // The count reaches 0 although surfaces still exist, so surfaces add no references to the object
  // that made them.
  EXPECT_EQ(ddraw->Release(), 0u);
  ddraw = nullptr;
  DDBLTFX fx{sizeof(DDBLTFX), 7};
  EXPECT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  EXPECT_EQ(At(s, 63, 63), 7);
  EXPECT_EQ(s->Release(), 0u);  // gives its memory back to the display it came from
}

TEST_F(Display, EveryCallFailsWhenAFaultIsPlanned) {
  IDirectDrawSurface* plain = Make(16, 16);
  DDSURFACEDESC desc = Desc(0, 0);
  DDCOLORKEY key{1, 1};
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  DDSCAPS video{DDSCAPS_VIDEOMEMORY};
  DDPIXELFORMAT pf{};
  DDBLTFX fx{sizeof(DDBLTFX), 0x0F0F};
  HDC dc = nullptr;
  IDirectDrawSurface* out = nullptr;
  IDirectDraw* created = nullptr;
  IDirectDraw2* dd2 = nullptr;
  ASSERT_EQ(ddraw->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&dd2)), S_OK);
  DWORD total = 0, free = 0;
  DDSURFACEDESC make = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, 4, 4);
  void* object = nullptr;

  struct Call {
    const char* name;
    // The lambdas capture by reference and run only when called, after the failure has been armed.
    // Each name must be the text the hook knows the call by; QueryInterface carries its interface
    // because two of them have it.
    std::function<HRESULT()> call;
  };
  const std::vector<Call> calls = {
      {"DirectDrawCreate", [&] { return DirectDrawCreate(nullptr, &created, nullptr); }},
      {"SetCooperativeLevel", [&] { return ddraw->SetCooperativeLevel(ddtest::FakeWindow(), 0x13); }},
      {"SetDisplayMode", [&] { return ddraw->SetDisplayMode(640, 480, 16); }},
      {"RestoreDisplayMode", [&] { return ddraw->RestoreDisplayMode(); }},
      {"CreateSurface", [&] { return ddraw->CreateSurface(&make, &out, nullptr); }},
      {"IDirectDraw::QueryInterface", [&] { return ddraw->QueryInterface(IID_IDirectDraw2, &object); }},
      {"IDirectDrawSurface::QueryInterface", [&] { return plain->QueryInterface(IID_IDirectDrawSurface, &object); }},
      {"GetAvailableVidMem", [&] { return dd2->GetAvailableVidMem(&video, &total, &free); }},
      {"GetAttachedSurface", [&] { return primary->GetAttachedSurface(&caps, &out); }},
      {"GetSurfaceDesc", [&] { return plain->GetSurfaceDesc(&desc); }},
      {"GetPixelFormat", [&] { return plain->GetPixelFormat(&pf); }},
      {"Lock", [&] { return plain->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr); }},
      {"SetColorKey", [&] { return plain->SetColorKey(DDCKEY_SRCBLT, &key); }},
      {"GetColorKey", [&] { return plain->GetColorKey(DDCKEY_SRCBLT, &key); }},
      {"Blt", [&] { return plain->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx); }},
      {"GetDC", [&] { return plain->GetDC(&dc); }},
      {"Restore", [&] { return plain->Restore(); }},
  };
  for (const Call& c : calls) {
    // Plans a failure of the next call with this name. It is used up by that one call, as the
    // second Unlock further down shows by succeeding.
    hooks::FailCall(c.name);
    EXPECT_NE(c.call(), DD_OK) << c.name;
    // No call in the table may hand out an object when it fails, so both shared out-pointers stay
    // null throughout the loop.
    EXPECT_EQ(out, nullptr) << c.name;
    EXPECT_EQ(created, nullptr) << c.name;
  }
  // Nothing a failed call touched has changed.
  EXPECT_EQ(At(plain, 0, 0), 0);
  EXPECT_EQ(plain->GetColorKey(DDCKEY_SRCBLT, &key), DDERR_NOCOLORKEY);
  EXPECT_EQ(dc, nullptr);

  // Unlock and ReleaseDC fail too, and leave the lock or context held.
  ASSERT_EQ(plain->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  hooks::FailCall("Unlock");
  EXPECT_NE(plain->Unlock(nullptr), DD_OK);
  // The failed Unlock kept the lock in place, so the same call can be repeated and now releases
  // it. ReleaseDC below follows the same pattern.
  EXPECT_EQ(plain->Unlock(nullptr), DD_OK);
  ASSERT_EQ(plain->GetDC(&dc), DD_OK);
  hooks::FailCall("ReleaseDC");
  EXPECT_NE(plain->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(plain->ReleaseDC(dc), DD_OK);
  // The third CreateSurface from now fails, the others work.
  hooks::FailCall("CreateSurface", 3);
  std::vector<HRESULT> results;
  for (int i = 0; i < 4; ++i) {
    results.push_back(ddraw->CreateSurface(&make, &out, nullptr));
    if (out) out->Release();
    // Cleared on every round: if a failing call left the pointer as it was, the surface from the
    // round before would be released a second time.
    out = nullptr;
  }
  // The count starts when FailCall is called, so only the third result is an error and the fourth
  // creation works again.
  EXPECT_EQ(results, (std::vector<HRESULT>{DD_OK, DD_OK, DDERR_GENERIC, DD_OK}));
  dd2->Release();
  plain->Release();
}

}  // namespace
