// Span loops sixteen pixels at a time in AVX2, for processors that have it
// (asked at run time; the build itself stays baseline x86-64). They compute
// what the eight-pixel SSE2 loops compute, lane for lane, so every loop
// draws the same pixels.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "raster/raster.h"

// Everything from here to the pop, the shared row walk included, is built
// for AVX2. Only the functions after the pop are called without asking the
// processor first; nothing here runs before main (no static set-up). Clang
// takes the target as an attribute on every function of the stretch, the
// lambdas and templates of the row walk included.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "raster/span_loops.h"

namespace platform {
namespace raster {
namespace {

// Sixteen clear lanes, sixteen set and sixteen clear: any sixteen in a row
// of them are a mask of lanes from or up to a place.
alignas(32) constexpr int16_t kLaneWindow[48] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                                 -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};

// Lanes 0..hi-1 of sixteen 16-bit lanes set (0 <= hi <= 16).
inline __m256i LanesBelow(int hi) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kLaneWindow + 32 - hi));
}
// Lanes lo..hi-1 set (0 <= lo <= hi <= 16).
inline __m256i LanesBetween(int lo, int hi) {
  return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(kLaneWindow + 16 - lo)),
                          LanesBelow(hi));
}

// Two sets of eight 32-bit lanes as sixteen 16-bit lanes, in order: the pack
// works within 128-bit halves, the permute puts the quarters back in line.
inline __m256i NarrowSigned(__m256i lo, __m256i hi) {
  return _mm256_permute4x64_epi64(_mm256_packs_epi32(lo, hi), 0xD8);
}

// A 16-bit lane mask widened to the eight 32-bit lanes of its first or second half.
inline __m256 WidenFirst(__m256i m) { return _mm256_castsi256_ps(_mm256_cvtepi16_epi32(_mm256_castsi256_si128(m))); }
inline __m256 WidenSecond(__m256i m) {
  return _mm256_castsi256_ps(_mm256_cvtepi16_epi32(_mm256_extracti128_si256(m, 1)));
}

// Depth test and write for the sixteen pixels from span pixel k on, as
// Depth8 does them for eight; `pass` comes in as the lanes inside the span
// and goes out as those to be drawn.
template <bool kZTest, bool kZWrite>
[[gnu::always_inline]] inline __m256i Depth16(float* zp, __m256 z0, __m256 dz, int k, __m256i pass) {
  const __m256 kf = _mm256_set1_ps(static_cast<float>(k));
  const __m256 zLo = _mm256_add_ps(z0, _mm256_mul_ps(dz, _mm256_add_ps(kf, _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7))));
  const __m256 zHi =
      _mm256_add_ps(z0, _mm256_mul_ps(dz, _mm256_add_ps(kf, _mm256_setr_ps(8, 9, 10, 11, 12, 13, 14, 15))));
  const __m256 oldLo = _mm256_loadu_ps(zp), oldHi = _mm256_loadu_ps(zp + 8);
  if (kZTest) {
    const __m256i lo = _mm256_castps_si256(_mm256_cmp_ps(zLo, oldLo, _CMP_LE_OS));  // less-or-equal passes
    const __m256i hi = _mm256_castps_si256(_mm256_cmp_ps(zHi, oldHi, _CMP_LE_OS));
    pass = _mm256_and_si256(pass, NarrowSigned(lo, hi));
  }
  if (kZWrite) {
    _mm256_storeu_ps(zp, _mm256_blendv_ps(oldLo, zLo, WidenFirst(pass)));
    _mm256_storeu_ps(zp + 8, _mm256_blendv_ps(oldHi, zHi, WidenSecond(pass)));
  }
  return pass;
}

// Where the sixteen lanes for pixels x..x+n-1 of a row (n <= 16) sit: from
// x on, or, near the row's end, moved back to end with the row, their first
// lanes left out, so that nothing is read or written past it. The pickers
// leave targets narrower than a group to the narrower loops.
struct GroupPlace {
  int start;      // the row pixel of lane 0
  __m256i lanes;  // the lanes that are x..x+n-1
};
inline GroupPlace PlaceGroup(int x, int n, int width) {
  const int back = x + 16 - width;
  if (back <= 0) return {x, LanesBelow(n)};
  return {x - back, LanesBetween(back, back + n)};
}

// Writes the lanes in `pass` of the sixteen pixels at d, keeping the others.
inline void StorePixels(uint16_t* d, __m256i old, __m256i px, __m256i pass) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_blendv_epi8(old, px, pass));
}

