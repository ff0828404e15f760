// Filling one triangle in pixels: cull it, widen the extents, set up the
// plane of every attribute, choose the span loop for the states, and walk its
// rows. Every loop the choice can give draws the same pixels.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "raster/raster.h"
#include "raster/span_loops.h"

namespace platform {
namespace raster {

namespace {

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

int BlendKindOf(const States& st) {
  if (!st.blendEnable) return kOpaque;
  if (st.srcBlend == BlendFactor::One && st.destBlend == BlendFactor::Zero) return kOpaque;
  if (st.srcBlend == BlendFactor::One && st.destBlend == BlendFactor::One) return kAdd;
  if (st.srcBlend == BlendFactor::SrcAlpha && st.destBlend == BlendFactor::InvSrcAlpha) return kAlpha;
  return kGeneral;
}

// The widest loop there is for the states, down to the one-pixel loop that
// draws them all.
RowsFn PickSpan(SpanLoops loops, bool target565, int targetWidth, int tex, bool ztest, bool zwrite, int blend) {
  RowsFn rows = nullptr;
  if (loops == SpanLoops::Avx2) rows = Avx2Rows(target565, tex, ztest, zwrite, blend, targetWidth);
  if (!rows && loops != SpanLoops::OnePixel) rows = Sse2Rows(target565, tex, ztest, zwrite, blend);
  return rows ? rows : OnePixelRows(target565, tex, ztest, zwrite, blend);
}

// Plane equations of every attribute: f(x, y) = f(a) + dfdx (x - a.x) + dfdy (y - a.y).
// Four attributes at a time, each lane the same arithmetic as one alone.
// False when a step is not finite (a sliver the divide cannot hold).
bool Gradients(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, float area, float* ddx,
               float* ddy) {
  const float dx1 = b.x - a.x, dy1 = b.y - a.y, dx2 = c.x - a.x, dy2 = c.y - a.y;
  const float inv = 1.0f / area;
  const __m128 vdx1 = _mm_set1_ps(dx1), vdy1 = _mm_set1_ps(dy1), vdx2 = _mm_set1_ps(dx2), vdy2 = _mm_set1_ps(dy2),
               vinv = _mm_set1_ps(inv);
  const __m128 expMask = _mm_castsi128_ps(_mm_set1_epi32(0x7f800000));
  __m128 notFinite = _mm_setzero_ps();
  for (int k = 0; k < kAttrCount; k += 4) {
    const __m128 fa = _mm_loadu_ps(a.attr + k);
    const __m128 f1 = _mm_sub_ps(_mm_loadu_ps(b.attr + k), fa), f2 = _mm_sub_ps(_mm_loadu_ps(c.attr + k), fa);
    const __m128 x = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(f1, vdy2), _mm_mul_ps(f2, vdy1)), vinv);
    const __m128 y = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(f2, vdx1), _mm_mul_ps(f1, vdx2)), vinv);
    _mm_storeu_ps(ddx + k, x);
    _mm_storeu_ps(ddy + k, y);
    // An exponent of all ones: infinite or not a number.
    notFinite = _mm_or_ps(notFinite, _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(_mm_and_ps(x, expMask)),
                                                                        _mm_castps_si128(expMask))));
    notFinite = _mm_or_ps(notFinite, _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(_mm_and_ps(y, expMask)),
                                                                        _mm_castps_si128(expMask))));
  }
  return _mm_movemask_ps(notFinite) == 0;
}

// The texture's part of the span set-up, and the texture mode it allows:
// kNoTex for a missing or malformed texture; the fast and bilinear loops
// need power-of-two sizes and row length.
int SetUpTexture(const PixelStore* tex, PixelLayout targetLayout, SpanSetup& s) {
  const bool textured = tex && tex->width > 0 && tex->height > 0 && tex->pitchPixels >= tex->width &&
                        tex->pixels.size() >= static_cast<size_t>(tex->pitchPixels) * tex->height;
  if (!textured) return kNoTex;
  s.tex = tex->pixels.data();
  s.texPitch = tex->pitchPixels;
  s.texW = tex->width;
  s.texH = tex->height;
  s.maskU = IsPowerOfTwo(tex->width) ? tex->width - 1 : 0;
  s.maskV = IsPowerOfTwo(tex->height) ? tex->height - 1 : 0;
  s.offU = tex->width * ((1 << 21) / tex->width);
  s.offV = tex->height * ((1 << 21) / tex->height);
  s.texCh = ChannelsOf(tex->layout);
  bool pitchPow2 = false;
  if (IsPowerOfTwo(tex->pitchPixels)) {
    pitchPow2 = true;
    while ((1 << s.pitchShift) < tex->pitchPixels) ++s.pitchShift;
  }
  if (s.maskU && s.maskV && pitchPow2) {
    if (s.bilinear) return kBilinearTex;
    if (tex->layout == targetLayout) return kFastTex;
  }
  return kAnyTex;
}

