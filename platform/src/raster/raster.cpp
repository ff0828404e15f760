#include "raster/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "raster/span_loops.h"

namespace platform {
namespace raster {

namespace {

constexpr ExpandTables MakeExpandTables() {
  ExpandTables t{};
  for (int i = 0; i < 32; ++i) t.five[i] = static_cast<uint8_t>((i << 3) | (i >> 2));
  for (int i = 0; i < 64; ++i) t.six[i] = static_cast<uint8_t>((i << 2) | (i >> 4));
  return t;
}

}  // namespace

// Built by the compiler: ready before anything runs.
constexpr ExpandTables kExpand = MakeExpandTables();

namespace {

Channels ChannelsOf(PixelLayout layout) {
  if (layout == PixelLayout::RGB555) return {10, 31u, 3, kExpand.five};
  return {11, 63u, 2, kExpand.six};
}

// Triangles may reach this many viewport half-sizes beyond the viewport's
// centre before they are cut; keeps pixel coordinates small and exact.
constexpr float kGuardBand = 8.0f;
constexpr float kMinW = 1e-5f;
constexpr float kMaxScreen = 1e5f;  // screen-space coordinates beyond this are refused

inline bool Finite(float f) { return std::isfinite(f); }

// Whether all ten values of a vertex are finite: none has an exponent of
// all ones.
inline bool AllFinite(const Vertex& v) {
  static_assert(sizeof(Vertex) == 10 * sizeof(float), "a vertex is ten floats");
  const float* f = &v.x;
  const __m128i ones = _mm_set1_epi32(0x7f800000);
  auto bad = [&ones](__m128i bits) { return _mm_cmpeq_epi32(_mm_and_si128(bits, ones), ones); };
  const __m128i any = _mm_or_si128(
      _mm_or_si128(bad(_mm_loadu_si128(reinterpret_cast<const __m128i*>(f))),
                   bad(_mm_loadu_si128(reinterpret_cast<const __m128i*>(f + 4)))),
      bad(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(f + 8))));  // u, v and two zeros
  return _mm_movemask_epi8(any) == 0;
}

inline int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The widest loop there is for the states, down to the one-pixel loop that
// draws them all.
RowsFn PickSpan(SpanLoops loops, bool target565, int targetWidth, int tex, bool ztest, bool zwrite, int blend) {
  RowsFn rows = nullptr;
  if (loops == SpanLoops::Avx2) rows = Avx2Rows(target565, tex, ztest, zwrite, blend, targetWidth);
  if (!rows && loops != SpanLoops::OnePixel) rows = Sse2Rows(target565, tex, ztest, zwrite, blend);
  return rows ? rows : OnePixelRows(target565, tex, ztest, zwrite, blend);
}

int BlendKindOf(const States& st) {
  if (!st.blendEnable) return kOpaque;
  if (st.srcBlend == BlendFactor::One && st.destBlend == BlendFactor::Zero) return kOpaque;
  if (st.srcBlend == BlendFactor::One && st.destBlend == BlendFactor::One) return kAdd;
  if (st.srcBlend == BlendFactor::SrcAlpha && st.destBlend == BlendFactor::InvSrcAlpha) return kAlpha;
  return kGeneral;
}

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

// A vertex in pixels, with the attributes that run linearly across the screen:
// depth, 1/w, texture coordinates (divided by w when perspective-correct) and
// colour on a 0..255 scale.
struct Rasterizer::ScreenVertex {
  float x, y;
  float attr[8];  // z, q, s, t, r, g, b, a
};

uint16_t PackPixel(PixelLayout layout, unsigned r, unsigned g, unsigned b) {
  const Channels c = ChannelsOf(layout);
  return static_cast<uint16_t>(((std::min(r, 255u) >> 3) << c.redShift) | ((std::min(g, 255u) >> c.gDrop) << 5) |
                               (std::min(b, 255u) >> 3));
}

void UnpackPixel(PixelLayout layout, uint16_t pixel, unsigned* r, unsigned* g, unsigned* b) {
  const Channels c = ChannelsOf(layout);
  *r = kExpand.five[(pixel >> c.redShift) & 31u];
  *g = c.gExpand[(pixel >> 5) & c.gMask];
  *b = kExpand.five[pixel & 31u];
}

void Rasterizer::SetTarget(PixelStore* color, DepthBuffer* depth) {
  color_ = color;
  depth_ = depth;
  if (depth_ && color_ && (depth_->width != color_->width || depth_->height != color_->height))
    depth_->Resize(color_->width, color_->height);
  SetViewport(vx_, vy_, vw_, vh_);
}

void Rasterizer::SetViewport(int x, int y, int width, int height) {
  const int tw = color_ ? color_->width : 0;
  const int th = color_ ? color_->height : 0;
  vx_ = ClampInt(x, 0, tw);
  vy_ = ClampInt(y, 0, th);
  vw_ = ClampInt(width, 0, tw - vx_);
  vh_ = ClampInt(height, 0, th - vy_);
}

void Rasterizer::Clear(int x, int y, int width, int height, bool color, uint16_t pixel, bool depth, float z) {
  if (!color_) return;
  const int x0 = ClampInt(x, 0, color_->width), y0 = ClampInt(y, 0, color_->height);
  const int x1 = ClampInt(x + std::max(width, 0), x0, color_->width);
  const int y1 = ClampInt(y + std::max(height, 0), y0, color_->height);
  for (int row = y0; row < y1; ++row) {
    if (color) std::fill(color_->Row(row) + x0, color_->Row(row) + x1, pixel);
    if (depth && depth_) std::fill(depth_->Row(row) + x0, depth_->Row(row) + x1, z);
  }
}

void Rasterizer::DrawClipTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  const Vertex tri[3] = {a, b, c};
  ClipAndDraw(tri, 3);
}

void Rasterizer::DrawScreenTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  if (!color_ || vw_ <= 0 || vh_ <= 0) return;
  const Vertex* in[3] = {&a, &b, &c};
  ScreenVertex sv[3];
  for (int i = 0; i < 3; ++i) {
    const Vertex& v = *in[i];
    const float q = v.w;
    if (!Finite(v.x) || !Finite(v.y) || !Finite(v.z) || !Finite(q) || !(q > 0.0f) || std::fabs(v.x) > kMaxScreen ||
        std::fabs(v.y) > kMaxScreen || !Finite(v.u) || !Finite(v.v))
      return;
    sv[i].x = v.x;
    sv[i].y = v.y;
    const float tq = states_.perspective ? q : 1.0f;
    const float at[8] = {v.z, q, v.u * tq, v.v * tq, v.r * 255.0f, v.g * 255.0f, v.b * 255.0f, v.a * 255.0f};
    std::memcpy(sv[i].attr, at, sizeof at);
  }
  Fill(sv[0], sv[1], sv[2]);
}

