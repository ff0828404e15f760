// The rasterizer on its own: coverage, depth, blending, textures, clipping
// and the inputs it must refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "d3d_test_support.h"
#include "raster/span_loops.h"

namespace {

using platform::PixelLayout;
using platform::raster::BlendFactor;
using platform::raster::Cull;
using platform::raster::DepthBuffer;
using platform::raster::Rasterizer;
using platform::raster::States;
using platform::raster::Vertex;
using namespace d3dtest;

Vertex S(float x, float y, float z = 0.5f, float r = 1, float g = 1, float b = 1, float u = 0, float v = 0) {
  return Vertex{x, y, z, 1.0f, r, g, b, 1.0f, u, v};
}

struct Bench {
  platform::SharedPixels target;
  DepthBuffer depth;
  Rasterizer r;
  explicit Bench(int w = 16, int h = 16, PixelLayout layout = PixelLayout::RGB565) : target(MakeTarget(w, h, layout)) {
    depth.Resize(w, h);
    r.SetTarget(target.get(), &depth);
    r.SetViewport(0, 0, w, h);
    States st;
    st.cull = Cull::None;
    r.SetStates(st);
  }
  void Additive() {
    States st = r.GetStates();
    st.blendEnable = true;
    st.srcBlend = st.destBlend = BlendFactor::One;
    st.depthTest = st.depthWrite = false;
    r.SetStates(st);
  }
};

// Pixels whose centres lie on an edge shared by two triangles belong to
// exactly one of them: additive drawing shows every pixel once, never twice,
// and the covered area is the polygon's.
TEST(RasterCoverage, SharedEdgesCoverEveryPixelExactlyOnce) {
  struct Case {
    const char* name;
    std::vector<Vertex> fanAround;  // centre first, then the rim in order (closed)
    int expectedPixels;             // -1: only check for doubles and holes at the centre
  };
  const std::vector<Case> cases = {
      {"axis-aligned square", {S(8, 8), S(2, 2), S(14, 2), S(14, 14), S(2, 14), S(2, 2)}, 144},
      {"diamond with slanted edges", {S(8.3f, 7.7f), S(8, 1), S(15, 8), S(8, 15), S(1, 8), S(8, 1)}, -1},
      {"half-pixel corners", {S(6, 6), S(1.5f, 1.5f), S(10.5f, 1.5f), S(10.5f, 10.5f), S(1.5f, 10.5f), S(1.5f, 1.5f)},
       81},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    b.Additive();
    const Vertex quarter = {0, 0, 0, 1, 0.25f, 0.25f, 0.25f, 1, 0, 0};
    auto colour = [&](Vertex v) {
      v.r = quarter.r, v.g = quarter.g, v.b = quarter.b;
      return v;
    };
    for (size_t i = 1; i + 1 < c.fanAround.size(); ++i)
      b.r.DrawScreenTriangle(colour(c.fanAround[0]), colour(c.fanAround[i]), colour(c.fanAround[i + 1]));
    const uint16_t once = platform::raster::PackPixel(PixelLayout::RGB565, 63, 63, 63);
    int covered = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const uint16_t p = b.target->Row(y)[x];
        ASSERT_TRUE(p == 0 || p == once) << "pixel " << x << "," << y << " drawn more than once";
        covered += p == once;
      }
    if (c.expectedPixels >= 0) {
      EXPECT_EQ(covered, c.expectedPixels);
    }
    EXPECT_EQ(b.target->Row(8)[8], once);
  }
}

TEST(RasterDepth, NearerHidesFartherWhicheverIsDrawnFirst) {
  for (bool nearFirst : {true, false}) {
    SCOPED_TRACE(nearFirst ? "near first" : "far first");
    Bench b;
    auto nearTri = [&] { b.r.DrawScreenTriangle(S(0, 0, 0.2f, 1, 0, 0), S(16, 0, 0.2f, 1, 0, 0), S(0, 16, 0.2f, 1, 0, 0)); };
    auto farTri = [&] { b.r.DrawScreenTriangle(S(0, 0, 0.7f, 0, 0, 1), S(16, 0, 0.7f, 0, 0, 1), S(0, 16, 0.7f, 0, 0, 1)); };
    if (nearFirst) {
      nearTri();
      farTri();
    } else {
      farTri();
      nearTri();
    }
    EXPECT_EQ(At(*b.target, 3, 3), (Rgb{255, 0, 0}));
    EXPECT_FLOAT_EQ(b.depth.Row(3)[3], 0.2f);
  }
}

