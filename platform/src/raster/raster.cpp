#include "raster/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>  // SSE2: always there on x86-64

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

// Ceiling of a coordinate already known to be small (guard band, refused
// screen coordinates), without a library call.
inline int CeilToInt(float f) {
  const int i = static_cast<int>(f);
  return i + (static_cast<float>(i) < f ? 1 : 0);
}

inline int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

enum BlendKind { kOpaque = 0, kAdd = 1, kAlpha = 2, kGeneral = 3 };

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

// Texture modes: none; nearest on a power-of-two texture of the target's own
// layout (the common case, all shifts fixed); anything else; and the fast
// kind under one colour, modulated by table.
enum TexMode { kNoTex = 0, kFastTex = 1, kAnyTex = 2, kLutTex = 3 };

// One texel of any texture, nearest or bilinear, as 8-bit channels.
inline void FetchAny(const SpanSetup& s, int32_t iu, int32_t iv, unsigned& tr, unsigned& tg, unsigned& tb) {
  const int tu = iu >> 8, tv = iv >> 8;
  if (!s.bilinear) {
    const int ux = WrapIndex(tu, s.maskU, s.texW), vy = WrapIndex(tv, s.maskV, s.texH);
    DecodeTexel(s.texCh, s.tex[vy * s.texPitch + ux], tr, tg, tb);
    return;
  }
  const unsigned wu = static_cast<unsigned>(iu) & 255u, wv = static_cast<unsigned>(iv) & 255u;
  const int ux0 = WrapIndex(tu, s.maskU, s.texW), ux1 = WrapIndex(tu + 1, s.maskU, s.texW);
  const uint16_t* row0 = s.tex + WrapIndex(tv, s.maskV, s.texH) * s.texPitch;
  const uint16_t* row1 = s.tex + WrapIndex(tv + 1, s.maskV, s.texH) * s.texPitch;
  unsigned r00, g00, b00, r10, g10, b10, r01, g01, b01, r11, g11, b11;
  DecodeTexel(s.texCh, row0[ux0], r00, g00, b00);
  DecodeTexel(s.texCh, row0[ux1], r10, g10, b10);
  DecodeTexel(s.texCh, row1[ux0], r01, g01, b01);
  DecodeTexel(s.texCh, row1[ux1], r11, g11, b11);
  const unsigned w00 = (256 - wu) * (256 - wv), w10 = wu * (256 - wv), w01 = (256 - wu) * wv, w11 = wu * wv;
  tr = (r00 * w00 + r10 * w10 + r01 * w01 + r11 * w11) >> 16;
  tg = (g00 * w00 + g10 * w10 + g01 * w01 + g11 * w11) >> 16;
  tb = (b00 * w00 + b10 * w10 + b01 * w01 + b11 * w11) >> 16;
}

