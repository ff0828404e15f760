// Triangles in clip space: cut against the planes that bound what may be
// divided and drawn, then divided and mapped onto the viewport. Cutting before
// the divide means nothing at or behind the eye is ever projected.
#include <algorithm>
#include <cstring>
#include <utility>

#include "raster/raster.h"
#include "raster/span_loops.h"

namespace platform {
namespace raster {

namespace {

// Triangles may reach this many viewport half-sizes beyond the viewport's
// centre before they are cut; keeps pixel coordinates small and exact.
constexpr float kGuardBand = 8.0f;
constexpr float kMinW = 1e-5f;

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

}  // namespace

void Rasterizer::DrawClipTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
  const Vertex tri[3] = {a, b, c};
  ClipAndDraw(tri, 3);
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
    const float at[kAttrCount] = {std::min(std::max(v.z * q, 0.0f), 1.0f), q, v.u * tq, v.v * tq,
                                  v.r * 255.0f, v.g * 255.0f, v.b * 255.0f, v.a * 255.0f};
    std::memcpy(sv[i].attr, at, sizeof at);
  }
  for (int i = 1; i + 1 < n; ++i) Fill(sv[0], sv[i], sv[i + 1]);
}

}  // namespace raster
}  // namespace platform