// Red, green and blue the same at all three corners (alpha may differ).
bool OneColour(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
  for (int k = kAttrRed; k <= kAttrBlue; ++k)
    if (a.attr[k] != b.attr[k] || a.attr[k] != c.attr[k]) return false;
  return true;
}

// No colour slot changes across the triangle (flat lighting, emissive
// strips, HUD quads).
bool FlatColour(const float* ddx, const float* ddy) {
  for (int k = kAttrRed; k <= kAttrAlpha; ++k)
    if (ddx[k] != 0 || ddy[k] != 0) return false;
  return true;
}

}  // namespace

void Rasterizer::Fill(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
  // > 0: clockwise on screen (y runs down).
  const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (!std::isfinite(area) || std::fabs(area) < 1e-6f) return;
  if (states_.cull == Cull::Clockwise && area > 0.0f) return;
  if (states_.cull == Cull::CounterClockwise && area < 0.0f) return;
  if (!WidenExtents(a, b, c)) return;  // wholly beside the viewport

  float ddx[kAttrCount], ddy[kAttrCount];
  if (!Gradients(a, b, c, area, ddx, ddy)) return;

  SpanSetup s;
  s.dz = ddx[kAttrZ];
  s.dq = ddx[kAttrQ];
  s.ds = ddx[kAttrS];
  s.dt = ddx[kAttrT];
  s.dstCh = ChannelsOf(color_->layout);
  s.src = states_.srcBlend;
  s.dst = states_.destBlend;
  s.perspective = states_.perspective;
  s.bilinear = states_.filter == Filter::Bilinear;
  int texMode = SetUpTexture(states_.texture, color_->layout, s);
  if (texMode == kFastTex && OneColour(a, b, c)) {
    UseModulateTable(a, s);
    texMode = kLutTex;
  }
  s.width = color_->width;

  const bool ztest = states_.depthTest && depth_;
  const bool zwrite = states_.depthWrite && depth_;
  const RowsFn rows = RowsFor(texMode, ztest, zwrite);
  pixelsCovered += rows(s, RowsOf(a, b, c, ddx, ddy));
}

// What the triangle covers of the viewport widens the extents; false when it
// covers nothing of it.
bool Rasterizer::WidenExtents(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
  const float minx = std::max(std::min({a.x, b.x, c.x}), static_cast<float>(vx_));
  const float maxx = std::min(std::max({a.x, b.x, c.x}), static_cast<float>(vx_ + vw_));
  const float miny = std::max(std::min({a.y, b.y, c.y}), static_cast<float>(vy_));
  const float maxy = std::min(std::max({a.y, b.y, c.y}), static_cast<float>(vy_ + vh_));
  if (!(minx <= maxx && miny <= maxy)) return false;  // NaN corners too
  if (!extents.any) {
    extents = {minx, maxx, miny, maxy, true};
  } else {
    extents.minx = std::min(extents.minx, minx);
    extents.maxx = std::max(extents.maxx, maxx);
    extents.miny = std::min(extents.miny, miny);
    extents.maxy = std::max(extents.maxy, maxy);
  }
  return true;
}

// One colour over a fast-textured triangle: modulate by table, the same
// arithmetic as the per-pixel multiply. Strips and grounds draw many faces of
// one colour in a row, so the table is kept until the colour changes.
void Rasterizer::UseModulateTable(const ScreenVertex& a, SpanSetup& s) {
  const Channels& ch = s.dstCh;
  auto level = [](float c) { return static_cast<unsigned>(std::min(std::max(c, 0.0f), 255.99f)) + 1; };
  const unsigned lr = level(a.attr[kAttrRed]), lg = level(a.attr[kAttrGreen]), lb = level(a.attr[kAttrBlue]);
  const uint32_t key = (lr << 20) | (lg << 10) | lb | (color_->layout == PixelLayout::RGB555 ? 1u << 31 : 0u);
  if (key != lutKey_) {
    for (unsigned i = 0; i < 32; ++i) {
      lut_.r[i] = static_cast<uint16_t>(((i * lr) >> 8) << ch.redShift);
      lut_.b[i] = static_cast<uint16_t>((i * lb) >> 8);
    }
    for (unsigned i = 0; i <= ch.gMask; ++i) lut_.g[i] = static_cast<uint16_t>(((i * lg) >> 8) << 5);
    lutKey_ = key;
  }
  s.lut = &lut_;
  s.levelR = static_cast<uint16_t>(lr);
  s.levelG = static_cast<uint16_t>(lg);
  s.levelB = static_cast<uint16_t>(lb);
}