template <int kTex, bool kZTest, bool kZWrite, int kBlend, bool k565>
void Span(const SpanSetup& s, uint16_t* __restrict dstRow, float* __restrict zRow, int x0, int x1,
          const SpanStart& start) {
  using F = Fmt<k565>;
  const uint8_t* const gExpand = F::GExpand();
  const uint16_t* const tex = s.tex;
  const int maskU = s.maskU, maskV = s.maskV, pitchShift = s.pitchShift;
  const ModulateTable* const lut = s.lut;
  const float bias = s.bilinear ? -0.5f : 0.0f;
  const float dz = s.dz;
  const uint64_t drgb = start.drgb;
  const uint32_t da = start.da;
  // Depth at pixel k of the span is z + dz * k (k counted exactly in a float).
  float zk = 0.0f;
  float q = start.q, su = start.s, sv = start.t;
  uint64_t rgb = start.rgb;
  uint32_t a = start.a;

  // Exact texel position at the start of the current block; the end of one
  // block is the start of the next, so each block costs one divide.
  int32_t iu = 0, iv = 0;
  int left = x1 - x0;
  // 1/q at the end of the coming block, worked out a block ahead so that the
  // divide runs while the pixels of the block before it are drawn.
  float wEnd = 1.0f;
  if (kTex != kNoTex) {
    const float w = s.perspective ? 1.0f / std::max(q, 1e-12f) : 1.0f;
    iu = TexelFixed(su * w, s.texW, s.offU, bias);
    iv = TexelFixed(sv * w, s.texH, s.offV, bias);
    if (s.perspective) wEnd = 1.0f / std::max(q + s.dq * static_cast<float>(std::min(kBlock, left)), 1e-12f);
  }
  uint16_t* d = dstRow + x0;
  float* zp = kZTest || kZWrite ? zRow + x0 : nullptr;
  while (left > 0) {
    const int n = std::min(kBlock, left);
    left -= n;
    int32_t du = 0, dv = 0, nextU = 0, nextV = 0;
    if (kTex != kNoTex) {
      const float fn = static_cast<float>(n);
      su += s.ds * fn;
      sv += s.dt * fn;
      q += s.dq * fn;
      nextU = TexelFixed(su * wEnd, s.texW, s.offU, bias);
      nextV = TexelFixed(sv * wEnd, s.texH, s.offV, bias);
      // Steps by a reciprocal: no integer division per block.
      du = static_cast<int32_t>((static_cast<int64_t>(nextU - iu) * kReciprocal[n]) >> 16);
      dv = static_cast<int32_t>((static_cast<int64_t>(nextV - iv) * kReciprocal[n]) >> 16);
      if (s.perspective && left > 0)
        wEnd = 1.0f / std::max(q + s.dq * static_cast<float>(std::min(kBlock, left)), 1e-12f);
    }
    uint16_t* const end = d + n;
    for (; d < end; ++d, rgb += drgb, iu += du, iv += dv) {
      if (kZTest || kZWrite) {
        const float zc = start.z + dz * zk;
        zk += 1.0f;
        float* const zc_p = zp++;
        if (kZTest && zc > *zc_p) {
          if (kBlend == kAlpha || kBlend == kGeneral) a += da;
          continue;  // less-or-equal passes
        }
        if (kZWrite) *zc_p = zc;
      }
      unsigned cr = static_cast<unsigned>(rgb >> 40) & 255u;
      unsigned cg = static_cast<unsigned>(rgb >> 24) & 255u;
      unsigned cb = static_cast<unsigned>(rgb >> 8) & 255u;
      unsigned ca = 255;
      if (kBlend == kAlpha || kBlend == kGeneral) {
        ca = a >> 16;
        a += da;
      }
      if (kTex == kLutTex) {
        const unsigned t = tex[(((iv >> 8) & maskV) << pitchShift) + ((iu >> 8) & maskU)];
        const uint32_t m = static_cast<uint32_t>(lut->r[(t >> F::kRed) & 31u] | lut->g[(t >> 5) & F::kGMask] |
                                                 lut->b[t & 31u]);
        if (kBlend == kOpaque)
          *d = static_cast<uint16_t>(m);
        else
          *d = F::AddSaturate(F::Spread(*d), F::Spread(m));
        continue;
      }
      if (kTex == kFastTex && kBlend <= kAdd) {
        // Modulate straight into the target's channel widths.
        const unsigned t = tex[(((iv >> 8) & maskV) << pitchShift) + ((iu >> 8) & maskU)];
        const unsigned r5 = (((t >> F::kRed) & 31u) * (cr + 1)) >> 8;
        const unsigned g6 = (((t >> 5) & F::kGMask) * (cg + 1)) >> 8;
        const unsigned b5 = ((t & 31u) * (cb + 1)) >> 8;
        const uint32_t m = (r5 << F::kRed) | (g6 << 5) | b5;
        if (kBlend == kOpaque)
          *d = static_cast<uint16_t>(m);
        else
          *d = F::AddSaturate(F::Spread(*d), F::Spread(m));
        continue;
      }
      if (kTex == kFastTex) {
        const unsigned t = tex[(((iv >> 8) & maskV) << pitchShift) + ((iu >> 8) & maskU)];
        cr = (kExpand.five[(t >> F::kRed) & 31u] * (cr + 1)) >> 8;
        cg = (gExpand[(t >> 5) & F::kGMask] * (cg + 1)) >> 8;
        cb = (kExpand.five[t & 31u] * (cb + 1)) >> 8;
      } else if (kTex == kAnyTex) {
        unsigned tr, tg, tb;
        FetchAny(s, iu, iv, tr, tg, tb);
        cr = (tr * (cr + 1)) >> 8;
        cg = (tg * (cg + 1)) >> 8;
        cb = (tb * (cb + 1)) >> 8;
      }
      if (kBlend == kOpaque) {
        *d = static_cast<uint16_t>(((cr >> 3) << F::kRed) | ((cg >> F::kGDrop) << 5) | (cb >> 3));
      } else if (kBlend == kAdd) {
        const uint32_t m = ((cr >> 3) << F::kRed) | ((cg >> F::kGDrop) << 5) | (cb >> 3);
        *d = F::AddSaturate(F::Spread(*d), F::Spread(m));
      } else {
        const unsigned p = *d;
        const unsigned pr = kExpand.five[(p >> F::kRed) & 31u];
        const unsigned pg = gExpand[(p >> 5) & F::kGMask];
        const unsigned pb = kExpand.five[p & 31u];
        unsigned orr, og, ob;
        if (kBlend == kAlpha) {
          orr = (cr * ca + pr * (255 - ca) + 127) / 255;
          og = (cg * ca + pg * (255 - ca) + 127) / 255;
          ob = (cb * ca + pb * (255 - ca) + 127) / 255;
        } else {
          orr = std::min(255u, (cr * Factor(s.src, cr, ca, pr) + pr * Factor(s.dst, cr, ca, pr) + 127) / 255);
          og = std::min(255u, (cg * Factor(s.src, cg, ca, pg) + pg * Factor(s.dst, cg, ca, pg) + 127) / 255);
          ob = std::min(255u, (cb * Factor(s.src, cb, ca, pb) + pb * Factor(s.dst, cb, ca, pb) + 127) / 255);
        }
        *d = static_cast<uint16_t>(((orr >> 3) << F::kRed) | ((og >> F::kGDrop) << 5) | (ob >> 3));
      }
    }
    iu = nextU;
    iv = nextV;
  }
}