// StoreChannels8 for sixteen pixels.
template <int kBlend, bool k565>
[[gnu::always_inline]] inline void StoreChannels16(uint16_t* d, __m256i r, __m256i g, __m256i b, __m256i pass) {
  using F = Fmt<k565>;
  const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
  if (kBlend == kAdd) {
    const __m256i five = _mm256_set1_epi16(31), gMask = _mm256_set1_epi16(static_cast<short>(F::kGMask));
    r = _mm256_min_epi16(_mm256_add_epi16(r, _mm256_and_si256(_mm256_srli_epi16(old, F::kRed), five)), five);
    g = _mm256_min_epi16(_mm256_add_epi16(g, _mm256_and_si256(_mm256_srli_epi16(old, 5), gMask)), gMask);
    b = _mm256_min_epi16(_mm256_add_epi16(b, _mm256_and_si256(old, five)), five);
  }
  StorePixels(d, old, _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r, F::kRed), _mm256_slli_epi16(g, 5)), b),
              pass);
}

// An untextured opaque span sixteen pixels at a time: SpanShade8's lanes.
template <bool kZTest, bool kZWrite, bool k565>
[[gnu::always_inline]] inline void SpanShade16(const SpanSetup& s, uint16_t* __restrict dstRow,
                                               float* __restrict zRow, int x0, int x1, const SpanStart& start) {
  using F = Fmt<k565>;
  constexpr bool kDepth = kZTest || kZWrite;
  const __m256i lanes = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m256 z0 = _mm256_set1_ps(start.z), dz = _mm256_set1_ps(s.dz);
  // The colour lanes of a group; the lanes wrap as 16-bit numbers, so the
  // next group's are these plus sixteen steps, exactly.
  __m256i steps[3], c[3], jump[3];
  for (int i = 0; i < 3; ++i) {
    steps[i] = _mm256_mullo_epi16(_mm256_set1_epi16(static_cast<short>(start.dc[i])), lanes);
    c[i] = _mm256_add_epi16(_mm256_set1_epi16(static_cast<short>(start.c[i])), steps[i]);
    jump[i] = _mm256_set1_epi16(static_cast<short>(static_cast<uint32_t>(start.dc[i]) * 16u));
  }
  for (int x = x0; x < x1; x += 16) {
    const GroupPlace place = PlaceGroup(x, std::min(16, x1 - x), s.width);
    uint16_t* const d = dstRow + place.start;
    const int k = place.start - x0;  // span pixel of lane 0
    __m256i pass = place.lanes;
    if (kDepth) pass = Depth16<kZTest, kZWrite>(zRow + place.start, z0, dz, k, pass);
    if (place.start != x)  // moved back at the row's end: the lanes from their own start
      for (int i = 0; i < 3; ++i)
        c[i] = _mm256_add_epi16(
            _mm256_set1_epi16(static_cast<short>(static_cast<uint32_t>(start.c[i]) +
                                                 static_cast<uint32_t>(start.dc[i]) * static_cast<uint32_t>(k))),
            steps[i]);
    const __m256i r = _mm256_slli_epi16(_mm256_srli_epi16(c[0], 11), F::kRed);
    const __m256i g = _mm256_slli_epi16(_mm256_srli_epi16(c[1], 8 + F::kGDrop), 5);
    const __m256i b = _mm256_srli_epi16(c[2], 11);
    const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
    StorePixels(d, old, _mm256_or_si256(_mm256_or_si256(r, g), b), pass);
    for (int i = 0; i < 3; ++i) c[i] = _mm256_add_epi16(c[i], jump[i]);
  }
}

// A 5-bit channel widened to 8 bits, DecodeTexel's table as shifts.
inline __m256i WidenFive16(__m256i c) { return _mm256_or_si256(_mm256_slli_epi16(c, 3), _mm256_srli_epi16(c, 2)); }

