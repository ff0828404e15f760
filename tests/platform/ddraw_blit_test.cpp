// Blits: copies, stretches, source colour keys, fills and refused rectangles.
#include <cmath>
#include <vector>

#include "ddraw_fixture.h"

namespace {

using ddtest::Display;

using Blit = Display;

// Every pixel of the destination outside `r` still holds `v`.
::testing::AssertionResult UntouchedOutside(IDirectDrawSurface* s, const RECT& r, uint16_t v) {
  // The reference is borrowed from the surface, which keeps its pixels alive, so the surface must
  // not be released during the check.
  auto& p = *platform::ddraw::PixelsOf(s);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // Right and bottom are exclusive. The empty rectangle {0, 0, 0, 0} has nothing inside, so
      // passing it checks the whole surface; the tests of refused blits rely on that.
      const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      if (!inside && p.Row(y)[x] != v)
        return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") changed";
    }
  return ::testing::AssertionSuccess();
}

TEST_F(Blit, CopyPutsTheSourceRectangleAtTheDestinationRectangle) {
  IDirectDrawSurface* src = Make(64, 48);
  IDirectDrawSurface* dst = Make(100, 80, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY);  // padded pitch
  Pattern(src);
  Fill(dst, 0xAAAA);
  // Both rectangles are 30 by 20, so this is a plain copy without scaling, and source pixel (10 +
  // x, 5 + y) must land on (50 + x, 30 + y).
  RECT s{10, 5, 40, 25}, d{50, 30, 80, 50};
  ASSERT_EQ(dst->Blt(&d, src, &s, DDBLT_WAIT, nullptr), DD_OK);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(At(dst, 50 + x, 30 + y), At(src, 10 + x, 5 + y)) << x << "," << y;
  EXPECT_TRUE(UntouchedOutside(dst, d, 0xAAAA));
  // Null rectangles mean whole surfaces; ASYNC finishes before returning too.
  IDirectDrawSurface* same = Make(64, 48);
  ASSERT_EQ(same->Blt(nullptr, src, nullptr, DDBLT_ASYNC, nullptr), DD_OK);
  // The whole pixel arrays can be compared because both surfaces were made with the same size and
  // caps, and so have the same pitch.
  EXPECT_EQ(Store(same).pixels, Store(src).pixels);
  src->Release();
  dst->Release();
  same->Release();
}

// Source pixels carry their column in one test and their row in the other, so
// the sample taken for each destination pixel can be read back.
struct Ratio {
  int sw, sh, dw, dh;
};

class Stretch : public Display, public ::testing::WithParamInterface<Ratio> {};