// The first m of eight 16-bit lanes set, for m = 0..8.
struct LaneMasks {
  alignas(16) uint16_t m[9][8];
  LaneMasks() {
    for (int i = 0; i <= 8; ++i)
      for (int k = 0; k < 8; ++k) m[i][k] = k < i ? 0xffff : 0;
  }
};
const LaneMasks kLaneMasks;
inline __m128i FirstLanes(int m) { return _mm_load_si128(reinterpret_cast<const __m128i*>(kLaneMasks.m[m])); }

// 0, d, 2d, 3d in four lanes, without a multiply.
inline __m128i Steps4(int32_t d) {
  const __m128i v = _mm_set1_epi32(d);
  return _mm_add_epi32(_mm_and_si128(v, _mm_setr_epi32(0, -1, 0, -1)),
                       _mm_and_si128(_mm_slli_epi32(v, 1), _mm_setr_epi32(0, 0, -1, -1)));
}

// TexelFixed on four coordinates at once, the same arithmetic lane by lane.
inline __m128i TexelFixed4(__m128 coord, __m128 size, __m128 offset) {
  __m128 f = _mm_mul_ps(coord, size);
  f = _mm_max_ps(f, _mm_set1_ps(-1048575.0f));  // NaN lands on the low end, as in ClampTexel
  f = _mm_min_ps(f, _mm_set1_ps(1048575.0f));
  return _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(f, offset), _mm_set1_ps(256.0f)));
}

