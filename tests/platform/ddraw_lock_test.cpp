// Locks give the real pixels with their pitch; device contexts take text.
#include <cstring>

#include "ddraw_fixture.h"
#include "platform/bitmap_font.h"
#include "platform/gdi32.h"

namespace {

using ddtest::Desc;
using ddtest::Display;

using Lock = Display;

TEST_F(Lock, PitchIsPackedForSystemMemoryAndTexturesAndPaddedInVideoMemory) {
  // The pitch is in bytes, two per pixel. A width of 33 needs 66 bytes and gets just that in
  // system memory, but 128 as a plain surface in video memory. A texture stays packed even there:
  // 30 pixels give 60.
  struct Case {
    DWORD caps;
    int w, h;
    LONG pitch;
  };
  const Case cases[] = {
      {DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, 320, 240, 640},  // the canvas the effects address packed
      {DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, 33, 5, 66},
      {DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY, 24, 24, 48},
      {DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY, 512, 512, 1024},  // the ending's mirrored texture
      {DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY, 30, 30, 60},
      {DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY, 33, 5, 128},
  };
  for (const Case& c : cases) {
    IDirectDrawSurface* s = Make(c.w, c.h, c.caps);
    ASSERT_NE(s, nullptr);
    // Only the size is filled in; the checks below read what Lock writes into the rest.
    DDSURFACEDESC desc = Desc(0, 0);
    ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(desc.lPitch, c.pitch) << c.caps << " " << c.w;
    EXPECT_EQ(desc.dwWidth, static_cast<DWORD>(c.w));
    EXPECT_EQ(desc.dwHeight, static_cast<DWORD>(c.h));
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 16u);
    // The lock must hand out the surface's own storage, not a copy, or writes through it would be
    // lost to later blits.
    EXPECT_EQ(desc.lpSurface, Store(s).pixels.data());
    EXPECT_EQ(s->Unlock(nullptr), DD_OK);
    s->Release();
  }
}