void Rasterizer::ClipAndDraw(const Vertex* tri, int count) {
  if (!color_ || vw_ <= 0 || vh_ <= 0) return;
  for (int i = 0; i < count; ++i)
    if (!AllFinite(tri[i])) return;
  // Signed distances to the planes that bound what may be divided and drawn.
  auto distance = [](const Vertex& v, int plane) -> float {
    switch (plane) {
      case 0: return v.z;        // front plane
      case 1: return v.w - v.z;  // back plane
      case 2: return v.w - kMinW;
      case 3: return kGuardBand * v.w + v.x;
      case 4: return kGuardBand * v.w - v.x;
      case 5: return kGuardBand * v.w + v.y;
      default: return kGuardBand * v.w - v.y;
    }
  };
  constexpr int kPlanes = 7;
  // The same distances four at a time, a bit for each plane a corner is behind.
  auto outcode = [](const Vertex& v) -> unsigned {
    const __m128 w = _mm_set1_ps(v.w), gw = _mm_mul_ps(_mm_set1_ps(kGuardBand), w);
    const __m128 d0 = _mm_setr_ps(v.z, v.w - v.z, v.w - kMinW, 0.0f);
    const __m128 d1 = _mm_add_ps(gw, _mm_setr_ps(v.x, -v.x, v.y, -v.y));
    const __m128 zero = _mm_setzero_ps();
    const unsigned low = static_cast<unsigned>(_mm_movemask_ps(_mm_cmplt_ps(d0, zero))) & 7u;
    const unsigned high = static_cast<unsigned>(_mm_movemask_ps(_mm_cmplt_ps(d1, zero)));
    return low | (high << 3);
  };
  unsigned outAll = ~0u, outAny = 0;
  for (int i = 0; i < count; ++i) {
    const unsigned code = outcode(tri[i]);
    outAll &= code;
    outAny |= code;
  }
  if (outAll) return;  // wholly outside one plane

  // Most triangles lie wholly inside and are drawn as they came.
  Vertex bufA[16], bufB[16];
  int n = count;
  const Vertex* cur = tri;
  Vertex* next = bufA;
  Vertex* spare = bufB;
  for (int p = 0; p < kPlanes && outAny; ++p) {
    if (!(outAny & (1u << p))) continue;
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const Vertex& s = cur[i];
      const Vertex& e = cur[(i + 1) % n];
      const float ds = distance(s, p), de = distance(e, p);
      if (ds >= 0.0f) next[m++] = s;
      if ((ds >= 0.0f) != (de >= 0.0f)) {
        const float t = ds / (ds - de);
        Vertex v;
        v.x = s.x + (e.x - s.x) * t;
        v.y = s.y + (e.y - s.y) * t;
        v.z = s.z + (e.z - s.z) * t;
        v.w = s.w + (e.w - s.w) * t;
        v.r = s.r + (e.r - s.r) * t;
        v.g = s.g + (e.g - s.g) * t;
        v.b = s.b + (e.b - s.b) * t;
        v.a = s.a + (e.a - s.a) * t;
        v.u = s.u + (e.u - s.u) * t;
        v.v = s.v + (e.v - s.v) * t;
        next[m++] = v;
      }
      if (m >= 15) break;
    }
    cur = next;
    std::swap(next, spare);
    n = m;
    if (n < 3) return;
  }

  // Divide and map onto the viewport.
  ScreenVertex sv[16];
  const float hw = 0.5f * static_cast<float>(vw_), hh = 0.5f * static_cast<float>(vh_);
  for (int i = 0; i < n; ++i) {
    const Vertex& v = cur[i];
    const float w = std::max(v.w, kMinW);
    const float q = 1.0f / w;
    sv[i].x = static_cast<float>(vx_) + (v.x * q + 1.0f) * hw;
    sv[i].y = static_cast<float>(vy_) + (1.0f - v.y * q) * hh;
    const float tq = states_.perspective ? q : 1.0f;
    const float at[8] = {std::min(std::max(v.z * q, 0.0f), 1.0f), q, v.u * tq, v.v * tq,
                         v.r * 255.0f, v.g * 255.0f, v.b * 255.0f, v.a * 255.0f};
    std::memcpy(sv[i].attr, at, sizeof at);
  }
  for (int i = 1; i + 1 < n; ++i) Fill(sv[0], sv[i], sv[i + 1]);
}