// Depth test and write for the eight pixels from span pixel k on; `pass`
// comes in as the lanes inside the span and goes out as those to be drawn.
template <bool kZTest, bool kZWrite>
[[gnu::always_inline]] inline __m128i Depth8(float* zp, __m128 z0, __m128 dz, int k, __m128i pass) {
  const __m128 kf = _mm_set1_ps(static_cast<float>(k));
  const __m128 zLo = _mm_add_ps(z0, _mm_mul_ps(dz, _mm_add_ps(kf, _mm_setr_ps(0, 1, 2, 3))));
  const __m128 zHi = _mm_add_ps(z0, _mm_mul_ps(dz, _mm_add_ps(kf, _mm_setr_ps(4, 5, 6, 7))));
  const __m128 oldLo = _mm_loadu_ps(zp), oldHi = _mm_loadu_ps(zp + 4);
  if (kZTest) {
    const __m128i lo = _mm_castps_si128(_mm_cmple_ps(zLo, oldLo));  // less-or-equal passes
    const __m128i hi = _mm_castps_si128(_mm_cmple_ps(zHi, oldHi));
    pass = _mm_and_si128(pass, _mm_packs_epi32(lo, hi));
  }
  if (kZWrite) {
    const __m128 wLo = _mm_castsi128_ps(_mm_unpacklo_epi16(pass, pass));
    const __m128 wHi = _mm_castsi128_ps(_mm_unpackhi_epi16(pass, pass));
    _mm_storeu_ps(zp, _mm_or_ps(_mm_and_ps(wLo, zLo), _mm_andnot_ps(wLo, oldLo)));
    _mm_storeu_ps(zp + 4, _mm_or_ps(_mm_and_ps(wHi, zHi), _mm_andnot_ps(wHi, oldHi)));
  }
  return pass;
}

// Runs `group(d, zp, k, lanes)` over the span eight pixels at a time: the
// eight pixels from span pixel k on, of which those in `lanes` are the
// span's. Near the row's end the last group moves back to end with the row,
// its earlier lanes left out, so that nothing is read or written past it.
template <bool kDepth, class Group>
[[gnu::always_inline]] inline void Groups8(uint16_t* dstRow, float* zRow, int x, int xEnd, int spanX0, int width,
                                           Group&& group) {
  for (; x < xEnd; x += 8) {
    const int m = std::min(8, xEnd - x);
    if (x + 8 <= width) {
      group(dstRow + x, kDepth ? zRow + x : nullptr, x - spanX0, FirstLanes(m));
    } else if (width >= 8) {
      const int back = x + 8 - width;  // x + m <= width, so back + m <= 8
      group(dstRow + x - back, kDepth ? zRow + x - back : nullptr, x - back - spanX0,
            _mm_andnot_si128(FirstLanes(back), FirstLanes(back + m)));
    } else {  // a target narrower than a group: work on a copy
      alignas(16) uint16_t dCopy[8] = {};
      alignas(16) float zCopy[8] = {};
      std::memcpy(dCopy, dstRow + x, sizeof(uint16_t) * static_cast<size_t>(m));
      if (kDepth) std::memcpy(zCopy, zRow + x, sizeof(float) * static_cast<size_t>(m));
      group(dCopy, zCopy, x - spanX0, FirstLanes(m));
      std::memcpy(dstRow + x, dCopy, sizeof(uint16_t) * static_cast<size_t>(m));
      if (kDepth) std::memcpy(zRow + x, zCopy, sizeof(float) * static_cast<size_t>(m));
    }
  }
}

// An untextured opaque span (the lit characters) eight pixels at a time, the
// same values as Span<kNoTex>: each channel is 8.8 in a 16-bit lane.
template <bool kZTest, bool kZWrite, bool k565>
[[gnu::always_inline]] inline void SpanShade8(const SpanSetup& s, uint16_t* __restrict dstRow, float* __restrict zRow,
                                              int x0, int x1, const SpanStart& start) {
  using F = Fmt<k565>;
  constexpr bool kDepth = kZTest || kZWrite;
  const __m128i lanes = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  const __m128 z0 = _mm_set1_ps(start.z), dz = _mm_set1_ps(s.dz);
  __m128i steps[3];
  for (int i = 0; i < 3; ++i) steps[i] = _mm_mullo_epi16(_mm_set1_epi16(static_cast<short>(start.dc[i])), lanes);
  Groups8<kDepth>(dstRow, zRow, x0, x1, x0, s.width, [&](uint16_t* d, float* zp, int k, __m128i pass) {
    if (kDepth) pass = Depth8<kZTest, kZWrite>(zp, z0, dz, k, pass);
    // Each channel at span pixel k + lane; 16-bit wrapping, like the packed
    // one-pixel form, only ever matters in lanes left out.
    __m128i c[3];
    for (int i = 0; i < 3; ++i)
      c[i] = _mm_add_epi16(
          _mm_set1_epi16(static_cast<short>(static_cast<uint32_t>(start.c[i]) +
                                            static_cast<uint32_t>(start.dc[i]) * static_cast<uint32_t>(k))),
          steps[i]);
    // Red, green and blue from the top bits of their lanes.
    const __m128i r = _mm_slli_epi16(_mm_srli_epi16(c[0], 11), F::kRed);
    const __m128i g = _mm_slli_epi16(_mm_srli_epi16(c[1], 8 + F::kGDrop), 5);
    const __m128i b = _mm_srli_epi16(c[2], 11);
    const __m128i px = _mm_or_si128(_mm_or_si128(r, g), b);
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(_mm_and_si128(pass, px), _mm_andnot_si128(pass, old)));
  });
}