TEST_F(Lock, PixelsWrittenThroughALockComeBackThroughAnotherSurface) {
  // The game's bitmap writer: rows at lPitch, bottom-up source, then a blit.
  IDirectDrawSurface* vid = Make(37, 11, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY);
  // The two surfaces differ in pitch on purpose: video memory pads its rows and system memory does
  // not, so the blit has to step each side by its own pitch.
  IDirectDrawSurface* sys = Make(37, 11);
  DDSURFACEDESC desc = Desc(0, 0);
  ASSERT_EQ(vid->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  for (int y = 0; y < 11; ++y) {
    // lPitch counts bytes, so the row address is worked out on a byte pointer and cast afterwards.
    // Adding it to a uint16_t pointer would step twice as far.
    auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch);
    for (int x = 0; x < 37; ++x) row[x] = static_cast<uint16_t>(y * 100 + x);
  }
  ASSERT_EQ(vid->Unlock(nullptr), DD_OK);
  ASSERT_EQ(sys->Blt(nullptr, vid, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  ASSERT_EQ(sys->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  // System memory rows are packed, so the pixels can be read as one run of 37 per row. The last
  // one, at (36,10), is 10 * 100 + 36 = 1036.
  const auto* packed = static_cast<const uint16_t*>(desc.lpSurface);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 37; ++x) ASSERT_EQ(packed[y * 37 + x], y * 100 + x);
  ASSERT_EQ(sys->Unlock(nullptr), DD_OK);

  // A rectangle lock points at its top-left pixel, with the same pitch.
  RECT r{5, 3, 9, 7};
  ASSERT_EQ(vid->Lock(&r, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  // Left 5 and top 3 give 3 * 100 + 5.
  EXPECT_EQ(*static_cast<const uint16_t*>(desc.lpSurface), 305);
  ASSERT_EQ(vid->Unlock(nullptr), DD_OK);
  // The right edge 40 lies past the width of 37. The lock is refused whole and not clipped, so no
  // Unlock follows it.
  RECT outside{30, 0, 40, 4};
  EXPECT_EQ(vid->Lock(&outside, &desc, DDLOCK_WAIT, nullptr), DDERR_INVALIDRECT);
  vid->Release();
  sys->Release();
}

TEST_F(Lock, ASurfaceIsHeldByOneLockOrOneContextAtATime) {
  IDirectDrawSurface* s = Make(8, 8);
  DDSURFACEDESC desc = Desc(0, 0);
  HDC dc = nullptr;
  EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
  ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  // The refused second lock and the refused context must leave the first lock intact, which the
  // successful Unlock below confirms.
  EXPECT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(s->GetDC(&dc), DDERR_SURFACEBUSY);
  ASSERT_EQ(s->Unlock(nullptr), DD_OK);
  ASSERT_EQ(s->GetDC(&dc), DD_OK);
  HDC second = nullptr;
  // A second context gets its own error code, while a lock attempted during a context gets the
  // same busy code as a lock during a lock.
  EXPECT_EQ(s->GetDC(&second), DDERR_DCALREADYCREATED);
  EXPECT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  // Releasing null does not free the context in use; the next line can still release it.
  EXPECT_EQ(s->ReleaseDC(nullptr), DDERR_NODC);
  ASSERT_EQ(s->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(s->ReleaseDC(dc), DDERR_NODC);
  DDSURFACEDESC wrongSize = Desc(0, 0);
  // By now the surface is free, so the bad record size is the one reason left to refuse the lock.
  wrongSize.dwSize = 4;
  EXPECT_EQ(s->Lock(nullptr, &wrongSize, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
  s->Release();
}

TEST_F(Lock, TextOutPutsInkInsideTheTextCellsOnly) {
  Fill(backBuffer, 0x001F);  // blue, to see the cells and the ink
  HDC dc = nullptr;
  ASSERT_EQ(backBuffer->GetDC(&dc), DD_OK);
  const char text[] = "Max = 60/sec";
  const int x0 = 100, y0 = 50, len = static_cast<int>(std::strlen(text));
  ASSERT_TRUE(TextOutA(dc, x0, y0, text, len));
  ASSERT_EQ(backBuffer->ReleaseDC(dc), DD_OK);

  namespace font = platform::font;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint16_t p = At(backBuffer, x, y);
      const int cx = x - x0, cy = y - y0;
      // The range check comes before the division below: a negative offset would otherwise
      // truncate towards zero and could pick the wrong character.
      const bool inText = cx >= 0 && cy >= 0 && cx < len * font::kCellWidth && cy < font::kCellHeight;
      if (!inText) {
        ASSERT_EQ(p, 0x001F) << "outside the text at " << x << "," << y;
        continue;
      }
      const bool ink = font::GlyphPixel(text[cx / font::kCellWidth], cx % font::kCellWidth, cy);
      // Text is opaque: pixels of a cell without ink turn black (0x0000) and do not keep the blue,
      // while ink is yellow (0xFFE0 in 5-6-5).
      ASSERT_EQ(p, ink ? 0xFFE0 : 0x0000) << "'" << text[cx / font::kCellWidth] << "' at " << x << "," << y;
    }

  // Text running off the edge is clipped; a released context draws nothing.
  ASSERT_EQ(backBuffer->GetDC(&dc), DD_OK);
  // The first string starts four pixels short of the right and bottom edges, the second four
  // pixels before the left and top ones. Clipping still counts as success.
  EXPECT_TRUE(TextOutA(dc, 636, 476, "WW", 2));
  EXPECT_TRUE(TextOutA(dc, -4, -4, "WW", 2));
  ASSERT_EQ(backBuffer->ReleaseDC(dc), DD_OK);
  // The copy is taken after the clipped text, so the comparison covers just the two refused calls.
  // dc still holds the old handle value here.
  const std::vector<uint16_t> before = Store(backBuffer).pixels;
  EXPECT_FALSE(TextOutA(dc, 0, 0, "late", 4));
  EXPECT_FALSE(TextOutA(nullptr, 0, 0, "none", 4));
  EXPECT_EQ(Store(backBuffer).pixels, before);
}

TEST_F(Lock, ContextOfAReleasedSurfaceIsRefused) {
  IDirectDrawSurface* s = Make(64, 16);
  HDC dc = nullptr;
  ASSERT_EQ(s->GetDC(&dc), DD_OK);
  // A count of 0 means the open context keeps no reference to the surface, so the handle in dc has
  // to be refused by the text call and not followed.
  EXPECT_EQ(s->Release(), 0u);
  EXPECT_FALSE(TextOutA(dc, 0, 0, "gone", 4));
}

}  // namespace