// Sixteen 16-bit lanes divided by 255, rounded down: exact for every value
// below 65536.
inline __m256i DivideBy255(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// An untextured span mixed over the target by its alpha sixteen pixels at a
// time (transparent faces): the one-pixel loop's colour and alpha steps,
// depth values and rounded mix, lane by lane. Alpha steps on in 32-bit lanes
// through hidden pixels as well, as it does there.
template <bool kZTest, bool kZWrite, bool k565>
[[gnu::always_inline]] inline void SpanAlpha16(const SpanSetup& s, uint16_t* __restrict dstRow,
                                               float* __restrict zRow, int x0, int x1, const SpanStart& start) {
  using F = Fmt<k565>;
  constexpr bool kDepth = kZTest || kZWrite;
  const __m256i lanes = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m256i lanes32 = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256 z0 = _mm256_set1_ps(start.z), dz = _mm256_set1_ps(s.dz);
  __m256i steps[3];
  for (int i = 0; i < 3; ++i)
    steps[i] = _mm256_mullo_epi16(_mm256_set1_epi16(static_cast<short>(start.dc[i])), lanes);
  const __m256i alphaSteps = _mm256_mullo_epi32(_mm256_set1_epi32(static_cast<int32_t>(start.da)), lanes32);
  const __m256i alphaEight = _mm256_set1_epi32(static_cast<int32_t>(start.da * 8u));
  const __m256i five = _mm256_set1_epi16(31), gMask = _mm256_set1_epi16(static_cast<short>(F::kGMask));
  const __m256i full = _mm256_set1_epi16(255), half = _mm256_set1_epi16(127);
  for (int x = x0; x < x1; x += 16) {
    const GroupPlace place = PlaceGroup(x, std::min(16, x1 - x), s.width);
    uint16_t* const d = dstRow + place.start;
    const uint32_t k = static_cast<uint32_t>(place.start - x0);  // span pixel of lane 0
    __m256i pass = place.lanes;
    if (kDepth) pass = Depth16<kZTest, kZWrite>(zRow + place.start, z0, dz, static_cast<int>(k), pass);
    if (_mm256_testz_si256(pass, pass)) continue;
    __m256i c[3];
    for (int i = 0; i < 3; ++i)
      c[i] = _mm256_srli_epi16(
          _mm256_add_epi16(
              _mm256_set1_epi16(static_cast<short>(static_cast<uint32_t>(start.c[i]) +
                                                   static_cast<uint32_t>(start.dc[i]) * k)),
              steps[i]),
          8);
    const __m256i aLo = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(start.a + start.da * k)), alphaSteps);
    const __m256i aHi = _mm256_add_epi32(aLo, alphaEight);
    const __m256i ca = _mm256_permute4x64_epi64(
        _mm256_packus_epi32(_mm256_srli_epi32(aLo, 16), _mm256_srli_epi32(aHi, 16)), 0xD8);
    const __m256i ica = _mm256_sub_epi16(full, ca);
    const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
    const __m256i pr = WidenFive16(_mm256_and_si256(_mm256_srli_epi16(old, F::kRed), five));
    const __m256i g = _mm256_and_si256(_mm256_srli_epi16(old, 5), gMask);
    const __m256i pg = k565 ? _mm256_or_si256(_mm256_slli_epi16(g, 2), _mm256_srli_epi16(g, 4)) : WidenFive16(g);
    const __m256i pb = WidenFive16(_mm256_and_si256(old, five));
    auto mix = [&](__m256i src, __m256i dst) {
      return DivideBy255(_mm256_add_epi16(
          _mm256_add_epi16(_mm256_mullo_epi16(src, ca), _mm256_mullo_epi16(dst, ica)), half));
    };
    const __m256i r = _mm256_slli_epi16(_mm256_srli_epi16(mix(c[0], pr), 3), F::kRed);
    const __m256i gg = _mm256_slli_epi16(_mm256_srli_epi16(mix(c[1], pg), F::kGDrop), 5);
    const __m256i b = _mm256_srli_epi16(mix(c[2], pb), 3);
    StorePixels(d, old, _mm256_or_si256(_mm256_or_si256(r, gg), b), pass);
  }
}

// Sixteen texels, one load each: on the processors we measured, faster than
// the gather instruction.
[[gnu::always_inline]] inline __m256i LoadTexels(const uint16_t* tex, __m256i index0, __m256i index1) {
  alignas(32) int32_t at[16];
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), index0);
  _mm256_store_si256(reinterpret_cast<__m256i*>(at + 8), index1);
  __m128i lo = _mm_cvtsi32_si128(tex[at[0]]);
  __m128i hi = _mm_cvtsi32_si128(tex[at[8]]);
  lo = _mm_insert_epi16(lo, tex[at[1]], 1);
  hi = _mm_insert_epi16(hi, tex[at[9]], 1);
  lo = _mm_insert_epi16(lo, tex[at[2]], 2);
  hi = _mm_insert_epi16(hi, tex[at[10]], 2);
  lo = _mm_insert_epi16(lo, tex[at[3]], 3);
  hi = _mm_insert_epi16(hi, tex[at[11]], 3);
  lo = _mm_insert_epi16(lo, tex[at[4]], 4);
  hi = _mm_insert_epi16(hi, tex[at[12]], 4);
  lo = _mm_insert_epi16(lo, tex[at[5]], 5);
  hi = _mm_insert_epi16(hi, tex[at[13]], 5);
  lo = _mm_insert_epi16(lo, tex[at[6]], 6);
  hi = _mm_insert_epi16(hi, tex[at[14]], 6);
  lo = _mm_insert_epi16(lo, tex[at[7]], 7);
  hi = _mm_insert_epi16(hi, tex[at[15]], 7);
  return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// What a one-colour textured group needs besides its texel steps.
struct LutLanes {
  const uint16_t* tex;
  __m256i maskU, maskV;
  __m128i pitchShift;
  __m256i levR, levG, levB;
};

