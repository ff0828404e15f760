// Source-keyed rows, eight or sixteen pixels a step. The HUD figures and the
// title labels are blitted this way every frame.
//
// Both loops finish a row with one step that overlaps the pixels just done
// instead of a pixel-by-pixel tail. That step blends with the destination as
// it was before the row began, read up front: a read of pixels just stored
// would wait for the stores, and the overlapped pixels come out the same
// either way, since a keyed pixel is never written.
#include "ddraw_keyed_rows.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VDV_KEYED_ROW16 1
#endif

namespace platform {
namespace ddraw {
namespace {

inline bool Keyed(uint16_t v, uint16_t low, uint16_t span) { return static_cast<uint16_t>(v - low) <= span; }

void KeyedPixels(uint16_t* dst, const uint16_t* src, int count, uint16_t low, uint16_t span) {
  for (int x = 0; x < count; ++x)
    if (!Keyed(src[x], low, span)) dst[x] = src[x];
}

// Loads and stores through memcpy, so rows need no alignment.
typedef uint16_t Pixels8 __attribute__((vector_size(16)));

inline Pixels8 Load8(const uint16_t* p) {
  Pixels8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Step8(uint16_t* dst, const uint16_t* src, Pixels8 d, Pixels8 lows, Pixels8 spans) {
  const Pixels8 v = Load8(src);
  const Pixels8 keyed = reinterpret_cast<Pixels8>((v - lows) <= spans);
  const Pixels8 out = ((v ^ d) & keyed) ^ v;  // d where keyed, v elsewhere
  std::memcpy(dst, &out, sizeof out);
}

#ifdef VDV_KEYED_ROW16
__attribute__((target("avx2"))) inline __m256i Load16(const uint16_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline __m256i KeyedMask16(__m256i v, __m256i lows, __m256i spans) {
  return _mm256_cmpeq_epi16(_mm256_subs_epu16(_mm256_sub_epi16(v, lows), spans), _mm256_setzero_si256());
}

__attribute__((target("avx2"))) inline __m128i Load8x(const uint16_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

__attribute__((target("avx2"))) inline __m128i KeyedMask8(__m128i v, __m256i lows, __m256i spans) {
  return _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, _mm256_castsi256_si128(lows)), _mm256_castsi256_si128(spans)),
                         _mm_setzero_si128());
}

// Runs wholly transparent are skipped and runs wholly opaque stored without
// reading the destination: the pictures are mostly one or the other. The row
// ends with at most one step of eight and the overlapping one, so a row
// whose width is a multiple of eight reads nothing up front.
__attribute__((target("avx2"))) void KeyedRowAvx2(uint16_t* dst, const uint16_t* src, int count, uint16_t low,
                                                  uint16_t high) {
  if (count < 16) {
    KeyedRow8(dst, src, count, low, high);
    return;
  }
  const __m256i lows = _mm256_set1_epi16(static_cast<short>(low));
  const __m256i spans = _mm256_set1_epi16(static_cast<short>(high - low));
  const int last = count - 8;
  const bool overlapping = count % 8 != 0;
  const __m128i lastBefore = overlapping ? Load8x(dst + last) : _mm_setzero_si128();
  int x = 0;
  for (; x + 16 <= count; x += 16) {
    const __m256i v = Load16(src + x);
    const __m256i keyed = KeyedMask16(v, lows, spans);
    const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(keyed));
    if (mask == 0xFFFFFFFFu) continue;
    __m256i* out = reinterpret_cast<__m256i*>(dst + x);
    _mm256_storeu_si256(out, mask == 0 ? v : _mm256_blendv_epi8(v, _mm256_loadu_si256(out), keyed));
  }
  if (x + 8 <= count) {
    const __m128i v = Load8x(src + x);
    __m128i* out = reinterpret_cast<__m128i*>(dst + x);
    _mm_storeu_si128(out, _mm_blendv_epi8(v, _mm_loadu_si128(out), KeyedMask8(v, lows, spans)));
  }
  if (overlapping) {
    const __m128i v = Load8x(src + last);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + last),
                     _mm_blendv_epi8(v, lastBefore, KeyedMask8(v, lows, spans)));
  }
}
#endif

}  // namespace

void KeyedRow8(uint16_t* dst, const uint16_t* src, int count, uint16_t low, uint16_t high) {
  const uint16_t span = static_cast<uint16_t>(high - low);
  if (count < 8) {
    KeyedPixels(dst, src, count, low, span);
    return;
  }
  const Pixels8 lows = Pixels8{} + low, spans = Pixels8{} + span;
  const Pixels8 lastBefore = Load8(dst + count - 8);
  int x = 0;
  for (; x + 8 <= count; x += 8) Step8(dst + x, src + x, Load8(dst + x), lows, spans);
  if (x < count) Step8(dst + count - 8, src + count - 8, lastBefore, lows, spans);
}

KeyedRowFunction KeyedRow16() {
#ifdef VDV_KEYED_ROW16
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return KeyedRowAvx2;
#endif
  return nullptr;
}

KeyedRowFunction WidestKeyedRow() {
  static const KeyedRowFunction widest = KeyedRow16() ? KeyedRow16() : KeyedRow8;
  return widest;
}

}  // namespace ddraw
}  // namespace platform
