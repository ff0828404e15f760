// Span loops eight pixels at a time in SSE2, which every x86-64 processor
// has: untextured shaded faces, one-colour textured ones and bilinear-filtered
// shaded ones, the same values as the one-pixel loops pixel for pixel.
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "raster/span_loops.h"

namespace platform {
namespace raster {
namespace {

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

// Eight texels, one load each, from indices in two sets of four lanes.
[[gnu::always_inline]] inline __m128i LoadTexels8(const uint16_t* tex, __m128i index0, __m128i index1) {
  alignas(16) int32_t at[8];
  _mm_store_si128(reinterpret_cast<__m128i*>(at), index0);
  _mm_store_si128(reinterpret_cast<__m128i*>(at + 4), index1);
  __m128i t = _mm_cvtsi32_si128(tex[at[0]]);
  t = _mm_insert_epi16(t, tex[at[1]], 1);
  t = _mm_insert_epi16(t, tex[at[2]], 2);
  t = _mm_insert_epi16(t, tex[at[3]], 3);
  t = _mm_insert_epi16(t, tex[at[4]], 4);
  t = _mm_insert_epi16(t, tex[at[5]], 5);
  t = _mm_insert_epi16(t, tex[at[6]], 6);
  return _mm_insert_epi16(t, tex[at[7]], 7);
}

// Red, green and blue in the target's channel widths written to the lanes in
// `pass` of the eight pixels at d, or added to what is there, each channel
// saturating as AddSaturate saturates it.
template <int kBlend, bool k565>
[[gnu::always_inline]] inline void StoreChannels8(uint16_t* d, __m128i r, __m128i g, __m128i b, __m128i pass) {
  using F = Fmt<k565>;
  const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  if (kBlend == kAdd) {
    const __m128i five = _mm_set1_epi16(31), gMask = _mm_set1_epi16(static_cast<short>(F::kGMask));
    r = _mm_min_epi16(_mm_add_epi16(r, _mm_and_si128(_mm_srli_epi16(old, F::kRed), five)), five);
    g = _mm_min_epi16(_mm_add_epi16(g, _mm_and_si128(_mm_srli_epi16(old, 5), gMask)), gMask);
    b = _mm_min_epi16(_mm_add_epi16(b, _mm_and_si128(old, five)), five);
  }
  const __m128i px = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, F::kRed), _mm_slli_epi16(g, 5)), b);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(_mm_and_si128(pass, px), _mm_andnot_si128(pass, old)));
}

// Walks a textured span a block at a time, the texel steps worked out as
// Span does them (TexelFixed with the given bias, one divide a block, the
// step by reciprocal): `block(x, iu, iv, du, dv, n)` draws the n pixels from
// row pixel x on, the first at texel position (iu, iv), each next one
// (du, dv) on.
template <class Block>
[[gnu::always_inline]] inline void TexelBlocks8(const SpanSetup& s, int x0, int x1, const SpanStart& start, float bias,
                                                Block&& block) {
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
        TexelFixed4(_mm_mul_ps(_mm_setr_ps(su0, sv0, su, sv), _mm_setr_ps(w, w, wEnd, wEnd)), size, offset,
                    bias));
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
    block(x, iu, iv, du, dv, n);
    x += n;
    iu = nextU;
    iv = nextV;
  }
}