// The sixteen modulated texels from texel position (u, v) on, stepping by
// (du, dv) a lane, blended into the pixels at d where `pass` is set.
template <int kBlend, bool k565>
[[gnu::always_inline]] inline void DrawLutGroup(const LutLanes& l, uint16_t* d, __m256i pass, uint32_t u, int32_t du,
                                                uint32_t v, int32_t dv) {
  using F = Fmt<k565>;
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i stepU = _mm256_mullo_epi32(_mm256_set1_epi32(du), lane);
  const __m256i stepV = _mm256_mullo_epi32(_mm256_set1_epi32(dv), lane);
  const __m256i u0 = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(u)), stepU);
  const __m256i v0 = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(v)), stepV);
  const __m256i u1 = _mm256_add_epi32(u0, _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(du) * 8u)));
  const __m256i v1 = _mm256_add_epi32(v0, _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(dv) * 8u)));
  auto index = [&l](__m256i uu, __m256i vv) {
    return _mm256_add_epi32(_mm256_sll_epi32(_mm256_and_si256(_mm256_srai_epi32(vv, 8), l.maskV), l.pitchShift),
                            _mm256_and_si256(_mm256_srai_epi32(uu, 8), l.maskU));
  };
  const __m256i t = LoadTexels(l.tex, index(u0, v0), index(u1, v1));
  const __m256i five = _mm256_set1_epi16(31), gMask = _mm256_set1_epi16(static_cast<short>(F::kGMask));
  StoreChannels16<kBlend, k565>(
      d, _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(t, F::kRed), five), l.levR), 8),
      _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(t, 5), gMask), l.levG), 8),
      _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(t, five), l.levB), 8), pass);
}

// TexelBlocks16 for spans of a block or two, block by block: the first
// block's ends come from the row walk, so such a span waits on one divide
// at most, and setting up whole sets of eight would cost more. With
// SpanLut8's texel steps (TexelFixed with the given bias); the
// texel position at a block's end is TexelFixed of the coordinates there
// times 1/q there, whichever block asks for it, so a block the depth test
// hides wholly asks for nothing: the next one that shows works out its own
// start, the same value the hidden one would have handed on. For each block
// that shows, `draw(lane0, pass, u, du, v, dv)` draws the lanes in `pass` of
// the sixteen pixels from row pixel lane0 on, lane 0 at texel position
// (u, v), each next lane (du, dv) on.
template <bool kZTest, bool kZWrite, class Draw>
[[gnu::always_inline]] inline void ShortTexelBlocks16(const SpanSetup& s, float* __restrict zRow, int x0, int x1,
                                                      const SpanStart& start, float bias, Draw&& draw) {
  static_assert(kBlock == 16, "one group per block");
  constexpr bool kDepth = kZTest || kZWrite;
  const __m256 z0 = _mm256_set1_ps(start.z), dz = _mm256_set1_ps(s.dz);
  const __m128 size = _mm_setr_ps(static_cast<float>(s.texW), static_cast<float>(s.texH), static_cast<float>(s.texW),
                                  static_cast<float>(s.texH));
  const __m128 offset = _mm_setr_ps(static_cast<float>(s.offU), static_cast<float>(s.offV), static_cast<float>(s.offU),
                                    static_cast<float>(s.offV));
  float q = start.q, su = start.s, sv = start.t;
  int32_t iu = 0, iv = 0;
  bool startKnown = false;
  for (int x = x0; x < x1;) {
    const int n = std::min(kBlock, x1 - x);
    const float fn = static_cast<float>(n);
    const float q0 = q, su0 = su, sv0 = sv;
    su += s.ds * fn;
    sv += s.dt * fn;
    q += s.dq * fn;
    const GroupPlace place = PlaceGroup(x, n, s.width);
    __m256i pass = place.lanes;
    if (kDepth) pass = Depth16<kZTest, kZWrite>(zRow + place.start, z0, dz, place.start - x0, pass);
    if (_mm256_testz_si256(pass, pass)) {
      startKnown = false;
      x += n;
      continue;
    }
    // 1/q at the block's start and end; the row walk has both for the first.
    __m128 w = _mm_set1_ps(1.0f);
    if (s.perspective) {
      if (x == x0)
        w = _mm_setr_ps(start.w, start.w, start.wEnd, start.wEnd);
      else
        w = _mm_div_ps(w, _mm_max_ps(_mm_setr_ps(q0, q0, q, q), _mm_set1_ps(1e-12f)));
    }
    alignas(16) int32_t uv[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(uv),
                    TexelFixed4(_mm_mul_ps(_mm_setr_ps(su0, sv0, su, sv), w), size, offset, bias));
    if (!startKnown) {
      iu = uv[0];
      iv = uv[1];
    }
    const int32_t nextU = uv[2], nextV = uv[3];
    const int32_t du = static_cast<int32_t>((static_cast<int64_t>(nextU - iu) * kReciprocal[n]) >> 16);
    const int32_t dv = static_cast<int32_t>((static_cast<int64_t>(nextV - iv) * kReciprocal[n]) >> 16);
    // Lane 0 may sit before the block (moved back): wrapping, in lanes left out.
    const uint32_t g = static_cast<uint32_t>(place.start - x);
    draw(place.start, pass, static_cast<uint32_t>(iu) + g * static_cast<uint32_t>(du), du,
         static_cast<uint32_t>(iv) + g * static_cast<uint32_t>(dv), dv);
    x += n;
    iu = nextU;
    iv = nextV;
    startKnown = true;
  }
}