TEST(RasterDepth, TestAndWriteAreSeparateSwitches) {
  struct Case {
    bool test, write;
    bool farShowsOverNear;  // drawing a far triangle after a near one
    bool farDepthStored;  // only pixels that pass the test may write
  };
  for (const Case& c : {Case{true, true, false, false}, Case{true, false, false, false}, Case{false, true, true, true},
                        Case{false, false, true, false}}) {
    SCOPED_TRACE(::testing::Message() << "test " << c.test << " write " << c.write);
    Bench b;
    b.r.DrawScreenTriangle(S(0, 0, 0.2f, 1, 0, 0), S(16, 0, 0.2f, 1, 0, 0), S(0, 16, 0.2f, 1, 0, 0));
    States st = b.r.GetStates();
    st.depthTest = c.test;
    st.depthWrite = c.write;
    b.r.SetStates(st);
    b.r.DrawScreenTriangle(S(0, 0, 0.7f, 0, 0, 1), S(16, 0, 0.7f, 0, 0, 1), S(0, 16, 0.7f, 0, 0, 1));
    EXPECT_EQ(At(*b.target, 3, 3) == (Rgb{0, 0, 255}), c.farShowsOverNear);
    EXPECT_FLOAT_EQ(b.depth.Row(3)[3], c.farDepthStored ? 0.7f : 0.2f);
  }
}

// Additive blending works per channel in the target's own format: black adds
// nothing, white saturates every channel at its full value.
TEST(RasterBlend, AdditiveSaturatesPerChannelInBothLayouts) {
  for (PixelLayout layout : {PixelLayout::RGB565, PixelLayout::RGB555}) {
    SCOPED_TRACE(layout == PixelLayout::RGB565 ? "565" : "555");
    struct Case {
      float r, g, b;
      Rgb expected;
    };
    const Rgb start{132, 66, 200};
    for (const Case& c : {Case{0, 0, 0, start}, Case{1, 1, 1, Rgb{255, 255, 255}}, Case{1, 0, 0, Rgb{255, 66, 200}}}) {
      Bench b(8, 8, layout);
      const uint16_t startPixel = platform::raster::PackPixel(layout, start.r, start.g, start.b);
      std::fill(b.target->pixels.begin(), b.target->pixels.end(), startPixel);
      Rgb before = At(*b.target, 0, 0);
      b.Additive();
      b.r.DrawScreenTriangle(S(0, 0, 0.5f, c.r, c.g, c.b), S(8, 0, 0.5f, c.r, c.g, c.b), S(0, 8, 0.5f, c.r, c.g, c.b));
      const Rgb got = At(*b.target, 1, 1);
      const Rgb want{c.r > 0 ? 255u : before.r, c.g > 0 ? 255u : before.g, c.b > 0 ? 255u : before.b};
      EXPECT_EQ(got, want) << c.r << "," << c.g << "," << c.b;
    }
  }
}

TEST(RasterBlend, SourceAlphaMixesWithTheTarget) {
  Bench b(8, 8);
  std::fill(b.target->pixels.begin(), b.target->pixels.end(), platform::raster::PackPixel(PixelLayout::RGB565, 0, 0, 255));
  States st = b.r.GetStates();
  st.blendEnable = true;
  st.srcBlend = BlendFactor::SrcAlpha;
  st.destBlend = BlendFactor::InvSrcAlpha;
  b.r.SetStates(st);
  Vertex v[3] = {S(0, 0, 0.5f, 1, 0, 0), S(8, 0, 0.5f, 1, 0, 0), S(0, 8, 0.5f, 1, 0, 0)};
  for (Vertex& x : v) x.a = 0.5f;
  b.r.DrawScreenTriangle(v[0], v[1], v[2]);
  const Rgb got = At(*b.target, 1, 1);
  EXPECT_NEAR(static_cast<int>(got.r), 128, 8);
  EXPECT_NEAR(static_cast<int>(got.b), 128, 8);
  EXPECT_EQ(got.g, 0u);
}

// A texture whose four columns are four colours.
platform::SharedPixels StripedTexture(PixelLayout layout) {
  auto t = MakeTarget(4, 4, layout);
  const Rgb cols[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) t->Row(y)[x] = platform::raster::PackPixel(layout, cols[x].r, cols[x].g, cols[x].b);
  return t;
}