// TexelBlocks8 and Groups8 together, with Depth8's test and write: for each
// group of eight that shows, `group(d, k, pass, u0, u1, v0, v1)` draws the
// lanes in `pass` of the eight pixels at d, from span pixel k on, their
// texel positions in the four lanes of u0 and v0 and the four of u1 and v1.
template <bool kZTest, bool kZWrite, class Group>
[[gnu::always_inline]] inline void TexelGroups8(const SpanSetup& s, uint16_t* dstRow, float* zRow, int x0, int x1,
                                                const SpanStart& start, float bias, Group&& group) {
  constexpr bool kDepth = kZTest || kZWrite;
  const __m128 z0 = _mm_set1_ps(start.z), dz = _mm_set1_ps(s.dz);
  TexelBlocks8(s, x0, x1, start, bias, [&](int x, int32_t iu, int32_t iv, int32_t du, int32_t dv, int n) {
    const __m128i stepU = Steps4(du), stepU4 = _mm_slli_epi32(_mm_set1_epi32(du), 2);
    const __m128i stepV = Steps4(dv), stepV4 = _mm_slli_epi32(_mm_set1_epi32(dv), 2);
    Groups8<kDepth>(dstRow, zRow, x, x + n, x0, s.width, [&](uint16_t* d, float* zp, int k, __m128i pass) {
      const int g = k - (x - x0);
      // Wrapping: a group moved back to the row's end starts before the
      // block, in lanes that are left out.
      const uint32_t gu = static_cast<uint32_t>(iu) + static_cast<uint32_t>(g) * static_cast<uint32_t>(du);
      const uint32_t gv = static_cast<uint32_t>(iv) + static_cast<uint32_t>(g) * static_cast<uint32_t>(dv);
      if (kDepth) pass = Depth8<kZTest, kZWrite>(zp, z0, dz, k, pass);
      if (_mm_movemask_epi8(pass) == 0) return;
      const __m128i u0 = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(gu)), stepU);
      const __m128i v0 = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(gv)), stepV);
      group(d, k, pass, u0, _mm_add_epi32(u0, stepU4), v0, _mm_add_epi32(v0, stepV4));
    });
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
  const uint16_t* const tex = s.tex;
  const __m128i maskU = _mm_set1_epi32(s.maskU), maskV = _mm_set1_epi32(s.maskV);
  const __m128i pitchShift = _mm_cvtsi32_si128(s.pitchShift);
  const __m128i levR = _mm_set1_epi16(static_cast<short>(s.levelR));
  const __m128i levG = _mm_set1_epi16(static_cast<short>(s.levelG));
  const __m128i levB = _mm_set1_epi16(static_cast<short>(s.levelB));
  const __m128i five = _mm_set1_epi16(31), gMask = _mm_set1_epi16(static_cast<short>(F::kGMask));

  TexelGroups8<kZTest, kZWrite>(
      s, dstRow, zRow, x0, x1, start, 0.0f,
      [&](uint16_t* d, int, __m128i pass, __m128i u0, __m128i u1, __m128i v0, __m128i v1) {
        auto index = [&](__m128i u, __m128i v) {
          return _mm_add_epi32(_mm_sll_epi32(_mm_and_si128(_mm_srai_epi32(v, 8), maskV), pitchShift),
                               _mm_and_si128(_mm_srai_epi32(u, 8), maskU));
        };
        const __m128i t = LoadTexels8(tex, index(u0, v0), index(u1, v1));
        const __m128i r = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(t, F::kRed), five), levR), 8);
        const __m128i gr = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(_mm_srli_epi16(t, 5), gMask), levG), 8);
        const __m128i b = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(t, five), levB), 8);
        StoreChannels8<kBlend, k565>(d, r, gr, b, pass);
      });
}

// How a texture's pixels widen to 8-bit channels, as DecodeTexel does it:
// the top bits repeated below, by shifts instead of tables.
struct TexelLayout8 {
  __m128i redShift, gUp, gDown;  // shift counts
  __m128i gMask;
  explicit TexelLayout8(const Channels& ch)
      : redShift(_mm_cvtsi32_si128(ch.redShift)),
        gUp(_mm_cvtsi32_si128(ch.gMask == 63u ? 2 : 3)),
        gDown(_mm_cvtsi32_si128(ch.gMask == 63u ? 4 : 2)),
        gMask(_mm_set1_epi16(static_cast<short>(ch.gMask))) {}
};

inline __m128i WidenFive(__m128i c) { return _mm_or_si128(_mm_slli_epi16(c, 3), _mm_srli_epi16(c, 2)); }