// TexelFixed of eight texture coordinates, each first times its own 1/q:
// TexelFixed4's arithmetic, lane by lane.
inline __m256i TexelFixed8(__m256 coord, __m256 w, float size, float offset, float bias) {
  __m256 f = _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(coord, w), _mm256_set1_ps(size)), _mm256_set1_ps(bias));
  f = _mm256_max_ps(f, _mm256_set1_ps(-1048575.0f));  // NaN lands on the low end, as in ClampTexel
  f = _mm256_min_ps(f, _mm256_set1_ps(1048575.0f));
  return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_add_ps(f, _mm256_set1_ps(offset)), _mm256_set1_ps(256.0f)));
}

// Walks a textured span a block of kBlock pixels at a time, one group a
// block, with SpanLut8's texel steps (TexelFixed with the given bias). The
// texel position at each block end is TexelFixed of the coordinates there
// (stepped on block by block, as SpanLut8 steps them) times 1/q there. Those
// of up to kChunk blocks are worked out first, eight at a time, so that no
// block waits on a divide; a block the depth test hides wholly only skips
// its group. For each block that shows, `draw(lane0, pass, u, du, v, dv)`
// draws the lanes in `pass` of the sixteen pixels from row pixel lane0 on,
// lane 0 at texel position (u, v), each next lane (du, dv) on.
template <bool kZTest, bool kZWrite, class Draw>
[[gnu::always_inline]] inline void TexelBlocks16(const SpanSetup& s, float* __restrict zRow, int x0, int x1,
                                                 const SpanStart& start, float bias, Draw&& draw) {
  static_assert(kBlock == 16, "one group per block");
  if (x1 - x0 <= 2 * kBlock) {
    ShortTexelBlocks16<kZTest, kZWrite>(s, zRow, x0, x1, start, bias, draw);
    return;
  }
  constexpr bool kDepth = kZTest || kZWrite;
  constexpr int kChunk = 32;
  const __m256 z0 = _mm256_set1_ps(start.z), dz = _mm256_set1_ps(s.dz);
  const float texW = static_cast<float>(s.texW), texH = static_cast<float>(s.texH);
  const float offU = static_cast<float>(s.offU), offV = static_cast<float>(s.offV);
  float q = start.q, su = start.s, sv = start.t;
  // Block ends 0..blocks of a chunk (0: its start), padded to whole sets of eight.
  alignas(32) float qs[kChunk + 8], ss[kChunk + 8], ts[kChunk + 8];
  alignas(32) int32_t us[kChunk + 8], vs[kChunk + 8];
  for (int cx = x0; cx < x1; cx += kChunk * kBlock) {
    const int blocks = (std::min(x1 - cx, kChunk * kBlock) + kBlock - 1) / kBlock;
    const int padded = (blocks / 8 + 1) * 8;
    qs[0] = q;
    ss[0] = su;
    ts[0] = sv;
    for (int b = 0; b < blocks; ++b) {
      const float fn = static_cast<float>(std::min(kBlock, x1 - (cx + b * kBlock)));
      su += s.ds * fn;
      sv += s.dt * fn;
      q += s.dq * fn;
      qs[b + 1] = q;
      ss[b + 1] = su;
      ts[b + 1] = sv;
    }
    for (int b = blocks + 1; b < padded; ++b) {
      qs[b] = q;
      ss[b] = su;
      ts[b] = sv;
    }
    for (int b = 0; b < padded; b += 8) {
      __m256 w = _mm256_set1_ps(1.0f);
      if (s.perspective) w = _mm256_div_ps(w, _mm256_max_ps(_mm256_load_ps(qs + b), _mm256_set1_ps(1e-12f)));
      _mm256_store_si256(reinterpret_cast<__m256i*>(us + b), TexelFixed8(_mm256_load_ps(ss + b), w, texW, offU, bias));
      _mm256_store_si256(reinterpret_cast<__m256i*>(vs + b), TexelFixed8(_mm256_load_ps(ts + b), w, texH, offV, bias));
    }
    for (int b = 0; b < blocks; ++b) {
      const int x = cx + b * kBlock;
      const int n = std::min(kBlock, x1 - x);
      const GroupPlace place = PlaceGroup(x, n, s.width);
      __m256i pass = place.lanes;
      if (kDepth) pass = Depth16<kZTest, kZWrite>(zRow + place.start, z0, dz, place.start - x0, pass);
      if (_mm256_testz_si256(pass, pass)) continue;
      const int32_t iu = us[b], iv = vs[b];
      const int32_t du = static_cast<int32_t>((static_cast<int64_t>(us[b + 1] - iu) * kReciprocal[n]) >> 16);
      const int32_t dv = static_cast<int32_t>((static_cast<int64_t>(vs[b + 1] - iv) * kReciprocal[n]) >> 16);
      // Lane 0 may sit before the block (moved back): wrapping, in lanes left out.
      const uint32_t g = static_cast<uint32_t>(place.start - x);
      draw(place.start, pass, static_cast<uint32_t>(iu) + g * static_cast<uint32_t>(du), du,
           static_cast<uint32_t>(iv) + g * static_cast<uint32_t>(dv), dv);
    }
  }
}