// Runs each ratio twice, once per axis, and reads from the drawn values which source column or row
// was sampled. The samples must lie near the ideal position, and an enlargement must not drop a
// source pixel.
TEST_P(Stretch, EachDestinationPixelTakesTheNearestSourcePixel) {
  const Ratio r = GetParam();
  IDirectDrawSurface* src = Make(r.sw, r.sh);
  // Four extra pixels each way leave a two-pixel border around the drawn rectangle, where a write
  // past its edge would show.
  IDirectDrawSurface* dst = Make(r.dw + 4, r.dh + 4);
  RECT d{2, 2, 2 + r.dw, 2 + r.dh};
  for (int axis = 0; axis < 2; ++axis) {
    auto& p = Store(src);
    for (int y = 0; y < r.sh; ++y)
      for (int x = 0; x < r.sw; ++x) p.Row(y)[x] = static_cast<uint16_t>(axis == 0 ? x : y);
    // The largest coordinate stored in a source is 639, so a destination pixel left at 0xFFFF
    // fails the range check below.
    Fill(dst, 0xFFFF);
    ASSERT_EQ(dst->Blt(&d, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    const int dLen = axis == 0 ? r.dw : r.dh, sLen = axis == 0 ? r.sw : r.sh;
    std::vector<bool> used(static_cast<size_t>(sLen), false);
    for (int y = 0; y < r.dh; ++y)
      for (int x = 0; x < r.dw; ++x) {
        const int i = axis == 0 ? x : y;
        const int sample = At(dst, 2 + x, 2 + y);
        ASSERT_LT(sample, sLen);
        // Within half a source pixel of the destination pixel's centre.
        const double centre = (i + 0.5) * sLen / dLen;
        // When halving 640 to 320, pixel 0 has its centre at 0.5 * 640 / 320 = 1.0. Samples 0 and
        // 1 have centres 0.5 and 1.5, both exactly half a pixel away, so either is accepted; the
        // 1e-9 absorbs rounding in the division.
        ASSERT_LE(std::fabs(sample + 0.5 - centre), 0.5 + 1e-9) << "axis " << axis << " at " << i;
        used[static_cast<size_t>(sample)] = true;
      }
    // Only an enlargement or an equal size can show every source pixel. Shrinking 200 columns to
    // 30 has to leave most of them out.
    if (dLen >= sLen) {
      for (int i = 0; i < sLen; ++i) EXPECT_TRUE(used[static_cast<size_t>(i)]) << "source " << i << " dropped";
    }
    EXPECT_TRUE(UntouchedOutside(dst, d, 0xFFFF));
  }
  src->Release();
  dst->Release();
}

INSTANTIATE_TEST_SUITE_P(Ratios, Stretch,
                         ::testing::Values(Ratio{320, 240, 640, 480},   // the 2D screens, doubled
                                           Ratio{640, 480, 320, 240},   // the ending's capture, halved
                                           Ratio{640, 480, 512, 512},   // the ending's mirror texture
                                           Ratio{32, 32, 48, 48},       // the item icon enlarged
                                           Ratio{200, 100, 30, 7},      // strong shrink
                                           Ratio{7, 3, 64, 50},         // strong enlargement
                                           Ratio{100, 1, 37, 1}));      // a one-line blit

TEST_F(Blit, ExactDoublingRepeatsEveryPixelTwiceInBothDirections) {
  IDirectDrawSurface* canvas = Make(320, 240);
  Pattern(canvas);
  ASSERT_EQ(backBuffer->Blt(nullptr, canvas, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  // Destination columns 0 and 1 both come from canvas column 0, and columns 638 and 639 from
  // column 319; rows work the same way.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(At(backBuffer, x, y), At(canvas, x / 2, y / 2)) << x << "," << y;
  canvas->Release();
}

TEST_F(Blit, SourceKeySkipsPixelsInsideTheKeyRangeOnlyWhenAsked) {
  IDirectDrawSurface* src = Make(8, 4);
  // The row holds both ends of the range, a value within it, the neighbours just outside it and
  // the extremes 0 and 0xFFFF, so an off-by-one at either end shows.
  IDirectDrawSurface* dst = Make(16, 8);
  // Values 0x10..0x1F are keyed out; 0x0F and 0x20 are not.
  const uint16_t row[8] = {0x0F, 0x10, 0x15, 0x1F, 0x20, 0x10, 0xFFFF, 0x00};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) At(src, x, y) = row[x];
  DDCOLORKEY key{0x10, 0x1F};
  // The key is stored on the source surface; a blit uses it only when DDBLT_KEYSRC is given.
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);

  struct Case {
    const char* what;
    DWORD flags;
    RECT dest;  // 8x4 is a copy, 16x8 a doubling
    bool keyed;
  };
  const Case cases[] = {{"keyed copy", DDBLT_WAIT | DDBLT_KEYSRC, {0, 0, 8, 4}, true},
                        {"plain copy", DDBLT_WAIT, {0, 0, 8, 4}, false},
                        {"keyed stretch", DDBLT_WAIT | DDBLT_KEYSRC, {0, 0, 16, 8}, true},
                        {"plain stretch", DDBLT_WAIT, {0, 0, 16, 8}, false}};
  for (const Case& c : cases) {
    Fill(dst, 0x5555);
    RECT d = c.dest;
    ASSERT_EQ(dst->Blt(&d, src, nullptr, c.flags, nullptr), DD_OK) << c.what;
    // Destinations are 8 or 16 wide, so the scale is 1 or 2, and x / scale leads back to the
    // source column.
    const int scale = (d.right - d.left) / 8;
    for (int x = 0; x < d.right; ++x) {
      const uint16_t v = row[x / scale];
      const bool transparent = c.keyed && v >= 0x10 && v <= 0x1F;
      EXPECT_EQ(At(dst, x, 0), transparent ? 0x5555 : v) << c.what << " column " << x;
      // All four source rows are alike, so the last drawn row must equal the first, for copies and
      // stretches.
      EXPECT_EQ(At(dst, x, d.bottom - 1), At(dst, x, 0)) << c.what;
    }
    EXPECT_TRUE(UntouchedOutside(dst, d, 0x5555)) << c.what;
  }

  // The game's key: the corner colour as both ends of the range.
  DDCOLORKEY corner{0x15, 0x15};
  // Setting a key replaces the earlier range, so 0x10 and 0x1F are ordinary colours from here on.
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &corner), DD_OK);
  DDCOLORKEY read{};
  ASSERT_EQ(src->GetColorKey(DDCKEY_SRCBLT, &read), DD_OK);
  EXPECT_EQ(read.dwColorSpaceLowValue, 0x15u);
  EXPECT_EQ(read.dwColorSpaceHighValue, 0x15u);
  Fill(dst, 0x5555);
  ASSERT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
  EXPECT_EQ(At(dst, 4, 0), 0x5555);   // 0x15 doubled onto columns 4 and 5
  // Source column 1 doubles onto columns 2 and 3. Its value 0x10 was keyed out by the old range
  // and is drawn now.
  EXPECT_EQ(At(dst, 2, 0), 0x10);
  EXPECT_EQ(At(dst, 12, 0), 0xFFFF);

  // A keyed blit from a surface without a key draws nothing.
  IDirectDrawSurface* unkeyed = Make(8, 4);
  Fill(dst, 0x5555);
  // The missing key is reported as an error; the blit does not fall back to an opaque copy.
  EXPECT_EQ(dst->Blt(nullptr, unkeyed, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DDERR_NOCOLORKEY);
  EXPECT_TRUE(UntouchedOutside(dst, RECT{0, 0, 0, 0}, 0x5555));
  // Removing the key makes the surface opaque again.
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, nullptr), DD_OK);
  EXPECT_EQ(src->GetColorKey(DDCKEY_SRCBLT, &read), DDERR_NOCOLORKEY);
  unkeyed->Release();
  src->Release();
  dst->Release();
}