// Runs of triangles share their states: the loop picked last is asked first.
RowsFn Rasterizer::RowsFor(int texMode, bool ztest, bool zwrite) {
  const bool target565 = color_->layout == PixelLayout::RGB565;
  const int blend = BlendKindOf(states_);
  const uint32_t pickKey = 1u | (static_cast<uint32_t>(spanLoops) << 1) | (target565 ? 1u << 3 : 0u) |
                           (color_->width >= 16 ? 1u << 4 : 0u) | (static_cast<uint32_t>(texMode) << 5) |
                           (ztest ? 1u << 9 : 0u) | (zwrite ? 1u << 10 : 0u) | (static_cast<uint32_t>(blend) << 11);
  if (pickKey != pickKey_) {
    pickedRows_ = PickSpan(spanLoops, target565, color_->width, texMode, ztest, zwrite, blend);
    pickKey_ = pickKey;
  }
  return pickedRows_;
}

// The rows from the top vertex down; pixel centres sit at +0.5, and a pixel
// belongs to the triangle when its centre is inside or on a top or left edge.
TriangleRows Rasterizer::RowsOf(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                                const float* ddx, const float* ddy) const {
  // Sorted by y, ties kept in their order (an insertion sort of three).
  const ScreenVertex* v[3] = {&a, &b, &c};
  if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
  if (v[2]->y < v[1]->y) {
    std::swap(v[1], v[2]);
    if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
  }
  const ScreenVertex &v0 = *v[0], &v1 = *v[1], &v2 = *v[2];
  const float longCross = (v1.x - v0.x) * (v2.y - v0.y) - (v2.x - v0.x) * (v1.y - v0.y);

  TriangleRows t;
  t.ax = a.x;
  t.ay = a.y;
  std::memcpy(t.attr, a.attr, sizeof t.attr);
  std::memcpy(t.ddx, ddx, sizeof t.ddx);
  std::memcpy(t.ddy, ddy, sizeof t.ddy);
  t.v0x = v0.x;
  t.v0y = v0.y;
  t.v1x = v1.x;
  t.v1y = v1.y;
  t.longSlope = (v2.x - v0.x) / (v2.y - v0.y);
  t.upperSlope = v1.y > v0.y ? (v1.x - v0.x) / (v1.y - v0.y) : 0.0f;
  t.lowerSlope = v2.y > v1.y ? (v2.x - v1.x) / (v2.y - v1.y) : 0.0f;
  t.longOnLeft = longCross > 0.0f;
  t.yStart = std::max(vy_, CeilToInt(v0.y - 0.5f));
  t.yEnd = std::min(vy_ + vh_, CeilToInt(v2.y - 0.5f));
  t.clipX0 = vx_;
  t.clipX1 = vx_ + vw_;
  t.pixels = color_->pixels.data();
  t.pitch = color_->pitchPixels;
  t.depth = depth_ ? depth_->z.data() : nullptr;
  t.depthPitch = depth_ ? depth_->width : 0;

  // A triangle of one colour needs its colour set up once, not per row.
  t.flat = FlatColour(ddx, ddy);
  t.start = SpanStart{0, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0}, {0, 0, 0}, 1.0f, 1.0f};
  if (t.flat) {
    auto lane = [](float c) { return static_cast<int64_t>(std::min(std::max(c, 0.0f), 255.99f) * 256.0f); };
    t.start.rgb = static_cast<uint64_t>((lane(a.attr[kAttrRed]) << 32) + (lane(a.attr[kAttrGreen]) << 16) +
                                        lane(a.attr[kAttrBlue]));
    for (int k = 0; k < 3; ++k) t.start.c[k] = static_cast<int32_t>(lane(a.attr[kAttrRed + k]));
    t.start.a = static_cast<uint32_t>(lane(a.attr[kAttrAlpha]) << 8);
  }
  return t;
}

}  // namespace raster
}  // namespace platform