// The one-colour textured span sixteen pixels at a time: SpanLut8's texel
// steps, depth values and channel arithmetic. A block of kBlock pixels is one
// group, so every block costs one texel step and one pass through the lanes.
template <bool kZTest, bool kZWrite, int kBlend, bool k565>
[[gnu::always_inline]] inline void SpanLut16(const SpanSetup& s, uint16_t* __restrict dstRow, float* __restrict zRow,
                                             int x0, int x1, const SpanStart& start) {
  const LutLanes lanes{s.tex,
                       _mm256_set1_epi32(s.maskU),
                       _mm256_set1_epi32(s.maskV),
                       _mm_cvtsi32_si128(s.pitchShift),
                       _mm256_set1_epi16(static_cast<short>(s.levelR)),
                       _mm256_set1_epi16(static_cast<short>(s.levelG)),
                       _mm256_set1_epi16(static_cast<short>(s.levelB))};
  TexelBlocks16<kZTest, kZWrite>(s, zRow, x0, x1, start, 0.0f,
                                 [&](int lane0, __m256i pass, uint32_t u, int32_t du, uint32_t v, int32_t dv) {
                                   DrawLutGroup<kBlend, k565>(lanes, dstRow + lane0, pass, u, du, v, dv);
                                 });
}

// Sixteen texels and their right-hand neighbours, one 32-bit load a pair,
// split into the two sets of sixteen lanes. Every index must have its
// neighbour in the same row.
[[gnu::always_inline]] inline void LoadTexelPairs(const uint16_t* tex, __m256i index0, __m256i index1, __m256i& left,
                                                  __m256i& right) {
  alignas(32) int32_t at[16];
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), index0);
  _mm256_store_si256(reinterpret_cast<__m256i*>(at + 8), index1);
  alignas(32) uint32_t pair[16];
  for (int i = 0; i < 16; ++i) std::memcpy(&pair[i], tex + at[i], sizeof(uint32_t));
  const __m256i p0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(pair));
  const __m256i p1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(pair + 8));
  // Sign-extended halves pack back to the same 16 bits.
  left = NarrowSigned(_mm256_srai_epi32(_mm256_slli_epi32(p0, 16), 16),
                      _mm256_srai_epi32(_mm256_slli_epi32(p1, 16), 16));
  right = NarrowSigned(_mm256_srai_epi32(p0, 16), _mm256_srai_epi32(p1, 16));
}

// What a bilinear group needs besides its texel steps and colours: the
// texture, its wrap and row shift, and how its pixels widen to 8-bit
// channels (DecodeTexel's tables as shifts).
struct BilinearLanes {
  const uint16_t* tex;
  __m256i maskU, maskV;
  __m128i pitchShift;
  __m128i redShift, gUp, gDown;
  __m256i gMask;
};


// Filter8's exact weighing of four texels' channel, sixteen lanes at once.
inline __m256i Filter16(__m256i c00, __m256i c10, __m256i c01, __m256i c11, __m256i wu, __m256i iwu, __m256i wv,
                        __m256i iwv) {
  const __m256i a = _mm256_add_epi16(_mm256_mullo_epi16(c00, iwu), _mm256_mullo_epi16(c10, wu));
  const __m256i b = _mm256_add_epi16(_mm256_mullo_epi16(c01, iwu), _mm256_mullo_epi16(c11, wu));
  const __m256i loA = _mm256_mullo_epi16(a, iwv), loB = _mm256_mullo_epi16(b, wv);
  const __m256i hi = _mm256_add_epi16(_mm256_mulhi_epu16(a, iwv), _mm256_mulhi_epu16(b, wv));
  const __m256i noCarry = _mm256_cmpeq_epi16(_mm256_adds_epu16(loA, loB), _mm256_add_epi16(loA, loB));
  return _mm256_add_epi16(_mm256_add_epi16(hi, noCarry), _mm256_set1_epi16(1));
}