// The one-colour textured span (grounds, effect strips, screen quads) eight
// pixels at a time: the same texel steps, depth values and channel arithmetic
// as Span<kLutTex>, pixel for pixel, with the colour multiplied in the lanes
// instead of looked up, and groups of eight that are wholly hidden skipping
// the texel fetches.
template <bool kZTest, bool kZWrite, int kBlend, bool k565>
[[gnu::always_inline]] inline void SpanLut8(const SpanSetup& s, uint16_t* __restrict dstRow, float* __restrict zRow,
                                            int x0, int x1, const SpanStart& start) {
  using F = Fmt<k565>;
  constexpr bool kDepth = kZTest || kZWrite;
  const uint16_t* const tex = s.tex;
  const __m128i maskU = _mm_set1_epi32(s.maskU), maskV = _mm_set1_epi32(s.maskV);
  const __m128i pitchShift = _mm_cvtsi32_si128(s.pitchShift);
  const __m128i levR = _mm_set1_epi16(static_cast<short>(s.levelR));
  const __m128i levG = _mm_set1_epi16(static_cast<short>(s.levelG));
  const __m128i levB = _mm_set1_epi16(static_cast<short>(s.levelB));
  const __m128i five = _mm_set1_epi16(31), gMask = _mm_set1_epi16(static_cast<short>(F::kGMask));
  const __m128 z0 = _mm_set1_ps(start.z), dz = _mm_set1_ps(s.dz);

  float q = start.q, su = start.s, sv = start.t;
  int left = x1 - x0;
  // 1/q at the span's start and at the end of its first block, in one divide.
  float w = 1.0f, wEnd = 1.0f;
  if (s.perspective) {
    w = start.w;
    wEnd = start.wEnd;
  }
  const __m128 size = _mm_setr_ps(static_cast<float>(s.texW), static_cast<float>(s.texH), static_cast<float>(s.texW),
                                  static_cast<float>(s.texH));
  const __m128 offset = _mm_setr_ps(static_cast<float>(s.offU), static_cast<float>(s.offV), static_cast<float>(s.offU),
                                    static_cast<float>(s.offV));
  int32_t iu = 0, iv = 0;
  int x = x0;
  bool first = true;
  while (left > 0) {
    const int n = std::min(kBlock, left);
    left -= n;
    const float fn = static_cast<float>(n);
    const float su0 = su, sv0 = sv;
    su += s.ds * fn;
    sv += s.dt * fn;
    q += s.dq * fn;
    // Texel positions at the block's start (first block only) and end.
    alignas(16) int32_t uv[4];
    _mm_store_si128(
        reinterpret_cast<__m128i*>(uv),
        TexelFixed4(_mm_mul_ps(_mm_setr_ps(su0, sv0, su, sv), _mm_setr_ps(w, w, wEnd, wEnd)), size, offset));
    if (first) {
      iu = uv[0];
      iv = uv[1];
      first = false;
    }
    const int32_t nextU = uv[2], nextV = uv[3];
    const int32_t du = static_cast<int32_t>((static_cast<int64_t>(nextU - iu) * kReciprocal[n]) >> 16);
    const int32_t dv = static_cast<int32_t>((static_cast<int64_t>(nextV - iv) * kReciprocal[n]) >> 16);
    if (s.perspective && left > 0)
      wEnd = 1.0f / std::max(q + s.dq * static_cast<float>(std::min(kBlock, left)), 1e-12f);
    const __m128i stepU = Steps4(du), stepU4 = _mm_slli_epi32(_mm_set1_epi32(du), 2);
    const __m128i stepV = Steps4(dv), stepV4 = _mm_slli_epi32(_mm_set1_epi32(dv), 2);

    Groups8<kDepth>(dstRow, zRow, x, x + n, x0, s.width, [&](uint16_t* d, float* zp, int k, __m128i pass) {
      const int g = k - (x - x0);
      // Wrapping: a group moved back to the row's end starts before the
      // block, in lanes that are left out.
      const uint32_t gu = static_cast<uint32_t>(iu) + static_cast<uint32_t>(g) * static_cast<uint32_t>(du);
      const uint32_t gv = static_cast<uint32_t>(iv) + static_cast<uint32_t>(g) * static_cast<uint32_t>(dv);
      if (kDepth) pass = Depth8<kZTest, kZWrite>(zp, z0, dz, k, pass);
      if (_mm_movemask_epi8(pass) != 0) {
        const __m128i u0 = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(gu)), stepU),
                      u1 = _mm_add_epi32(u0, stepU4);
        const __m128i v0 = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(gv)), stepV),
                      v1 = _mm_add_epi32(v0, stepV4);
        alignas(16) int32_t at[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(at),
                        _mm_add_epi32(_mm_sll_epi32(_mm_and_si128(_mm_srai_epi32(v0, 8), maskV), pitchShift),
                                      _mm_and_si128(_mm_srai_epi32(u0, 8), maskU)));
        _mm_store_si128(reinterpret_cast<__m128i*>(at + 4),
                        _mm_add_epi32(_mm_sll_epi32(_mm_and_si128(_mm_srai_epi32(v1, 8), maskV), pitchShift),
                                      _mm_and_si128(_mm_srai_epi32(u1, 8), maskU)));
        __m128i t = _mm_cvtsi32_si128(tex[at[0]]);
        t = _mm_insert_epi16(t, tex[at[1]], 1);
        t = _mm_insert_epi16(t, tex[at[2]], 2);
        t = _mm_insert_epi16(t, tex[at[3]], 3);
        t = _mm_insert_epi16(t, tex[at[4]], 4);
        t = _mm_insert_epi16(t, tex[at[5]], 5);
        t = _mm_insert_epi16(t, tex[at[6]], 6);
        t = _mm_insert_epi16(t, tex[at[7]], 7);
        __m128i r = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(t, F::kRed), five), levR), 8);
        __m128i gr = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(t, 5), gMask), levG), 8);
        __m128i b = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(t, five), levB), 8);
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        if (kBlend == kAdd) {
          r = _mm_min_epi16(_mm_add_epi16(r, _mm_and_si128(_mm_srli_epi16(old, F::kRed), five)), five);
          gr = _mm_min_epi16(_mm_add_epi16(gr, _mm_and_si128(_mm_srli_epi16(old, 5), gMask)), gMask);
          b = _mm_min_epi16(_mm_add_epi16(b, _mm_and_si128(old, five)), five);
        }
        const __m128i px = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, F::kRed), _mm_slli_epi16(gr, 5)), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                         _mm_or_si128(_mm_and_si128(pass, px), _mm_andnot_si128(pass, old)));
      }
    });
    x += n;
    iu = nextU;
    iv = nextV;
  }
}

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
  float attr[8], ddx[8], ddy[8];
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
      if (!t.flat) {
        // Colours at both ends of the span, kept inside 0..255 so that the
        // span loop needs no clamping: the step between them is linear.
        const float last = static_cast<float>(x1 - x0 - 1);
        int64_t lanes[4], steps[4];
        for (int k = 0; k < 4; ++k) {
          const float f0 = t.attr[4 + k] + t.ddx[4 + k] * px + t.ddy[4 + k] * py;
          const float f1 = f0 + t.ddx[4 + k] * last;
          const float c0 = std::min(std::max(f0, 0.0f), 255.99f);
          const float c1 = std::min(std::max(f1, 0.0f), 255.99f);
          lanes[k] = static_cast<int64_t>(c0 * 256.0f);
          // Truncated toward zero: the last pixel never runs past the end.
          const float slope = (c0 == f0 && c1 == f1) ? t.ddx[4 + k] : (last > 0 ? (c1 - c0) / last : 0.0f);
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
      kSpan(s, t.pixels + static_cast<size_t>(rows[i].y) * t.pitch,
            t.depth ? t.depth + static_cast<size_t>(rows[i].y) * t.depthPitch : nullptr, x0, x1, st);
    }
  }
  return covered;
}

