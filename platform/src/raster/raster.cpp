#include "raster/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace raster {
namespace {

// 5 and 6 bit channels widened to 8 bits, the low bits repeating the high
// ones so that full scale stays full scale.
struct ExpandTables {
  uint8_t five[32];
  uint8_t six[64];
  ExpandTables() {
    for (int i = 0; i < 32; ++i) five[i] = static_cast<uint8_t>((i << 3) | (i >> 2));
    for (int i = 0; i < 64; ++i) six[i] = static_cast<uint8_t>((i << 2) | (i >> 4));
  }
};
const ExpandTables kExpand;

// Where the channels of a layout sit.
struct Channels {
  int redShift;     // 11 or 10
  unsigned gMask;   // 63 or 31
  int gDrop;        // bits dropped from 8-bit green: 2 or 3
  const uint8_t* gExpand;
};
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

inline int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

enum BlendKind { kOpaque = 0, kAdd = 1, kAlpha = 2, kGeneral = 3 };

// Everything the span loop needs, set up once per triangle.
struct SpanSetup {
  // per-pixel steps
  float dz, dq, ds, dt;
  uint32_t dr, dg, db, da;  // 16.16 fixed, 0..255 scale; unsigned so that steps wrap, never overflow
  // texture
  const uint16_t* tex = nullptr;
  int texPitch = 0, texW = 1, texH = 1;
  int maskU = 0, maskV = 0;  // width-1 / height-1 for powers of two, else 0
  int offU = 0, offV = 0;    // multiples of the size that make coordinates positive
  Channels texCh{};
  bool perspective = true;
  bool bilinear = false;
  // target
  Channels dstCh{};
  BlendFactor src = BlendFactor::One, dst = BlendFactor::Zero;
};

inline int WrapIndex(int i, int mask, int size) { return mask ? (i & mask) : (i % size); }

// Texture coordinate in texels, kept in a range whose shift stays exact in int.
inline float ClampTexel(float f) {
  if (!(f > -1048575.0f)) return -1048575.0f;  // also catches NaN
  return f < 1048575.0f ? f : 1048575.0f;
}

inline void DecodeTexel(const SpanSetup& s, uint16_t t, unsigned& r, unsigned& g, unsigned& b) {
  r = kExpand.five[(t >> s.texCh.redShift) & 31u];
  g = s.texCh.gExpand[(t >> 5) & s.texCh.gMask];
  b = kExpand.five[t & 31u];
}

inline void SampleTexture(const SpanSetup& s, float u, float v, unsigned& r, unsigned& g, unsigned& b) {
  if (!s.bilinear) {
    const int iu = static_cast<int>(ClampTexel(u * static_cast<float>(s.texW)) + static_cast<float>(s.offU));
    const int iv = static_cast<int>(ClampTexel(v * static_cast<float>(s.texH)) + static_cast<float>(s.offV));
    const int x = WrapIndex(iu, s.maskU, s.texW);
    const int y = WrapIndex(iv, s.maskV, s.texH);
    DecodeTexel(s, s.tex[y * s.texPitch + x], r, g, b);
    return;
  }
  const float fu = ClampTexel(u * static_cast<float>(s.texW) - 0.5f) + static_cast<float>(s.offU);
  const float fv = ClampTexel(v * static_cast<float>(s.texH) - 0.5f) + static_cast<float>(s.offV);
  const int iu = static_cast<int>(fu);
  const int iv = static_cast<int>(fv);
  const unsigned wu = static_cast<unsigned>((fu - static_cast<float>(iu)) * 256.0f) & 0x1ffu;
  const unsigned wv = static_cast<unsigned>((fv - static_cast<float>(iv)) * 256.0f) & 0x1ffu;
  const int x0 = WrapIndex(iu, s.maskU, s.texW), x1 = WrapIndex(iu + 1, s.maskU, s.texW);
  const int y0 = WrapIndex(iv, s.maskV, s.texH), y1 = WrapIndex(iv + 1, s.maskV, s.texH);
  unsigned r00, g00, b00, r10, g10, b10, r01, g01, b01, r11, g11, b11;
  DecodeTexel(s, s.tex[y0 * s.texPitch + x0], r00, g00, b00);
  DecodeTexel(s, s.tex[y0 * s.texPitch + x1], r10, g10, b10);
  DecodeTexel(s, s.tex[y1 * s.texPitch + x0], r01, g01, b01);
  DecodeTexel(s, s.tex[y1 * s.texPitch + x1], r11, g11, b11);
  const unsigned w00 = (256 - wu) * (256 - wv), w10 = wu * (256 - wv), w01 = (256 - wu) * wv, w11 = wu * wv;
  r = (r00 * w00 + r10 * w10 + r01 * w01 + r11 * w11) >> 16;
  g = (g00 * w00 + g10 * w10 + g01 * w01 + g11 * w11) >> 16;
  b = (b00 * w00 + b10 * w10 + b01 * w01 + b11 * w11) >> 16;
}

inline unsigned Factor(BlendFactor f, unsigned srcC, unsigned srcA, unsigned dstC) {
  switch (f) {
    case BlendFactor::Zero: return 0;
    case BlendFactor::One: return 255;
    case BlendFactor::SrcColor: return srcC;
    case BlendFactor::InvSrcColor: return 255 - srcC;
    case BlendFactor::SrcAlpha: return srcA;
    case BlendFactor::InvSrcAlpha: return 255 - srcA;
    case BlendFactor::DestColor: return dstC;
    case BlendFactor::InvDestColor: return 255 - dstC;
  }
  return 0;
}

inline unsigned Clamp8(uint32_t fixed) {
  const int32_t v = static_cast<int32_t>(fixed) >> 16;
  return static_cast<unsigned>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

template <bool kTex, bool kZTest, bool kZWrite, int kBlend>
void Span(const SpanSetup& s, uint16_t* dst, float* zrow, int x0, int x1, float z, float q, float su,
          float sv, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  const Channels& d = s.dstCh;
  for (int x = x0; x < x1; ++x, z += s.dz, q += s.dq, su += s.ds, sv += s.dt, r += s.dr, g += s.dg, b += s.db,
           a += s.da) {
    if (kZTest && z > zrow[x]) continue;  // less-or-equal passes
    unsigned cr = Clamp8(r), cg = Clamp8(g), cb = Clamp8(b);
    const unsigned ca = Clamp8(a);
    if (kTex) {
      float u = su, v = sv;
      if (s.perspective) {
        const float w = 1.0f / std::max(q, 1e-12f);
        u *= w;
        v *= w;
      }
      unsigned tr, tg, tb;
      SampleTexture(s, u, v, tr, tg, tb);
      cr = (tr * (cr + 1)) >> 8;
      cg = (tg * (cg + 1)) >> 8;
      cb = (tb * (cb + 1)) >> 8;
    }
    uint16_t out;
    if (kBlend == kOpaque) {
      out = static_cast<uint16_t>(((cr >> 3) << d.redShift) | ((cg >> d.gDrop) << 5) | (cb >> 3));
    } else if (kBlend == kAdd) {
      const unsigned p = dst[x];
      const unsigned or_ = std::min(31u, ((p >> d.redShift) & 31u) + (cr >> 3));
      const unsigned og = std::min(d.gMask, ((p >> 5) & d.gMask) + (cg >> d.gDrop));
      const unsigned ob = std::min(31u, (p & 31u) + (cb >> 3));
      out = static_cast<uint16_t>((or_ << d.redShift) | (og << 5) | ob);
    } else {
      const unsigned p = dst[x];
      const unsigned dr = kExpand.five[(p >> d.redShift) & 31u];
      const unsigned dg = d.gExpand[(p >> 5) & d.gMask];
      const unsigned db = kExpand.five[p & 31u];
      unsigned orr, og, ob;
      if (kBlend == kAlpha) {
        orr = (cr * ca + dr * (255 - ca) + 127) / 255;
        og = (cg * ca + dg * (255 - ca) + 127) / 255;
        ob = (cb * ca + db * (255 - ca) + 127) / 255;
      } else {
        orr = std::min(255u, (cr * Factor(s.src, cr, ca, dr) + dr * Factor(s.dst, cr, ca, dr) + 127) / 255);
        og = std::min(255u, (cg * Factor(s.src, cg, ca, dg) + dg * Factor(s.dst, cg, ca, dg) + 127) / 255);
        ob = std::min(255u, (cb * Factor(s.src, cb, ca, db) + db * Factor(s.dst, cb, ca, db) + 127) / 255);
      }
      out = static_cast<uint16_t>(((orr >> 3) << d.redShift) | ((og >> d.gDrop) << 5) | (ob >> 3));
    }
    dst[x] = out;
    if (kZWrite) zrow[x] = z;
  }
}

using SpanFn = void (*)(const SpanSetup&, uint16_t*, float*, int, int, float, float, float, float, uint32_t,
                        uint32_t, uint32_t, uint32_t);

template <bool kTex, bool kZTest, bool kZWrite>
SpanFn PickBlend(int blend) {
  switch (blend) {
    case kOpaque: return &Span<kTex, kZTest, kZWrite, kOpaque>;
    case kAdd: return &Span<kTex, kZTest, kZWrite, kAdd>;
    case kAlpha: return &Span<kTex, kZTest, kZWrite, kAlpha>;
    default: return &Span<kTex, kZTest, kZWrite, kGeneral>;
  }
}

SpanFn PickSpan(bool tex, bool ztest, bool zwrite, int blend) {
  if (tex) {
    if (ztest) return zwrite ? PickBlend<true, true, true>(blend) : PickBlend<true, true, false>(blend);
    return zwrite ? PickBlend<true, false, true>(blend) : PickBlend<true, false, false>(blend);
  }
  if (ztest) return zwrite ? PickBlend<false, true, true>(blend) : PickBlend<false, true, false>(blend);
  return zwrite ? PickBlend<false, false, true>(blend) : PickBlend<false, false, false>(blend);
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
  for (int i = 0; i < count; ++i) {
    const Vertex& v = tri[i];
    if (!Finite(v.x) || !Finite(v.y) || !Finite(v.z) || !Finite(v.w) || !Finite(v.r) || !Finite(v.g) ||
        !Finite(v.b) || !Finite(v.a) || !Finite(v.u) || !Finite(v.v))
      return;
  }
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
  unsigned outAll = ~0u, outAny = 0;
  for (int i = 0; i < count; ++i) {
    unsigned code = 0;
    for (int p = 0; p < kPlanes; ++p)
      if (distance(tri[i], p) < 0.0f) code |= 1u << p;
    outAll &= code;
    outAny |= code;
  }
  if (outAll) return;  // wholly outside one plane

  Vertex bufA[16], bufB[16];
  int n = count;
  for (int i = 0; i < n; ++i) bufA[i] = tri[i];
  Vertex* cur = bufA;
  Vertex* next = bufB;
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
    std::swap(cur, next);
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
  const float inv = 1.0f / area;
  float ddx[8], ddy[8];
  for (int k = 0; k < 8; ++k) {
    const float f1 = b.attr[k] - a.attr[k], f2 = c.attr[k] - a.attr[k];
    ddx[k] = (f1 * dy2 - f2 * dy1) * inv;
    ddy[k] = (f2 * dx1 - f1 * dx2) * inv;
    if (!Finite(ddx[k]) || !Finite(ddy[k])) return;
  }

  SpanSetup s;
  s.dz = ddx[0];
  s.dq = ddx[1];
  s.ds = ddx[2];
  s.dt = ddx[3];
  auto fixedStep = [](float d) {
    return static_cast<uint32_t>(static_cast<int32_t>(std::min(std::max(d, -30000.0f), 30000.0f) * 65536.0f));
  };
  s.dr = fixedStep(ddx[4]);
  s.dg = fixedStep(ddx[5]);
  s.db = fixedStep(ddx[6]);
  s.da = fixedStep(ddx[7]);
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
  const SpanFn span = PickSpan(textured, ztest, zwrite, BlendKindOf(states_));

  // Walk rows from the top vertex down; pixel centres sit at +0.5, and a
  // pixel belongs to the triangle when its centre is inside or on a top or
  // left edge.
  const ScreenVertex* v[3] = {&a, &b, &c};
  std::sort(v, v + 3, [](const ScreenVertex* p, const ScreenVertex* q) { return p->y < q->y; });
  const ScreenVertex &v0 = *v[0], &v1 = *v[1], &v2 = *v[2];
  const float longCross = (v1.x - v0.x) * (v2.y - v0.y) - (v2.x - v0.x) * (v1.y - v0.y);
  const bool longOnLeft = longCross > 0.0f;
  const float longSlope = (v2.x - v0.x) / (v2.y - v0.y);
  const float upperSlope = v1.y > v0.y ? (v1.x - v0.x) / (v1.y - v0.y) : 0.0f;
  const float lowerSlope = v2.y > v1.y ? (v2.x - v1.x) / (v2.y - v1.y) : 0.0f;

  const int yStart = std::max(clipY0, static_cast<int>(std::ceil(v0.y - 0.5f)));
  const int yEnd = std::min(clipY1, static_cast<int>(std::ceil(v2.y - 0.5f)));
  uint16_t* const base = color_->pixels.data();
  const int pitch = color_->pitchPixels;
  for (int y = yStart; y < yEnd; ++y) {
    const float yc = static_cast<float>(y) + 0.5f;
    const float xLong = v0.x + (yc - v0.y) * longSlope;
    const float xShort = yc < v1.y ? v0.x + (yc - v0.y) * upperSlope : v1.x + (yc - v1.y) * lowerSlope;
    const float xl = longOnLeft ? xLong : xShort;
    const float xr = longOnLeft ? xShort : xLong;
    const int x0 = std::max(clipX0, static_cast<int>(std::ceil(xl - 0.5f)));
    const int x1 = std::min(clipX1, static_cast<int>(std::ceil(xr - 0.5f)));
    if (x0 >= x1) continue;
    pixelsCovered += static_cast<uint64_t>(x1 - x0);
    const float px = static_cast<float>(x0) + 0.5f - a.x, py = yc - a.y;
    float f[8];
    for (int k = 0; k < 8; ++k) f[k] = a.attr[k] + ddx[k] * px + ddy[k] * py;
    auto fixed = [](float c) {
      return static_cast<uint32_t>(static_cast<int32_t>(std::min(std::max(c, -1000.0f), 1000.0f) * 65536.0f));
    };
    span(s, base + static_cast<size_t>(y) * pitch, depth_ ? depth_->Row(y) : nullptr, x0, x1, f[0], f[1], f[2],
         f[3], fixed(f[4]), fixed(f[5]), fixed(f[6]), fixed(f[7]));
  }
}

}  // namespace raster
}  // namespace platform