// The sixteen filtered, modulated texels from texel position (u, v) on,
// stepping by (du, dv) a lane, under the colours `c` (8-bit channel + 1 in
// each lane), blended into the pixels at d where `pass` is set.
template <int kBlend, bool k565>
[[gnu::always_inline]] inline void DrawBilinearGroup(const BilinearLanes& l, uint16_t* d, __m256i pass, uint32_t u,
                                                     int32_t du, uint32_t v, int32_t dv, const __m256i (&c)[3]) {
  using F = Fmt<k565>;
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i one = _mm256_set1_epi32(1), low8 = _mm256_set1_epi32(255);
  const __m256i uLo = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(u)),
                                       _mm256_mullo_epi32(_mm256_set1_epi32(du), lane));
  const __m256i vLo = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(v)),
                                       _mm256_mullo_epi32(_mm256_set1_epi32(dv), lane));
  const __m256i uHi = _mm256_add_epi32(uLo, _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(du) * 8u)));
  const __m256i vHi = _mm256_add_epi32(vLo, _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(dv) * 8u)));
  const __m256i tuLo = _mm256_srai_epi32(uLo, 8), tuHi = _mm256_srai_epi32(uHi, 8);
  const __m256i tvLo = _mm256_srai_epi32(vLo, 8), tvHi = _mm256_srai_epi32(vHi, 8);
  const __m256i col0Lo = _mm256_and_si256(tuLo, l.maskU), col0Hi = _mm256_and_si256(tuHi, l.maskU);
  const __m256i col1Lo = _mm256_and_si256(_mm256_add_epi32(tuLo, one), l.maskU);
  const __m256i col1Hi = _mm256_and_si256(_mm256_add_epi32(tuHi, one), l.maskU);
  const __m256i row0Lo = _mm256_sll_epi32(_mm256_and_si256(tvLo, l.maskV), l.pitchShift);
  const __m256i row0Hi = _mm256_sll_epi32(_mm256_and_si256(tvHi, l.maskV), l.pitchShift);
  const __m256i row1Lo = _mm256_sll_epi32(_mm256_and_si256(_mm256_add_epi32(tvLo, one), l.maskV), l.pitchShift);
  const __m256i row1Hi = _mm256_sll_epi32(_mm256_and_si256(_mm256_add_epi32(tvHi, one), l.maskV), l.pitchShift);
  __m256i t00, t10, t01, t11;
  const __m256i wraps = _mm256_or_si256(_mm256_cmpeq_epi32(col0Lo, l.maskU), _mm256_cmpeq_epi32(col0Hi, l.maskU));
  if (_mm256_testz_si256(wraps, wraps)) {
    // No lane's right texel wraps round to the row's start: each pair of
    // neighbours is one load.
    LoadTexelPairs(l.tex, _mm256_add_epi32(row0Lo, col0Lo), _mm256_add_epi32(row0Hi, col0Hi), t00, t10);
    LoadTexelPairs(l.tex, _mm256_add_epi32(row1Lo, col0Lo), _mm256_add_epi32(row1Hi, col0Hi), t01, t11);
  } else {
    t00 = LoadTexels(l.tex, _mm256_add_epi32(row0Lo, col0Lo), _mm256_add_epi32(row0Hi, col0Hi));
    t10 = LoadTexels(l.tex, _mm256_add_epi32(row0Lo, col1Lo), _mm256_add_epi32(row0Hi, col1Hi));
    t01 = LoadTexels(l.tex, _mm256_add_epi32(row1Lo, col0Lo), _mm256_add_epi32(row1Hi, col0Hi));
    t11 = LoadTexels(l.tex, _mm256_add_epi32(row1Lo, col1Lo), _mm256_add_epi32(row1Hi, col1Hi));
  }
  const __m256i wu = NarrowSigned(_mm256_and_si256(uLo, low8), _mm256_and_si256(uHi, low8));
  const __m256i wv = NarrowSigned(_mm256_and_si256(vLo, low8), _mm256_and_si256(vHi, low8));
  const __m256i full = _mm256_set1_epi16(256);
  const __m256i iwu = _mm256_sub_epi16(full, wu), iwv = _mm256_sub_epi16(full, wv);
  const __m256i five = _mm256_set1_epi16(31);
  auto red = [&](__m256i t) { return WidenFive16(_mm256_and_si256(_mm256_srl_epi16(t, l.redShift), five)); };
  auto green = [&](__m256i t) {
    const __m256i g = _mm256_and_si256(_mm256_srli_epi16(t, 5), l.gMask);
    return _mm256_or_si256(_mm256_sll_epi16(g, l.gUp), _mm256_srl_epi16(g, l.gDown));
  };
  auto blue = [&](__m256i t) { return WidenFive16(_mm256_and_si256(t, five)); };
  const __m256i tr = Filter16(red(t00), red(t10), red(t01), red(t11), wu, iwu, wv, iwv);
  const __m256i tg = Filter16(green(t00), green(t10), green(t01), green(t11), wu, iwu, wv, iwv);
  const __m256i tb = Filter16(blue(t00), blue(t10), blue(t01), blue(t11), wu, iwu, wv, iwv);
  StoreChannels16<kBlend, k565>(d, _mm256_srli_epi16(_mm256_mullo_epi16(tr, c[0]), 8 + 3),
                                _mm256_srli_epi16(_mm256_mullo_epi16(tg, c[1]), 8 + F::kGDrop),
                                _mm256_srli_epi16(_mm256_mullo_epi16(tb, c[2]), 8 + 3), pass);
}