// One channel of four neighbouring texels weighed as FetchAny weighs them,
// (w00 c00 + w10 c10 + w01 c01 + w11 c11) >> 16, exactly: the sum is taken
// as (256 - wv) A + wv B with A and B the rows' sums (each below 2^16), and
// its top half comes from the products' halves and the carry between them.
inline __m128i Filter8(__m128i c00, __m128i c10, __m128i c01, __m128i c11, __m128i wu, __m128i iwu, __m128i wv,
                       __m128i iwv) {
  const __m128i a = _mm_add_epi16(_mm_mullo_epi16(c00, iwu), _mm_mullo_epi16(c10, wu));
  const __m128i b = _mm_add_epi16(_mm_mullo_epi16(c01, iwu), _mm_mullo_epi16(c11, wu));
  const __m128i loA = _mm_mullo_epi16(a, iwv), loB = _mm_mullo_epi16(b, wv);
  const __m128i hi = _mm_add_epi16(_mm_mulhi_epu16(a, iwv), _mm_mulhi_epu16(b, wv));
  // All ones where the low halves add without a carry, else zero.
  const __m128i noCarry = _mm_cmpeq_epi16(_mm_adds_epu16(loA, loB), _mm_add_epi16(loA, loB));
  return _mm_add_epi16(_mm_add_epi16(hi, noCarry), _mm_set1_epi16(1));
}

// A bilinear-filtered, shaded span (the grounds and the added glows) eight
// pixels at a time: the texel steps of Span<kAnyTex> with its bias, depth
// values as Depth8 gives them, the four texels weighed and modulated by the
// span colour exactly as the one-pixel loop does it, pixel for pixel. Groups
// the depth test hides wholly fetch no texels.
template <bool kZTest, bool kZWrite, int kBlend, bool k565>
[[gnu::always_inline]] inline void SpanBilinear8(const SpanSetup& s, uint16_t* __restrict dstRow,
                                                 float* __restrict zRow, int x0, int x1, const SpanStart& start) {
  using F = Fmt<k565>;
  const uint16_t* const tex = s.tex;
  const __m128i maskU = _mm_set1_epi32(s.maskU), maskV = _mm_set1_epi32(s.maskV);
  const __m128i pitchShift = _mm_cvtsi32_si128(s.pitchShift);
  const TexelLayout8 texLayout(s.texCh);
  const __m128i five = _mm_set1_epi16(31);
  const __m128i one32 = _mm_set1_epi32(1), low8 = _mm_set1_epi32(255), full = _mm_set1_epi16(256);
  const __m128i lanes = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  __m128i colourSteps[3];
  for (int i = 0; i < 3; ++i)
    colourSteps[i] = _mm_mullo_epi16(_mm_set1_epi16(static_cast<short>(start.dc[i])), lanes);

  TexelGroups8<kZTest, kZWrite>(
      s, dstRow, zRow, x0, x1, start, -0.5f,
      [&](uint16_t* d, int k, __m128i pass, __m128i uLo, __m128i uHi, __m128i vLo, __m128i vHi) {
        // Columns and rows of the four texels, wrapped.
        const __m128i tuLo = _mm_srai_epi32(uLo, 8), tuHi = _mm_srai_epi32(uHi, 8);
        const __m128i tvLo = _mm_srai_epi32(vLo, 8), tvHi = _mm_srai_epi32(vHi, 8);
        const __m128i col0Lo = _mm_and_si128(tuLo, maskU), col0Hi = _mm_and_si128(tuHi, maskU);
        const __m128i col1Lo = _mm_and_si128(_mm_add_epi32(tuLo, one32), maskU);
        const __m128i col1Hi = _mm_and_si128(_mm_add_epi32(tuHi, one32), maskU);
        const __m128i row0Lo = _mm_sll_epi32(_mm_and_si128(tvLo, maskV), pitchShift);
        const __m128i row0Hi = _mm_sll_epi32(_mm_and_si128(tvHi, maskV), pitchShift);
        const __m128i row1Lo = _mm_sll_epi32(_mm_and_si128(_mm_add_epi32(tvLo, one32), maskV), pitchShift);
        const __m128i row1Hi = _mm_sll_epi32(_mm_and_si128(_mm_add_epi32(tvHi, one32), maskV), pitchShift);
        const __m128i t00 = LoadTexels8(tex, _mm_add_epi32(row0Lo, col0Lo), _mm_add_epi32(row0Hi, col0Hi));
        const __m128i t10 = LoadTexels8(tex, _mm_add_epi32(row0Lo, col1Lo), _mm_add_epi32(row0Hi, col1Hi));
        const __m128i t01 = LoadTexels8(tex, _mm_add_epi32(row1Lo, col0Lo), _mm_add_epi32(row1Hi, col0Hi));
        const __m128i t11 = LoadTexels8(tex, _mm_add_epi32(row1Lo, col1Lo), _mm_add_epi32(row1Hi, col1Hi));
        // Weights: the fractions of the texel positions, 0..255.
        const __m128i wu = _mm_packs_epi32(_mm_and_si128(uLo, low8), _mm_and_si128(uHi, low8));
        const __m128i wv = _mm_packs_epi32(_mm_and_si128(vLo, low8), _mm_and_si128(vHi, low8));
        const __m128i iwu = _mm_sub_epi16(full, wu), iwv = _mm_sub_epi16(full, wv);
        auto red = [&](__m128i t) { return WidenFive(_mm_and_si128(_mm_srl_epi16(t, texLayout.redShift), five)); };
        auto green = [&](__m128i t) {
          const __m128i g6 = _mm_and_si128(_mm_srli_epi16(t, 5), texLayout.gMask);
          return _mm_or_si128(_mm_sll_epi16(g6, texLayout.gUp), _mm_srl_epi16(g6, texLayout.gDown));
        };
        auto blue = [&](__m128i t) { return WidenFive(_mm_and_si128(t, five)); };
        const __m128i tr = Filter8(red(t00), red(t10), red(t01), red(t11), wu, iwu, wv, iwv);
        const __m128i tg = Filter8(green(t00), green(t10), green(t01), green(t11), wu, iwu, wv, iwv);
        const __m128i tb = Filter8(blue(t00), blue(t10), blue(t01), blue(t11), wu, iwu, wv, iwv);
        // The span colour at each lane, 8.8 in 16 bits as SpanShade8 has it;
        // modulated: texel * (colour + 1) >> 8.
        __m128i c[3];
        for (int i = 0; i < 3; ++i) {
          const __m128i ci = _mm_add_epi16(
              _mm_set1_epi16(static_cast<short>(static_cast<uint32_t>(start.c[i]) +
                                                static_cast<uint32_t>(start.dc[i]) * static_cast<uint32_t>(k))),
              colourSteps[i]);
          c[i] = _mm_add_epi16(_mm_srli_epi16(ci, 8), _mm_set1_epi16(1));
        }
        StoreChannels8<kBlend, k565>(d, _mm_srli_epi16(_mm_mullo_epi16(tr, c[0]), 8 + 3),
                                     _mm_srli_epi16(_mm_mullo_epi16(tg, c[1]), 8 + F::kGDrop),
                                     _mm_srli_epi16(_mm_mullo_epi16(tb, c[2]), 8 + 3), pass);
      });
}