TEST(RasterTexture, CoordinatesWrapInUAndV) {
  const Rgb cols[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  for (PixelLayout layout : {PixelLayout::RGB565, PixelLayout::RGB555}) {
    for (float u0 : {0.0f, 1.5f, -1.0f}) {
      SCOPED_TRACE(::testing::Message() << "u from " << u0 << (layout == PixelLayout::RGB565 ? " 565" : " 555"));
      Bench b(8, 8, layout);
      auto tex = StripedTexture(layout);
      States st = b.r.GetStates();
      st.texture = tex.get();
      b.r.SetStates(st);
      // u runs over two texture widths across the 8 pixels, v over 3.5 heights.
      const Vertex tl = S(0, 0, 0.5f, 1, 1, 1, u0, 0), tr = S(8, 0, 0.5f, 1, 1, 1, u0 + 2, 0);
      const Vertex bl = S(0, 8, 0.5f, 1, 1, 1, u0, 3.5f), br = S(8, 8, 0.5f, 1, 1, 1, u0 + 2, 3.5f);
      b.r.DrawScreenTriangle(tl, tr, bl);
      b.r.DrawScreenTriangle(bl, tr, br);
      const int shift = static_cast<int>(std::lround(u0 * 4)) & 3;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(At(*b.target, x, y), cols[(x + shift) & 3]) << x << "," << y;
    }
  }
}

// Textures off the fast path: a width that is not a power of two, a row
// longer than the width, and a layout other than the target's.
TEST(RasterTexture, AnySizeAndLayoutWrapsAndDecodes) {
  const Rgb cols[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (PixelLayout texLayout : {PixelLayout::RGB555, PixelLayout::RGB565}) {
    SCOPED_TRACE(texLayout == PixelLayout::RGB565 ? "565 texture" : "555 texture");
    auto tex = MakeTarget(3, 2, texLayout);
    tex->pitchPixels = 5;
    tex->pixels.assign(10, 0xffff);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) tex->Row(y)[x] = platform::raster::PackPixel(texLayout, cols[x].r, cols[x].g, cols[x].b);
    Bench b(6, 4, PixelLayout::RGB565);
    States st = b.r.GetStates();
    st.texture = tex.get();
    b.r.SetStates(st);
    // u over two texture widths across 6 pixels: pixel x shows column x mod 3.
    const Vertex tl = S(0, 0, 0.5f, 1, 1, 1, 0, 0), tr = S(6, 0, 0.5f, 1, 1, 1, 2, 0);
    const Vertex bl = S(0, 4, 0.5f, 1, 1, 1, 0, 2), br = S(6, 4, 0.5f, 1, 1, 1, 2, 2);
    b.r.DrawScreenTriangle(tl, tr, bl);
    b.r.DrawScreenTriangle(bl, tr, br);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) ASSERT_EQ(At(*b.target, x, y), cols[x % 3]) << x << "," << y;
  }
}

TEST(RasterTexture, ModulatesWithTheColourAndFiltersBilinearly) {
  Bench b(8, 8);
  auto tex = StripedTexture(PixelLayout::RGB565);
  States st = b.r.GetStates();
  st.texture = tex.get();
  b.r.SetStates(st);
  // Half-bright vertex colour on the white column halves it.
  b.r.DrawScreenTriangle(S(0, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.8f, 0.1f), S(8, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0.8f, 0.1f),
                         S(0, 8, 0.5f, 0.5f, 0.5f, 0.5f, 0.8f, 0.1f));
  Rgb half = At(*b.target, 1, 1);
  EXPECT_NEAR(static_cast<int>(half.r), 128, 8);
  EXPECT_NEAR(static_cast<int>(half.g), 128, 8);

  // A colour that runs across the face (Gouraud) modulates per pixel: red and
  // blue stay, green grows from left to right.
  b.r.DrawScreenTriangle(S(0, 0, 0.5f, 1, 0, 0.5f, 0.8f, 0.1f), S(8, 0, 0.5f, 1, 1, 0.5f, 0.8f, 0.1f),
                         S(0, 8, 0.5f, 1, 0, 0.5f, 0.8f, 0.1f));
  b.r.DrawScreenTriangle(S(0, 8, 0.5f, 1, 0, 0.5f, 0.8f, 0.1f), S(8, 0, 0.5f, 1, 1, 0.5f, 0.8f, 0.1f),
                         S(8, 8, 0.5f, 1, 1, 0.5f, 0.8f, 0.1f));
  unsigned lastGreen = 0;
  for (int x = 0; x < 8; ++x) {
    const Rgb p = At(*b.target, x, 4);
    EXPECT_EQ(p.r, 255u);
    EXPECT_NEAR(static_cast<int>(p.b), 128, 8);
    EXPECT_GE(p.g, lastGreen);
    lastGreen = p.g;
  }
  EXPECT_LT(At(*b.target, 0, 4).g, 40u);
  EXPECT_GT(At(*b.target, 7, 4).g, 200u);

  // Bilinear between the red and green columns (u on their shared border).
  st.filter = platform::raster::Filter::Bilinear;
  b.r.SetStates(st);
  b.r.DrawScreenTriangle(S(0, 0, 0.5f, 1, 1, 1, 0.25f, 0.5f), S(8, 0, 0.5f, 1, 1, 1, 0.25f, 0.5f),
                         S(0, 8, 0.5f, 1, 1, 1, 0.25f, 0.5f));
  Rgb mix = At(*b.target, 1, 1);
  EXPECT_NEAR(static_cast<int>(mix.r), 128, 10);
  EXPECT_NEAR(static_cast<int>(mix.g), 128, 10);
  EXPECT_EQ(mix.b, 0u);
}