// The bilinear-filtered shaded span sixteen pixels at a time: SpanBilinear8's
// texel steps, depth values and channel arithmetic, one group a block.
template <bool kZTest, bool kZWrite, int kBlend, bool k565>
[[gnu::always_inline]] inline void SpanBilinear16(const SpanSetup& s, uint16_t* __restrict dstRow,
                                                  float* __restrict zRow, int x0, int x1, const SpanStart& start) {
  const bool six = s.texCh.gMask == 63u;
  const BilinearLanes lanes{s.tex,
                            _mm256_set1_epi32(s.maskU),
                            _mm256_set1_epi32(s.maskV),
                            _mm_cvtsi32_si128(s.pitchShift),
                            _mm_cvtsi32_si128(s.texCh.redShift),
                            _mm_cvtsi32_si128(six ? 2 : 3),
                            _mm_cvtsi32_si128(six ? 4 : 2),
                            _mm256_set1_epi16(static_cast<short>(s.texCh.gMask))};
  const __m256i colourLane = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m256i colourSteps[3];
  for (int i = 0; i < 3; ++i)
    colourSteps[i] = _mm256_mullo_epi16(_mm256_set1_epi16(static_cast<short>(start.dc[i])), colourLane);
  TexelBlocks16<kZTest, kZWrite>(
      s, zRow, x0, x1, start, -0.5f, [&](int lane0, __m256i pass, uint32_t u, int32_t du, uint32_t v, int32_t dv) {
        const uint32_t k = static_cast<uint32_t>(lane0 - x0);  // span pixel of lane 0
        __m256i c[3];
        for (int i = 0; i < 3; ++i) {
          const __m256i ci = _mm256_add_epi16(
              _mm256_set1_epi16(static_cast<short>(static_cast<uint32_t>(start.c[i]) +
                                                   static_cast<uint32_t>(start.dc[i]) * k)),
              colourSteps[i]);
          c[i] = _mm256_add_epi16(_mm256_srli_epi16(ci, 8), _mm256_set1_epi16(1));
        }
        DrawBilinearGroup<kBlend, k565>(lanes, dstRow + lane0, pass, u, du, v, dv, c);
      });
}

// The family's three loops, for PickWide.
struct Avx2Loops {
  template <bool kZTest, bool kZWrite, int kBlend, bool k565>
  [[gnu::always_inline]] static void Lut(const SpanSetup& s, uint16_t* dstRow, float* zRow, int x0, int x1,
                                         const SpanStart& start) {
    SpanLut16<kZTest, kZWrite, kBlend, k565>(s, dstRow, zRow, x0, x1, start);
  }
  template <bool kZTest, bool kZWrite, bool k565>
  [[gnu::always_inline]] static void Shade(const SpanSetup& s, uint16_t* dstRow, float* zRow, int x0, int x1,
                                           const SpanStart& start) {
    SpanShade16<kZTest, kZWrite, k565>(s, dstRow, zRow, x0, x1, start);
  }
  template <bool kZTest, bool kZWrite, int kBlend, bool k565>
  [[gnu::always_inline]] static void Bilinear(const SpanSetup& s, uint16_t* dstRow, float* zRow, int x0, int x1,
                                              const SpanStart& start) {
    SpanBilinear16<kZTest, kZWrite, kBlend, k565>(s, dstRow, zRow, x0, x1, start);
  }
};

// The alpha mix of untextured faces, a loop this family alone has.
template <bool k565>
RowsFn PickAlpha16(bool ztest, bool zwrite) {
  if (ztest) return zwrite ? &Rows<&SpanAlpha16<true, true, k565>> : &Rows<&SpanAlpha16<true, false, k565>>;
  return zwrite ? &Rows<&SpanAlpha16<false, true, k565>> : &Rows<&SpanAlpha16<false, false, k565>>;
}

// Built for AVX2 with the loops it names; asked only once the processor is known to have it.
RowsFn PickAvx2(bool target565, int tex, bool ztest, bool zwrite, int blend) {
  if (tex == kNoTex && blend == kAlpha) return target565 ? PickAlpha16<true>(ztest, zwrite) : PickAlpha16<false>(ztest, zwrite);
  return PickWide<Avx2Loops>(target565, tex, ztest, zwrite, blend);
}

}  // namespace
}  // namespace raster
}  // namespace platform

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace platform {
namespace raster {

bool Avx2Available() {
  static const bool available = [] {
    __builtin_cpu_init();  // may be asked before the runtime's own start-up has run
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return available;
}

SpanLoops WidestSpanLoops() { return Avx2Available() ? SpanLoops::Avx2 : SpanLoops::Sse2; }

RowsFn Avx2Rows(bool target565, int tex, bool ztest, bool zwrite, int blend, int targetWidth) {
  return Avx2Available() && targetWidth >= 16 ? PickAvx2(target565, tex, ztest, zwrite, blend) : nullptr;
}

}  // namespace raster
}  // namespace platform