using RowsFn = uint64_t (*)(const SpanSetup&, const TriangleRows&);

template <int kTex, bool kZTest, bool kZWrite, bool k565>
RowsFn PickBlend(int blend) {
  switch (blend) {
    case kOpaque: return &Rows<&Span<kTex, kZTest, kZWrite, kOpaque, k565>>;
    case kAdd: return &Rows<&Span<kTex, kZTest, kZWrite, kAdd, k565>>;
    case kAlpha: return &Rows<&Span<kTex, kZTest, kZWrite, kAlpha, k565>>;
    default: return &Rows<&Span<kTex, kZTest, kZWrite, kGeneral, k565>>;
  }
}

template <int kTex, bool k565>
RowsFn PickDepth(bool ztest, bool zwrite, int blend) {
  if (ztest) return zwrite ? PickBlend<kTex, true, true, k565>(blend) : PickBlend<kTex, true, false, k565>(blend);
  return zwrite ? PickBlend<kTex, false, true, k565>(blend) : PickBlend<kTex, false, false, k565>(blend);
}

template <bool kZTest, bool kZWrite, bool k565>
RowsFn PickLut(int blend, bool vector) {
  switch (blend) {
    case kOpaque:
      return vector ? &Rows<&SpanLut8<kZTest, kZWrite, kOpaque, k565>, true> : &Rows<&Span<kLutTex, kZTest, kZWrite, kOpaque, k565>>;
    case kAdd:
      return vector ? &Rows<&SpanLut8<kZTest, kZWrite, kAdd, k565>, true> : &Rows<&Span<kLutTex, kZTest, kZWrite, kAdd, k565>>;
    default:
      return PickBlend<kFastTex, kZTest, kZWrite, k565>(blend);
  }
}