// Keyed blits at odd widths and positions, and within one surface, against
// the pixel rule applied to the pixels as they were before the blit.
TEST_F(Blit, KeyedCopyFollowsThePixelRuleAtAnyWidthAndPosition) {
  constexpr uint16_t kKey = 0x0841;
  // (x * 7 + y) % 3 equals (x + y) % 3, so single key pixels run in diagonals, and columns 20 to
  // 39 form a solid keyed run. Other values reach at most 63 * 7 + 5 * 131 + 1 = 1097 on the 64 by
  // 6 source, below the key 0x0841 = 2113, so no ordinary pixel matches the key by accident.
  auto paint = [](IDirectDrawSurface* s) {
    auto& p = Store(s);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        p.Row(y)[x] = (x * 7 + y) % 3 == 0 || (x >= 20 && x < 40) ? kKey : static_cast<uint16_t>(x * 7 + y * 131 + 1);
  };
  IDirectDrawSurface* src = Make(64, 6);
  IDirectDrawSurface* dst = Make(100, 8, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY);  // padded pitch
  DDCOLORKEY key{kKey, kKey};
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  struct Case {
    const char* what;
    bool withinOneSurface;
    RECT dest, source;
  };
  const Case cases[] = {
      {"one pixel", false, {5, 1, 6, 2}, {3, 0, 4, 1}},
      {"odd width from an odd column", false, {1, 0, 32, 6}, {3, 0, 34, 6}},
      {"seventeen wide", false, {50, 2, 67, 8}, {0, 0, 17, 6}},
      {"whole rows", false, {0, 0, 64, 6}, {0, 0, 64, 6}},
      {"up to the right edge", false, {61, 1, 100, 7}, {25, 0, 64, 6}},
      {"overlapping within one surface", true, {3, 1, 40, 6}, {0, 0, 37, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IDirectDrawSurface* to = c.withinOneSurface ? src : dst;
    // The source is repainted for each case because the case within one surface draws over it.
    paint(src);
    if (!c.withinOneSurface) Fill(dst, 0x5555);
    // Both stores are copied before the blit. The expected picture is built from these copies, so
    // an overlapping blit is judged by the pixels as they were at the start.
    const platform::PixelStore from = Store(src);
    platform::PixelStore expected = Store(to);
    for (int y = 0; y < c.dest.bottom - c.dest.top; ++y)
      for (int x = 0; x < c.dest.right - c.dest.left; ++x) {
        const uint16_t v = from.Row(c.source.top + y)[c.source.left + x];
        if (v != kKey) expected.Row(c.dest.top + y)[c.dest.left + x] = v;
      }
    RECT d = c.dest, s = c.source;
    ASSERT_EQ(to->Blt(&d, src, &s, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
    // Compares the complete stores, so a stray write outside the destination rectangle fails as
    // well.
    EXPECT_EQ(Store(to).pixels, expected.pixels);
  }

  // A keyed stretch draws what the plain one draws, except where the source
  // pixel it took is the key.
  IDirectDrawSurface* plain = Make(100, 8);
  // The source part is 37 by 4. The first rectangle is 74 by 8, an exact doubling, and the second
  // is 93 by 7, where source pixels repeat unevenly.
  for (const RECT& stretched : {RECT{7, 0, 7 + 2 * 37, 8}, RECT{0, 1, 93, 8}}) {
    SCOPED_TRACE(stretched.right - stretched.left);
    paint(src);
    Fill(dst, 0x5555);
    Fill(plain, 0x5555);
    RECT d = stretched, s{3, 1, 40, 5};
    ASSERT_EQ(plain->Blt(&d, src, &s, DDBLT_WAIT, nullptr), DD_OK);
    ASSERT_EQ(dst->Blt(&d, src, &s, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 100; ++x) {
        const uint16_t drawn = At(plain, x, y);
        // The plain stretch shows which source pixel was taken at each place. Where that is the
        // key, the keyed result must keep the background; pixels outside the rectangle hold 0x5555
        // on both surfaces.
        ASSERT_EQ(At(dst, x, y), drawn == kKey ? 0x5555 : drawn) << x << "," << y;
      }
  }
  plain->Release();
  src->Release();
  dst->Release();
}

TEST_F(Blit, EmptyInvertedOrOutsideRectanglesDrawNothingAndFail) {
  IDirectDrawSurface* src = Make(32, 32);
  IDirectDrawSurface* dst = Make(64, 64);
  Pattern(src);
  // With a key set, the keyed variant cannot fail for lack of one, so the error it returns is
  // about the rectangle.
  DDCOLORKEY key{0, 0};
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  const RECT good{0, 0, 16, 16};
  struct Case {
    const char* what;
    RECT dest, source;
  };
  const Case cases[] = {
      {"zero-width bar", {84, 55, 84, 63}, {20, 4, 20, 12}},
      {"inverted bar", {10, 10, 5, 20}, {20, 4, 15, 12}},
      {"zero height", {0, 10, 16, 10}, good},
      {"inverted source", good, {16, 0, 0, 16}},
      {"empty source", good, {4, 4, 4, 4}},
      {"dest off the left", {-1, 0, 15, 16}, good},
      {"dest off the bottom", {0, 50, 16, 65}, good},
      {"dest wholly outside", {100, 100, 116, 116}, good},
      {"source off the right", good, {20, 0, 33, 16}},
      {"source above", good, {0, -4, 16, 12}},
  };
  for (const Case& c : cases) {
    for (DWORD flags : {DDBLT_WAIT, DDBLT_WAIT | DDBLT_KEYSRC}) {
      Fill(dst, 0x3333);
      RECT d = c.dest, s = c.source;
      EXPECT_EQ(dst->Blt(&d, src, &s, flags, nullptr), DDERR_INVALIDRECT) << c.what;
      EXPECT_TRUE(UntouchedOutside(dst, RECT{0, 0, 0, 0}, 0x3333)) << c.what;
    }
    RECT d = c.dest;
    DDBLTFX fx{sizeof(DDBLTFX), 0x1111};
    // A fill has no source, so it is tried only where the destination itself is bad. Rows whose
    // destination is the good rectangle are skipped; 64 is the size of the destination surface.
    if (!(d.left >= 0 && d.top >= 0 && d.right <= 64 && d.bottom <= 64 && d.left < d.right && d.top < d.bottom)) {
      EXPECT_EQ(dst->Blt(&d, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_INVALIDRECT) << c.what;
      EXPECT_TRUE(UntouchedOutside(dst, RECT{0, 0, 0, 0}, 0x3333)) << c.what;
    }
  }
  // Without DDBLT_COLORFILL a source surface is required, and its absence is a parameter error
  // rather than a rectangle error.
  EXPECT_EQ(dst->Blt(nullptr, nullptr, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDPARAMS);  // no source
  src->Release();
  dst->Release();
}

TEST_F(Blit, ColourFillSetsExactlyTheRectangle) {
  Fill(backBuffer, 0x0001);
  DDBLTFX fx{sizeof(DDBLTFX), 0xF800};
  RECT r{100, 200, 300, 260};
  ASSERT_EQ(backBuffer->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  // The first and the last pixel inside: right 300 and bottom 260 are exclusive, so the fill ends
  // at (299, 259).
  EXPECT_EQ(At(backBuffer, 100, 200), 0xF800);
  EXPECT_EQ(At(backBuffer, 299, 259), 0xF800);
  EXPECT_TRUE(UntouchedOutside(backBuffer, r, 0x0001));
  // The fill colour comes from the DDBLTFX, so a fill without one is refused.
  EXPECT_EQ(backBuffer->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(Blit, OverlappingBlitWithinOneSurfaceReadsTheOriginalPixels) {
  IDirectDrawSurface* s = Make(32, 32);
  Pattern(s);
  std::vector<uint16_t> before = Store(s).pixels;
  // The copy moves 4 right and 3 down onto itself. Copying in place from the top would write (4,
  // 3) before reading it as the source of (8, 6), which is why the result is compared with a saved
  // copy.
  RECT from{0, 0, 20, 20}, to{4, 3, 24, 23};
  ASSERT_EQ(s->Blt(&to, s, &from, DDBLT_WAIT, nullptr), DD_OK);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(At(s, 4 + x, 3 + y), before[static_cast<size_t>(y) * 32 + x]);
  s->Release();
}

// A lock blocks the surface both as source and as destination of a blit. Once it is unlocked, the
// blit that was refused goes through.
TEST_F(Blit, ALockedSurfaceTakesNoBlits) {
  IDirectDrawSurface* src = Make(8, 8);
  IDirectDrawSurface* dst = Make(8, 8);
  Fill(src, 9);
  DDSURFACEDESC desc = ddtest::Desc(0, 0);
  ASSERT_EQ(src->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  EXPECT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(src->Blt(nullptr, dst, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACEBUSY);
  ASSERT_EQ(src->Unlock(nullptr), DD_OK);
  EXPECT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(At(dst, 7, 7), 9);
  src->Release();
  dst->Release();
}

}  // namespace