TEST(RasterCull, RemovesTheChosenWinding) {
  struct Case {
    Cull cull;
    bool clockwiseDrawn, counterDrawn;
  };
  for (const Case& c : {Case{Cull::None, true, true}, Case{Cull::Clockwise, false, true},
                        Case{Cull::CounterClockwise, true, false}}) {
    Bench b;
    States st = b.r.GetStates();
    st.cull = c.cull;
    b.r.SetStates(st);
    // On screen (y down) right-then-down is clockwise.
    b.r.DrawScreenTriangle(S(0, 0), S(8, 0), S(0, 8));
    EXPECT_EQ(!Black(*b.target, 1, 1), c.clockwiseDrawn);
    b.r.DrawScreenTriangle(S(16, 16), S(16, 8), S(8, 16));
    EXPECT_EQ(!Black(*b.target, 14, 14), c.counterDrawn);
  }
}

TEST(RasterSafety, RefusesWhatCannotBeDrawnWithoutTouchingPixels) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Vertex a, b, c;
    bool clipSpace;
  };
  const Case cases[] = {
      {"zero area", S(1, 1), S(5, 5), S(9, 9), false},
      {"all corners equal", S(3, 3), S(3, 3), S(3, 3), false},
      {"NaN position", S(nan, 1), S(8, 0), S(0, 8), false},
      {"infinite position", S(inf, 1), S(8, 0), S(0, 8), false},
      {"huge screen coordinates", S(-1e9f, -1e9f), S(1e9f, -1e9f), S(0, 1e9f), false},
      {"rhw zero", Vertex{0, 0, 0.5f, 0, 1, 1, 1, 1, 0, 0}, S(8, 0), S(0, 8), false},
      {"NaN texture coordinate", S(0, 0, 0.5f, 1, 1, 1, nan, 0), S(8, 0), S(0, 8), false},
      {"clip space: all at w 0", Vertex{0, 0, 0, 0, 1, 1, 1, 1, 0, 0}, Vertex{1, 0, 0, 0, 1, 1, 1, 1, 0, 0},
       Vertex{0, 1, 0, 0, 1, 1, 1, 1, 0, 0}, true},
      {"clip space: behind the eye", Vertex{0, 0, -2, -1, 1, 1, 1, 1, 0, 0}, Vertex{1, 0, -2, -1, 1, 1, 1, 1, 0, 0},
       Vertex{0, 1, -2, -1, 1, 1, 1, 1, 0, 0}, true},
      {"clip space: infinite w", Vertex{0, 0, 0.5f, inf, 1, 1, 1, 1, 0, 0}, Vertex{1, 0, 0.5f, 1, 1, 1, 1, 1, 0, 0},
       Vertex{0, 1, 0.5f, 1, 1, 1, 1, 1, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    if (c.clipSpace)
      b.r.DrawClipTriangle(c.a, c.b, c.c);
    else
      b.r.DrawScreenTriangle(c.a, c.b, c.c);
    EXPECT_EQ(CountNonBlack(*b.target), 0);
    EXPECT_FALSE(b.r.extents.any);
  }
}

// A clip-space triangle far larger than the screen is cut at the guard band
// and still fills the viewport exactly, and never leaves it.
TEST(RasterClip, HugeTrianglesFillOnlyTheViewport) {
  Bench b(16, 16);
  b.r.SetViewport(4, 4, 8, 8);
  b.r.DrawClipTriangle(Vertex{-1e7f, -1e7f, 0.5f, 1, 1, 1, 1, 1, 0, 0}, Vertex{1e7f, -1e7f, 0.5f, 1, 1, 1, 1, 1, 0, 0},
                       Vertex{0, 1e7f, 0.5f, 1, 1, 1, 1, 1, 0, 0});
  EXPECT_EQ(CountNonBlack(*b.target), 64);
  EXPECT_FALSE(Black(*b.target, 4, 4));
  EXPECT_FALSE(Black(*b.target, 11, 11));
  EXPECT_TRUE(Black(*b.target, 3, 8));
  EXPECT_TRUE(Black(*b.target, 12, 8));
}

}  // namespace