template <bool k565>
RowsFn PickTex(int tex, bool ztest, bool zwrite, int blend, bool vector) {
  switch (tex) {
    case kLutTex:
      if (ztest) return zwrite ? PickLut<true, true, k565>(blend, vector) : PickLut<true, false, k565>(blend, vector);
      return zwrite ? PickLut<false, true, k565>(blend, vector) : PickLut<false, false, k565>(blend, vector);
    case kFastTex: return PickDepth<kFastTex, k565>(ztest, zwrite, blend);
    case kAnyTex: return PickDepth<kAnyTex, k565>(ztest, zwrite, blend);
    default:
      if (vector && blend == kOpaque) {
        if (ztest) return zwrite ? &Rows<&SpanShade8<true, true, k565>> : &Rows<&SpanShade8<true, false, k565>>;
        return zwrite ? &Rows<&SpanShade8<false, true, k565>> : &Rows<&SpanShade8<false, false, k565>>;
      }
      return PickDepth<kNoTex, k565>(ztest, zwrite, blend);
  }
}

RowsFn PickSpan(bool target565, int tex, bool ztest, bool zwrite, int blend, bool vector) {
  return target565 ? PickTex<true>(tex, ztest, zwrite, blend, vector)
                   : PickTex<false>(tex, ztest, zwrite, blend, vector);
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
  const int texMode = !textured ? kNoTex
                      : (s.maskU && s.maskV && pitchPow2 && !s.bilinear && tex->layout == color_->layout) ? kFastTex
                                                                                                         : kAnyTex;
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
  const RowsFn rows =
      PickSpan(color_->layout == PixelLayout::RGB565, mode, ztest, zwrite, BlendKindOf(states_), vectorSpans);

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
