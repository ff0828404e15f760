// What every family of span loops shares: the set-up of a triangle's spans,
// the row walk that feeds them, and the pieces of arithmetic that each loop
// must do in the same order so that all of them draw the same pixels.
//
// The types are plain data. The functions sit in an unnamed namespace on
// purpose: every file of span loops compiles its own copy for its own
// instruction set, and no copy built for a wider set can stand in for
// another file's at link time.
#pragma once

#include <emmintrin.h>  // SSE2: always there on x86-64

#include <algorithm>
#include <cstdint>

#include "raster/raster.h"

namespace platform {
namespace raster {

// 5 and 6 bit channels widened to 8 bits, the low bits repeating the high
// ones so that full scale stays full scale.
struct ExpandTables {
  uint8_t five[32];
  uint8_t six[64];
};
extern const ExpandTables kExpand;

// Where the channels of a layout sit.
struct Channels {
  int redShift;     // 11 or 10
  unsigned gMask;   // 63 or 31
  int gDrop;        // bits dropped from 8-bit green: 2 or 3
  const uint8_t* gExpand;
};
// The channels of a layout (pixel_layouts.cpp).
Channels ChannelsOf(PixelLayout layout);

enum BlendKind { kOpaque = 0, kAdd = 1, kAlpha = 2, kGeneral = 3 };

// Texture modes: none; nearest on a power-of-two texture of the target's own
// layout (the common case, all shifts fixed); anything else; the fast kind
// under one colour, modulated by table; and bilinear on a power-of-two
// texture with a power-of-two row length, of either layout.
enum TexMode { kNoTex = 0, kFastTex = 1, kAnyTex = 2, kLutTex = 3, kBilinearTex = 4 };

// Everything the span loop needs, set up once per triangle.
struct SpanSetup {
  // per-pixel steps
  float dz, dq, ds, dt;
  // texture
  const uint16_t* tex = nullptr;
  int texPitch = 0, texW = 1, texH = 1;
  int maskU = 0, maskV = 0;  // width-1 / height-1 for powers of two, else 0
  int pitchShift = 0;        // log2 of the row length when it is a power of two
  int offU = 0, offV = 0;    // multiples of the size that make coordinates positive
  Channels texCh{};
  bool perspective = true;
  bool bilinear = false;
  // Constant-colour triangles on a fast texture: each texel channel maps
  // straight to its modulated value, already in place in the target pixel.
  const ModulateTable* lut = nullptr;
  uint16_t levelR = 0, levelG = 0, levelB = 0;  // the table's colour, 1..256 per channel
  // target
  Channels dstCh{};
  int width = 0;  // pixels in a target row (and a depth row)
  BlendFactor src = BlendFactor::One, dst = BlendFactor::Zero;
};

// Texture coordinates are exact (one divide) every kBlock pixels and run
// linearly in between; over 16 pixels the difference does not show.
constexpr int kBlock = 16;
constexpr int64_t kReciprocal[kBlock + 1] = {0,    65536, 32768, 21846, 16384, 13108, 10923, 9363, 8192,
                                             7282, 6554,  5958,  5462,  5042,  4682,  4370,  4096};

// Where one span starts and how its colour runs. Red, green and blue share
// one 64-bit word, 8.8 fixed point in 16-bit lanes at bits 32, 16 and 0; the
// caller keeps both ends of the span inside 0..255, so no lane ever borrows
// from another and one add steps all three. Alpha is 16.16 on its own.
struct SpanStart {
  float z, q, s, t;
  uint64_t rgb, drgb;
  uint32_t a, da;
  // The same red, green and blue, each 8.8 on its own, for the wide loops.
  int32_t c[3], dc[3];
  // 1/q at the span's start and at the end of its first block, worked out by
  // the row walk for loops that ask for it (two rows share one divide).
  float w, wEnd;
};

using SpanFn = void (*)(const SpanSetup&, uint16_t*, float*, int, int, const SpanStart&);

// A row found to hold pixels, waiting for its span.
struct RowSpan {
  int y, x0, x1;
  float px, py;
};

// One triangle's rows, ready for the span loops: the plane of every
// attribute, the edges and the rows and columns it may touch.
struct TriangleRows {
  float ax, ay;
  float attr[kAttrCount], ddx[kAttrCount], ddy[kAttrCount];
  float v0x, v0y, v1x, v1y;
  float longSlope, upperSlope, lowerSlope;
  bool longOnLeft, flat;
  int yStart, yEnd, clipX0, clipX1;
  uint16_t* pixels;
  int pitch;
  float* depth;  // may be null
  int depthPitch;
  SpanStart start;  // the colour of a flat triangle
};

// RowsFn (raster.h) walks these with a span loop built in.

// The families of span loops. Each gives the row walker for a set of states
// (target layout, texture mode, depth test and write, blend kind), or null
// where it has no loop of its own for them.
RowsFn OnePixelRows(bool target565, int tex, bool ztest, bool zwrite, int blend);
RowsFn Sse2Rows(bool target565, int tex, bool ztest, bool zwrite, int blend);
// Null as well on a processor without AVX2 and for targets narrower than
// one group of sixteen.
RowsFn Avx2Rows(bool target565, int tex, bool ztest, bool zwrite, int blend, int targetWidth);

namespace {

// Ceiling of a coordinate already known to be small (guard band, refused
// screen coordinates), without a library call.
inline int CeilToInt(float f) {
  const int i = static_cast<int>(f);
  return i + (static_cast<float>(i) < f ? 1 : 0);
}

inline int WrapIndex(int i, int mask, int size) { return mask ? (i & mask) : (i % size); }

// Texture coordinate in texels, kept in a range whose fixed-point form stays
// exact in int.
inline float ClampTexel(float f) {
  f = f > -1048575.0f ? f : -1048575.0f;  // NaN compares false and lands here too
  return f < 1048575.0f ? f : 1048575.0f;
}

// A texture coordinate (1.0 = one texture width) as texels in 24.8 fixed
// point, shifted by a whole number of texture sizes so that it is positive.
inline int32_t TexelFixed(float coord, int size, int offset, float bias) {
  return static_cast<int32_t>((ClampTexel(coord * static_cast<float>(size) + bias) + static_cast<float>(offset)) *
                              256.0f);
}

inline void DecodeTexel(const Channels& ch, uint16_t t, unsigned& r, unsigned& g, unsigned& b) {
  r = kExpand.five[(t >> ch.redShift) & 31u];
  g = ch.gExpand[(t >> 5) & ch.gMask];
  b = kExpand.five[t & 31u];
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

// Channel positions of a target layout known at compile time.
template <bool k565>
struct Fmt {
  static constexpr int kRed = k565 ? 11 : 10;
  static constexpr unsigned kGMask = k565 ? 63u : 31u;
  static constexpr int kGDrop = k565 ? 2 : 3;
  static const uint8_t* GExpand() { return k565 ? kExpand.six : kExpand.five; }
  // A pixel spread over 32 bits with a free bit above every channel, green
  // moved up by 16: one add then adds all three channels, and the free bits
  // tell which ones overflowed.
  static constexpr uint32_t kSpread = k565 ? 0x07E0F81Fu : 0x03E07C1Fu;
  static constexpr uint32_t kCarryRB = k565 ? 0x00010020u : 0x00008020u;
  static constexpr uint32_t kCarryG = k565 ? 0x08000000u : 0x04000000u;
  static constexpr int kGWidth = k565 ? 6 : 5;
  static uint32_t Spread(uint32_t p) { return (p | (p << 16)) & kSpread; }
  // Adds two spread pixels, each channel saturating at its full value.
  static uint16_t AddSaturate(uint32_t a, uint32_t b) {
    const uint32_t sum = a + b;
    const uint32_t rb = sum & kCarryRB, g = sum & kCarryG;
    const uint32_t full = (rb - (rb >> 5)) | (g - (g >> kGWidth));
    const uint32_t r = (sum | full) & kSpread;
    return static_cast<uint16_t>(r | (r >> 16));
  }
};

// TexelFixed on four coordinates at once, the same arithmetic lane by lane.
inline __m128i TexelFixed4(__m128 coord, __m128 size, __m128 offset, float bias) {
  __m128 f = _mm_add_ps(_mm_mul_ps(coord, size), _mm_set1_ps(bias));
  f = _mm_max_ps(f, _mm_set1_ps(-1048575.0f));  // NaN lands on the low end, as in ClampTexel
  f = _mm_min_ps(f, _mm_set1_ps(1048575.0f));
  return _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(f, offset), _mm_set1_ps(256.0f)));
}

// Colours at both ends of a span of `length` pixels from (px, py) off the
// first corner, kept inside 0..255 so that the span loop needs no clamping:
// the step between them is linear. One channel at a time; the reference for
// SpanColours and its way for values beyond what the lanes hold.
inline void SpanColoursOneByOne(const TriangleRows& t, float px, float py, int length, SpanStart& st) {
  const float last = static_cast<float>(length - 1);
  int64_t lanes[4], steps[4];
  for (int k = 0; k < 4; ++k) {
    const float f0 = t.attr[kAttrRed + k] + t.ddx[kAttrRed + k] * px + t.ddy[kAttrRed + k] * py;
    const float f1 = f0 + t.ddx[kAttrRed + k] * last;
    const float c0 = std::min(std::max(f0, 0.0f), 255.99f);
    const float c1 = std::min(std::max(f1, 0.0f), 255.99f);
    lanes[k] = static_cast<int64_t>(c0 * 256.0f);
    // Truncated toward zero: the last pixel never runs past the end.
    const float slope = (c0 == f0 && c1 == f1) ? t.ddx[kAttrRed + k] : (last > 0 ? (c1 - c0) / last : 0.0f);
    steps[k] = static_cast<int64_t>(slope * 256.0f);
  }
  for (int k = 0; k < 3; ++k) {
    st.c[k] = static_cast<int32_t>(lanes[k]);
    st.dc[k] = static_cast<int32_t>(steps[k]);
  }
  st.rgb = static_cast<uint64_t>((lanes[0] << 32) + (lanes[1] << 16) + lanes[2]);
  st.drgb = static_cast<uint64_t>(steps[0] * (int64_t{1} << 32) + steps[1] * (int64_t{1} << 16) + steps[2]);
  st.a = static_cast<uint32_t>(lanes[3] << 8);
  st.da = static_cast<uint32_t>(static_cast<int32_t>(steps[3] * 256));
}

// SpanColoursOneByOne with the four channels side by side, the same
// arithmetic lane by lane (the operand order of max and min keeps what the
// one-by-one form does with a NaN). Steps too large for 32-bit lanes (only a
// one-pixel span can have them) and values that are not finite go the
// one-by-one way.
inline void SpanColours(const TriangleRows& t, float px, float py, int length, SpanStart& st) {
  const float last = static_cast<float>(length - 1);
  const __m128 ddx = _mm_loadu_ps(t.ddx + kAttrRed);
  const __m128 f0 = _mm_add_ps(_mm_add_ps(_mm_loadu_ps(t.attr + kAttrRed), _mm_mul_ps(ddx, _mm_set1_ps(px))),
                               _mm_mul_ps(_mm_loadu_ps(t.ddy + kAttrRed), _mm_set1_ps(py)));
  const __m128 f1 = _mm_add_ps(f0, _mm_mul_ps(ddx, _mm_set1_ps(last)));
  const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(255.99f);
  const __m128 c0 = _mm_min_ps(top, _mm_max_ps(zero, f0));
  const __m128 c1 = _mm_min_ps(top, _mm_max_ps(zero, f1));
  const __m128 inRange = _mm_and_ps(_mm_cmpeq_ps(c0, f0), _mm_cmpeq_ps(c1, f1));
  // Spans inside 0..255 all along (most of them) step by ddx itself: no divide.
  __m128 slope = ddx;
  if (_mm_movemask_ps(inRange) != 15) {
    const __m128 chord = last > 0 ? _mm_div_ps(_mm_sub_ps(c1, c0), _mm_set1_ps(last)) : zero;
    slope = _mm_or_ps(_mm_and_ps(inRange, ddx), _mm_andnot_ps(inRange, chord));
  }
  const __m128 steps256 = _mm_mul_ps(slope, _mm_set1_ps(256.0f));
  // |steps| < 2^31 and no NaN anywhere (a NaN fails the compare).
  const __m128 absSteps = _mm_andnot_ps(_mm_set1_ps(-0.0f), steps256);
  const __m128 fits = _mm_and_ps(_mm_cmplt_ps(absSteps, _mm_set1_ps(2147483520.0f)),
                                 _mm_and_ps(_mm_cmpord_ps(f0, f0), _mm_cmpord_ps(f1, f1)));
  if (_mm_movemask_ps(fits) != 15) {
    SpanColoursOneByOne(t, px, py, length, st);
    return;
  }
  alignas(16) int32_t lanes[4], steps[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_cvttps_epi32(_mm_mul_ps(c0, _mm_set1_ps(256.0f))));
  _mm_store_si128(reinterpret_cast<__m128i*>(steps), _mm_cvttps_epi32(steps256));
  for (int k = 0; k < 3; ++k) {
    st.c[k] = lanes[k];
    st.dc[k] = steps[k];
  }
  st.rgb = static_cast<uint64_t>((int64_t{lanes[0]} << 32) + (int64_t{lanes[1]} << 16) + lanes[2]);
  st.drgb = static_cast<uint64_t>(int64_t{steps[0]} * (int64_t{1} << 32) + int64_t{steps[1]} * (int64_t{1} << 16) +
                                  steps[2]);
  st.a = static_cast<uint32_t>(int64_t{lanes[3]} << 8);
  st.da = static_cast<uint32_t>(static_cast<int32_t>(int64_t{steps[3]} * 256));
}

// Walks the rows with the span loop built in; returns the pixels covered.
// With kWantW the rows go two at a time so that their 1/q values (span start
// and first block end of each) come from one divide instead of two in a row.
template <SpanFn kSpan, bool kWantW = false>
uint64_t Rows(const SpanSetup& setup, const TriangleRows& t) {
  // A copy of its own: no pixel store can reach it, so what the span loop
  // reads from it stays in registers from row to row.
  const SpanSetup s = setup;
  uint64_t covered = 0;
  SpanStart st = t.start;
  st.w = st.wEnd = 1.0f;
  const __m128 base = _mm_loadu_ps(t.attr), ddx = _mm_loadu_ps(t.ddx), ddy = _mm_loadu_ps(t.ddy);
  constexpr int kBatch = kWantW ? 2 : 1;
  int y = t.yStart;
  while (y < t.yEnd) {
    RowSpan rows[kBatch];
    int n = 0;
    for (; y < t.yEnd && n < kBatch; ++y) {
      const float yc = static_cast<float>(y) + 0.5f;
      const float xLong = t.v0x + (yc - t.v0y) * t.longSlope;
      const float xShort = yc < t.v1y ? t.v0x + (yc - t.v0y) * t.upperSlope : t.v1x + (yc - t.v1y) * t.lowerSlope;
      const float xl = t.longOnLeft ? xLong : xShort;
      const float xr = t.longOnLeft ? xShort : xLong;
      const int x0 = std::max(t.clipX0, CeilToInt(xl - 0.5f));
      const int x1 = std::min(t.clipX1, CeilToInt(xr - 0.5f));
      if (x0 >= x1) continue;
      rows[n++] = RowSpan{y, x0, x1, static_cast<float>(x0) + 0.5f - t.ax, yc - t.ay};
    }
    // z, q, s and t side by side, each as attr + ddx * px + ddy * py.
    alignas(16) float v[kBatch][4];
    for (int i = 0; i < n; ++i)
      _mm_store_ps(v[i], _mm_add_ps(_mm_add_ps(base, _mm_mul_ps(ddx, _mm_set1_ps(rows[i].px))),
                                    _mm_mul_ps(ddy, _mm_set1_ps(rows[i].py))));
    alignas(16) float w[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (kWantW && s.perspective && n > 0) {
      float qs[4] = {1.0f, 1.0f, 1.0f, 1.0f};
      for (int i = 0; i < n; ++i) {
        qs[2 * i] = v[i][1];
        qs[2 * i + 1] = v[i][1] + s.dq * static_cast<float>(std::min(kBlock, rows[i].x1 - rows[i].x0));
      }
      _mm_store_ps(w, _mm_div_ps(_mm_set1_ps(1.0f),
                                 _mm_max_ps(_mm_setr_ps(qs[0], qs[1], qs[2], qs[3]), _mm_set1_ps(1e-12f))));
    }
    for (int i = 0; i < n; ++i) {
      const int x0 = rows[i].x0, x1 = rows[i].x1;
      const float px = rows[i].px, py = rows[i].py;
      covered += static_cast<uint64_t>(x1 - x0);
      st.z = v[i][0];
      st.q = v[i][1];
      st.s = v[i][2];
      st.t = v[i][3];
      if (kWantW) {
        st.w = w[2 * i];
        st.wEnd = w[2 * i + 1];
      }
      if (!t.flat) SpanColours(t, px, py, x1 - x0, st);
      kSpan(s, t.pixels + static_cast<size_t>(rows[i].y) * t.pitch,
            t.depth ? t.depth + static_cast<size_t>(rows[i].y) * t.depthPitch : nullptr, x0, x1, st);
    }
  }
  return covered;
}

// The wide loop for a set of states, from a family's three: the one-colour
// textured span and the bilinear one (opaque or added) and the untextured
// opaque one; null for the rest, which the one-pixel loops draw. `Loops`
// holds them as Lut<kZTest, kZWrite, kBlend, k565>, Bilinear<kZTest,
// kZWrite, kBlend, k565> and Shade<kZTest, kZWrite, k565>.
template <class Loops, bool kZTest, bool kZWrite, bool k565>
RowsFn PickWideLoop(int tex, int blend) {
  if (tex == kBilinearTex && blend == kOpaque)
    return &Rows<&Loops::template Bilinear<kZTest, kZWrite, kOpaque, k565>, true>;
  if (tex == kBilinearTex && blend == kAdd) return &Rows<&Loops::template Bilinear<kZTest, kZWrite, kAdd, k565>, true>;
  if (tex == kLutTex && blend == kOpaque) return &Rows<&Loops::template Lut<kZTest, kZWrite, kOpaque, k565>, true>;
  if (tex == kLutTex && blend == kAdd) return &Rows<&Loops::template Lut<kZTest, kZWrite, kAdd, k565>, true>;
  if (tex == kNoTex && blend == kOpaque) return &Rows<&Loops::template Shade<kZTest, kZWrite, k565>>;
  return nullptr;
}

template <class Loops, bool k565>
RowsFn PickWideDepth(int tex, bool ztest, bool zwrite, int blend) {
  if (ztest)
    return zwrite ? PickWideLoop<Loops, true, true, k565>(tex, blend) : PickWideLoop<Loops, true, false, k565>(tex, blend);
  return zwrite ? PickWideLoop<Loops, false, true, k565>(tex, blend) : PickWideLoop<Loops, false, false, k565>(tex, blend);
}

template <class Loops>
RowsFn PickWide(bool target565, int tex, bool ztest, bool zwrite, int blend) {
  return target565 ? PickWideDepth<Loops, true>(tex, ztest, zwrite, blend)
                   : PickWideDepth<Loops, false>(tex, ztest, zwrite, blend);
}

}  // namespace
}  // namespace raster
}  // namespace platform