// The wide loops (eight pixels in SSE2, sixteen in AVX2) against the
// one-pixel loops over every state they might meet: with and without a
// texture (power-of-two in the target's layout, an odd size, the other
// layout, each of these bilinear as well), every blend, depth test and write, perspective or not, both
// layouts. Random triangles give spans of every length, row ends and the
// viewport's edges; bands of near depth hide whole groups of pixels. Targets
// narrower than a group take the narrower loops. Pixels and depth must match
// bit for bit.
TEST(RasterSpans, WideLoopsMatchOnePixelLoops) {
  using platform::raster::SpanLoops;
  enum class Tex { None, Fast, Bilinear, OddSize, OtherLayout, BilinearOddSize, BilinearOtherLayout };
  struct Blend {
    const char* name;
    bool enable;
    BlendFactor src, dst;
  };
  const Blend blends[] = {{"opaque", false, BlendFactor::One, BlendFactor::Zero},
                          {"add", true, BlendFactor::One, BlendFactor::One},
                          {"alpha", true, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha},
                          {"modulate", true, BlendFactor::DestColor, BlendFactor::InvSrcColor}};
  const char* texNames[] = {"no texture",           "texture",          "bilinear", "odd-size texture",
                            "other-layout texture", "bilinear odd-size", "bilinear other-layout"};
  struct Depth {
    bool test, write;
  };
  struct Size {
    int w, h;
  };
  const bool avx2 = platform::raster::Avx2Available();
  for (PixelLayout layout : {PixelLayout::RGB565, PixelLayout::RGB555}) {
    const PixelLayout other = layout == PixelLayout::RGB565 ? PixelLayout::RGB555 : PixelLayout::RGB565;
    for (Tex tex : {Tex::None, Tex::Fast, Tex::Bilinear, Tex::OddSize, Tex::OtherLayout, Tex::BilinearOddSize,
                    Tex::BilinearOtherLayout}) {
      for (const Blend& blend : blends) {
        for (Depth depth : {Depth{true, true}, Depth{true, false}, Depth{false, true}, Depth{false, false}}) {
          for (bool perspective : {true, false}) {
            // 1100 wide: spans longer than the blocks the wide loops work out at once.
            for (Size size : {Size{67, 41}, Size{17, 9}, Size{5, 7}, Size{1100, 6}}) {
              SCOPED_TRACE(::testing::Message()
                           << (layout == PixelLayout::RGB565 ? "565 " : "555 ") << texNames[static_cast<int>(tex)]
                           << " " << blend.name << " ztest " << depth.test << " zwrite " << depth.write
                           << " perspective " << perspective << " " << size.w << "x" << size.h);
              std::mt19937 rng(7);
              auto uni = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
              const bool odd = tex == Tex::OddSize || tex == Tex::BilinearOddSize;
              const bool bilinear =
                  tex == Tex::Bilinear || tex == Tex::BilinearOddSize || tex == Tex::BilinearOtherLayout;
              auto texture = MakeTarget(odd ? 12 : 16, odd ? 5 : 8,
                                        tex == Tex::OtherLayout || tex == Tex::BilinearOtherLayout ? other : layout);
              for (uint16_t& p : texture->pixels) p = static_cast<uint16_t>(rng());
              Bench one(size.w, size.h, layout), sse2(size.w, size.h, layout), wide(size.w, size.h, layout);
              one.r.spanLoops = SpanLoops::OnePixel;
              sse2.r.spanLoops = SpanLoops::Sse2;
              wide.r.spanLoops = SpanLoops::Avx2;
              Bench* benches[] = {&one, &sse2, &wide};
              for (Bench* b : benches) {
                States st = b->r.GetStates();
                st.texture = tex == Tex::None ? nullptr : texture.get();
                st.filter = bilinear ? platform::raster::Filter::Bilinear : platform::raster::Filter::Nearest;
                st.depthTest = depth.test;
                st.depthWrite = depth.write;
                st.blendEnable = blend.enable;
                st.srcBlend = blend.src;
                st.destBlend = blend.dst;
                st.perspective = perspective;
                b->r.SetStates(st);
                // Bands of near depth, 1 to 40 pixels wide, over a picture.
                for (int y = 0; y < size.h; ++y)
                  for (int x = 0; x < size.w; ++x) {
                    b->depth.Row(y)[x] = ((x + 3 * y) / (1 + (y * 7) % 40)) % 3 == 0 ? 0.05f : 1.0f;
                    b->target->Row(y)[x] = static_cast<uint16_t>(x * 2654435761u ^ y * 40503u);
                  }
              }
              const int triangles = size.w > 20 ? 60 : 20;
              for (int i = 0; i < triangles; ++i) {
                // One colour on some (grounds, strips), shaded on others.
                const bool flat = i % 2 == 0;
                const float cr = uni(0, 1.2f), cg = uni(0, 1), cb = uni(-0.1f, 1);
                Vertex v[3];
                const float w = static_cast<float>(size.w), h = static_cast<float>(size.h);
                for (Vertex& e : v) {
                  e = Vertex{uni(-0.15f * w, 1.15f * w), uni(-0.15f * h, 1.15f * h), uni(0, 1), uni(0.2f, 2.0f),
                             cr, cg, cb, uni(0, 1), uni(-3, 3), uni(-3, 3)};
                  if (!flat) {
                    e.r = uni(-0.2f, 1.2f);
                    e.g = uni(0, 1);
                    e.b = uni(0, 1.1f);
                  }
                }
                if (i % 3 == 0) {  // thin and tall, like an effect strip's pieces
                  v[1].x = v[0].x + uni(-4, 4);
                  v[2].x = v[0].x + uni(-4, 4);
                }
                for (Bench* b : benches) b->r.DrawScreenTriangle(v[0], v[1], v[2]);
              }
              ASSERT_GT(one.r.pixelsCovered, static_cast<uint64_t>(size.w * size.h));
              ASSERT_EQ(sse2.target->pixels, one.target->pixels) << "SSE2";
              ASSERT_EQ(sse2.depth.z, one.depth.z) << "SSE2";
              ASSERT_EQ(wide.target->pixels, one.target->pixels) << (avx2 ? "AVX2" : "AVX2 asked, SSE2 drawn");
              ASSERT_EQ(wide.depth.z, one.depth.z) << (avx2 ? "AVX2" : "AVX2 asked, SSE2 drawn");
            }
          }
        }
      }
    }
  }
}