// The family's three loops, for PickWide.
struct Sse2Loops {
  template <bool kZTest, bool kZWrite, int kBlend, bool k565>
  [[gnu::always_inline]] static void Lut(const SpanSetup& s, uint16_t* dstRow, float* zRow, int x0, int x1,
                                         const SpanStart& start) {
    SpanLut8<kZTest, kZWrite, kBlend, k565>(s, dstRow, zRow, x0, x1, start);
  }
  template <bool kZTest, bool kZWrite, int kBlend, bool k565>
  [[gnu::always_inline]] static void Bilinear(const SpanSetup& s, uint16_t* dstRow, float* zRow, int x0, int x1,
                                              const SpanStart& start) {
    SpanBilinear8<kZTest, kZWrite, kBlend, k565>(s, dstRow, zRow, x0, x1, start);
  }
  template <bool kZTest, bool kZWrite, bool k565>
  [[gnu::always_inline]] static void Shade(const SpanSetup& s, uint16_t* dstRow, float* zRow, int x0, int x1,
                                           const SpanStart& start) {
    SpanShade8<kZTest, kZWrite, k565>(s, dstRow, zRow, x0, x1, start);
  }
};

}  // namespace

RowsFn Sse2Rows(bool target565, int tex, bool ztest, bool zwrite, int blend) {
  return PickWide<Sse2Loops>(target565, tex, ztest, zwrite, blend);
}

}  // namespace raster
}  // namespace platform