void Rasterizer::Fill(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
  const float dx1 = b.x - a.x, dy1 = b.y - a.y, dx2 = c.x - a.x, dy2 = c.y - a.y;
  const float area = dx1 * dy2 - dx2 * dy1;  // > 0: clockwise on screen (y runs down)
  if (!Finite(area) || std::fabs(area) < 1e-6f) return;
  if (states_.cull == Cull::Clockwise && area > 0.0f) return;
  if (states_.cull == Cull::CounterClockwise && area < 0.0f) return;

  // Clip rectangle: the viewport.
  const int clipX0 = vx_, clipX1 = vx_ + vw_, clipY0 = vy_, clipY1 = vy_ + vh_;

  // What the triangle covers on screen widens the extents.
  {
    const float minx = std::max(std::min({a.x, b.x, c.x}), static_cast<float>(clipX0));
    const float maxx = std::min(std::max({a.x, b.x, c.x}), static_cast<float>(clipX1));
    const float miny = std::max(std::min({a.y, b.y, c.y}), static_cast<float>(clipY0));
    const float maxy = std::min(std::max({a.y, b.y, c.y}), static_cast<float>(clipY1));
    if (minx <= maxx && miny <= maxy) {
      if (!extents.any) {
        extents = {minx, maxx, miny, maxy, true};
      } else {
        extents.minx = std::min(extents.minx, minx);
        extents.maxx = std::max(extents.maxx, maxx);
        extents.miny = std::min(extents.miny, miny);
        extents.maxy = std::max(extents.maxy, maxy);
      }
    } else {
      return;  // wholly beside the viewport
    }
  }

  // Plane equations of every attribute: f(x, y) = f(a) + dfdx (x - a.x) + dfdy (y - a.y).
  // Four attributes at a time, each lane the same arithmetic as one alone.
  const float inv = 1.0f / area;
  float ddx[8], ddy[8];
  {
    const __m128 vdx1 = _mm_set1_ps(dx1), vdy1 = _mm_set1_ps(dy1), vdx2 = _mm_set1_ps(dx2),
                 vdy2 = _mm_set1_ps(dy2), vinv = _mm_set1_ps(inv);
    const __m128 expMask = _mm_castsi128_ps(_mm_set1_epi32(0x7f800000));
    __m128 notFinite = _mm_setzero_ps();
    for (int k = 0; k < 8; k += 4) {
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
    if (_mm_movemask_ps(notFinite)) return;
  }

  SpanSetup s;
  s.dz = ddx[0];
  s.dq = ddx[1];
  s.ds = ddx[2];
  s.dt = ddx[3];
  s.dstCh = ChannelsOf(color_->layout);
  s.src = states_.srcBlend;
  s.dst = states_.destBlend;
  s.perspective = states_.perspective;
  s.bilinear = states_.filter == Filter::Bilinear;
  const PixelStore* tex = states_.texture;
  const bool textured = tex && tex->width > 0 && tex->height > 0 && tex->pitchPixels >= tex->width &&
                        tex->pixels.size() >= static_cast<size_t>(tex->pitchPixels) * tex->height;
  if (textured) {
    s.tex = tex->pixels.data();
    s.texPitch = tex->pitchPixels;
    s.texW = tex->width;
    s.texH = tex->height;
    s.maskU = IsPowerOfTwo(tex->width) ? tex->width - 1 : 0;
    s.maskV = IsPowerOfTwo(tex->height) ? tex->height - 1 : 0;
    s.offU = tex->width * ((1 << 21) / tex->width);
    s.offV = tex->height * ((1 << 21) / tex->height);
    s.texCh = ChannelsOf(tex->layout);
  }
  const bool ztest = states_.depthTest && depth_;
  const bool zwrite = states_.depthWrite && depth_;
  bool pitchPow2 = false;
  if (textured && IsPowerOfTwo(tex->pitchPixels)) {
    pitchPow2 = true;
    while ((1 << s.pitchShift) < tex->pitchPixels) ++s.pitchShift;
  }
  int texMode = !textured ? kNoTex : kAnyTex;
  if (textured && s.maskU && s.maskV && pitchPow2) {
    if (s.bilinear)
      texMode = kBilinearTex;
    else if (tex->layout == color_->layout)
      texMode = kFastTex;
  }
  int mode = texMode;
  if (mode == kFastTex && a.attr[4] == b.attr[4] && a.attr[4] == c.attr[4] && a.attr[5] == b.attr[5] &&
      a.attr[5] == c.attr[5] && a.attr[6] == b.attr[6] && a.attr[6] == c.attr[6]) {
    // One colour over the whole triangle: modulate by table, the same
    // arithmetic as the per-pixel multiply.
    const Channels& ch = s.dstCh;
    auto level = [](float c) { return static_cast<unsigned>(std::min(std::max(c, 0.0f), 255.99f)) + 1; };
    const unsigned lr = level(a.attr[4]), lg = level(a.attr[5]), lb = level(a.attr[6]);
    const uint32_t key = (lr << 20) | (lg << 10) | lb | (color_->layout == PixelLayout::RGB555 ? 1u << 31 : 0u);
    if (key != lutKey_) {  // strips and grounds draw many faces of one colour in a row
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
    mode = kLutTex;
  }
  s.width = color_->width;
  // Runs of triangles share their states: the loop picked last is asked first.
  const bool target565 = color_->layout == PixelLayout::RGB565;
  const int blend = BlendKindOf(states_);
  const uint32_t pickKey = 1u | (static_cast<uint32_t>(spanLoops) << 1) | (target565 ? 1u << 3 : 0u) |
                           (color_->width >= 16 ? 1u << 4 : 0u) | (static_cast<uint32_t>(mode) << 5) |
                           (ztest ? 1u << 9 : 0u) | (zwrite ? 1u << 10 : 0u) | (static_cast<uint32_t>(blend) << 11);
  if (pickKey != pickKey_) {
    pickedRows_ = PickSpan(spanLoops, target565, color_->width, mode, ztest, zwrite, blend);
    pickKey_ = pickKey;
  }
  const RowsFn rows = pickedRows_;

  // Walk rows from the top vertex down; pixel centres sit at +0.5, and a
  // pixel belongs to the triangle when its centre is inside or on a top or
  // left edge.
  // Sorted by y, ties kept in their order (an insertion sort of three).
  const ScreenVertex* v[3] = {&a, &b, &c};
  if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
  if (v[2]->y < v[1]->y) {
    std::swap(v[1], v[2]);
    if (v[1]->y < v[0]->y) std::swap(v[0], v[1]);
  }
  const ScreenVertex &v0 = *v[0], &v1 = *v[1], &v2 = *v[2];
  const float longCross = (v1.x - v0.x) * (v2.y - v0.y) - (v2.x - v0.x) * (v1.y - v0.y);
  const bool longOnLeft = longCross > 0.0f;
  const float longSlope = (v2.x - v0.x) / (v2.y - v0.y);
  const float upperSlope = v1.y > v0.y ? (v1.x - v0.x) / (v1.y - v0.y) : 0.0f;
  const float lowerSlope = v2.y > v1.y ? (v2.x - v1.x) / (v2.y - v1.y) : 0.0f;

  const int yStart = std::max(clipY0, CeilToInt(v0.y - 0.5f));
  const int yEnd = std::min(clipY1, CeilToInt(v2.y - 0.5f));
  uint16_t* const base = color_->pixels.data();
  const int pitch = color_->pitchPixels;
  // A triangle of one colour (flat lighting, emissive strips, HUD quads)
  // needs its colour set up once, not per row.
  const bool flat = ddx[4] == 0 && ddy[4] == 0 && ddx[5] == 0 && ddy[5] == 0 && ddx[6] == 0 && ddy[6] == 0 &&
                    ddx[7] == 0 && ddy[7] == 0;
  SpanStart st{0, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0}, {0, 0, 0}, 1.0f, 1.0f};  // the colour of a flat triangle
  auto lane = [](float c) { return static_cast<int64_t>(std::min(std::max(c, 0.0f), 255.99f) * 256.0f); };
  if (flat) {
    st.rgb = static_cast<uint64_t>((lane(a.attr[4]) << 32) + (lane(a.attr[5]) << 16) + lane(a.attr[6]));
    for (int k = 0; k < 3; ++k) st.c[k] = static_cast<int32_t>(lane(a.attr[4 + k]));
    st.a = static_cast<uint32_t>(lane(a.attr[7]) << 8);
  }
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
  t.longSlope = longSlope;
  t.upperSlope = upperSlope;
  t.lowerSlope = lowerSlope;
  t.longOnLeft = longOnLeft;
  t.flat = flat;
  t.yStart = yStart;
  t.yEnd = yEnd;
  t.clipX0 = clipX0;
  t.clipX1 = clipX1;
  t.pixels = base;
  t.pitch = pitch;
  t.depth = depth_ ? depth_->z.data() : nullptr;
  t.depthPitch = depth_ ? depth_->width : 0;
  t.start = st;
  pixelsCovered += rows(s, t);
}

}  // namespace raster
}  // namespace platform