// On a processor with AVX2 the renderer takes the sixteen-pixel loops for
// the states they cover, whichever compiler built them; targets narrower
// than a group keep the narrower loops.
TEST(RasterSpans, Avx2LoopsAreChosenWhereTheProcessorHasThem) {
  namespace r = platform::raster;
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "this processor has no AVX2";
  EXPECT_EQ(r::WidestSpanLoops(), r::SpanLoops::Avx2);
  const struct {
    const char* name;
    int tex, blend;
  } states[] = {
      {"shaded", r::kNoTex, r::kOpaque},
      {"alpha mix", r::kNoTex, r::kAlpha},
      {"bilinear added", r::kBilinearTex, r::kAdd},
      {"one-colour texture", r::kLutTex, r::kOpaque},
  };
  for (const auto& st : states) {
    for (bool target565 : {true, false}) {
      SCOPED_TRACE(::testing::Message() << st.name << (target565 ? " 565" : " 555"));
      const r::RowsFn avx2 = r::Avx2Rows(target565, st.tex, true, true, st.blend, 640);
      EXPECT_NE(avx2, nullptr);
      EXPECT_NE(avx2, r::Sse2Rows(target565, st.tex, true, true, st.blend));
      EXPECT_EQ(r::Avx2Rows(target565, st.tex, true, true, st.blend, 15), nullptr);
    }
  }
}
