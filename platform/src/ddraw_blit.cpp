// Blits: straight copies, nearest-sample stretches, source colour keys and
// colour fills. Everything finishes before Blt returns (WAIT and ASYNC alike).
#include <cstring>
#include <vector>

#include "ddraw_impl.h"
#include "ddraw_keyed_rows.h"
#include "fault_injection.h"

namespace platform {
namespace ddraw {
namespace {

// Inside the surface and not empty; inverted rectangles are empty.
bool RectValid(const RECT& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right &&
         r.top < r.bottom;
}

bool RectsOverlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct View {
  const uint16_t* pixels;
  int pitch;  // in pixels
  const uint16_t* Row(int y) const { return pixels + static_cast<ptrdiff_t>(y) * pitch; }
};

struct KeyRange {
  bool on;
  uint16_t low;
  uint16_t high;
};

// Eight pixels at a time; loads and stores through memcpy, so rows need no
// alignment.
typedef uint16_t Pixels8 __attribute__((vector_size(16)));

inline Pixels8 Load8(const uint16_t* p) {
  Pixels8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store8(uint16_t* p, Pixels8 v) { std::memcpy(p, &v, sizeof v); }

// Each source pixel written twice: the 320x240 screens doubled onto 640x480.
inline void DoubledRow(uint16_t* dst, const uint16_t* src, int sourceCount) {
  int x = 0;
  for (; x + 8 <= sourceCount; x += 8) {
    const Pixels8 v = Load8(src + x);
    Store8(dst + 2 * x, __builtin_shufflevector(v, v, 0, 0, 1, 1, 2, 2, 3, 3));
    Store8(dst + 2 * x + 8, __builtin_shufflevector(v, v, 4, 4, 5, 5, 6, 6, 7, 7));
  }
  for (; x < sourceCount; ++x) dst[2 * x] = dst[2 * x + 1] = src[x];
}

void CopySameSize(PixelStore& dst, const RECT& d, View src, const RECT& s, const KeyRange& key) {
  const int w = d.right - d.left;
  const KeyedRowFunction keyedRow = key.on ? WidestKeyedRow() : nullptr;
  for (int y = 0; y < d.bottom - d.top; ++y) {
    uint16_t* out = dst.Row(d.top + y) + d.left;
    const uint16_t* in = src.Row(s.top + y) + s.left;
    if (key.on)
      keyedRow(out, in, w, key.low, key.high);
    else
      std::memcpy(out, in, static_cast<size_t>(w) * 2);
  }
}

// Nearest sample at the centre of each destination pixel: exact doubling for
// 2x, every other pixel for 1/2, and an even spread for other ratios.
inline int SampleOf(int i, int sourceLength, int destLength) {
  return static_cast<int>((2 * static_cast<int64_t>(i) + 1) * sourceLength / (2 * static_cast<int64_t>(destLength)));
}

void Stretch(PixelStore& dst, const RECT& d, View src, const RECT& s, const KeyRange& key) {
  const int dw = d.right - d.left, dh = d.bottom - d.top;
  const int sw = s.right - s.left, sh = s.bottom - s.top;
  const bool doubleWidth = sw * 2 == dw;
  std::vector<int> columns;
  if (!doubleWidth) {
    columns.resize(static_cast<size_t>(dw));
    for (int x = 0; x < dw; ++x) columns[static_cast<size_t>(x)] = s.left + SampleOf(x, sw, dw);
  }
  std::vector<uint16_t> scratch(key.on ? static_cast<size_t>(dw) : 0);
  const KeyedRowFunction keyedRow = key.on ? WidestKeyedRow() : nullptr;
  int previousSource = -1;
  for (int y = 0; y < dh; ++y) {
    const int sy = s.top + SampleOf(y, sh, dh);
    uint16_t* out = dst.Row(d.top + y) + d.left;
    // A repeated source row without a key is the row just written.
    if (!key.on && sy == previousSource) {
      std::memcpy(out, out - dst.pitchPixels, static_cast<size_t>(dw) * 2);
      continue;
    }
    previousSource = sy;
    const uint16_t* in = src.Row(sy);
    uint16_t* row = key.on ? scratch.data() : out;
    if (doubleWidth) {
      DoubledRow(row, in + s.left, sw);
    } else {
      for (int x = 0; x < dw; ++x) row[x] = in[columns[static_cast<size_t>(x)]];
    }
    if (key.on) keyedRow(out, row, dw, key.low, key.high);
  }
}

}  // namespace

HRESULT Surface::Blt(LPRECT destRect, LPDIRECTDRAWSURFACE source, LPRECT sourceRect, DWORD flags,
                     LPDDBLTFX fx) {
  if (fault::ShouldFail("Blt")) return DDERR_GENERIC;
  if (!pixels_) return DDERR_UNSUPPORTED;
  if (busy()) return DDERR_SURFACEBUSY;
  const RECT d = destRect ? *destRect : RECT{0, 0, width(), height()};
  if (!RectValid(d, width(), height())) return DDERR_INVALIDRECT;

  if (flags & DDBLT_COLORFILL) {
    if (!fx) return DDERR_INVALIDPARAMS;
    const uint16_t colour = static_cast<uint16_t>(fx->dwFillColor);
    for (int y = d.top; y < d.bottom; ++y) {
      uint16_t* row = pixels_->Row(y);
      for (int x = d.left; x < d.right; ++x) row[x] = colour;
    }
    DrawnOn();
    return DD_OK;
  }

  Surface* src = AsSurface(source);
  if (!src || !src->pixels()) return DDERR_INVALIDPARAMS;
  if (src != this && src->busy()) return DDERR_SURFACEBUSY;
  const RECT s = sourceRect ? *sourceRect : RECT{0, 0, src->width(), src->height()};
  if (!RectValid(s, src->width(), src->height())) return DDERR_INVALIDRECT;
  KeyRange key{false, 0, 0};
  if (flags & DDBLT_KEYSRC) {
    if (!src->hasSourceKey()) return DDERR_NOCOLORKEY;
    key = {true, static_cast<uint16_t>(src->sourceKey().dwColorSpaceLowValue),
           static_cast<uint16_t>(src->sourceKey().dwColorSpaceHighValue)};
    if (key.low > key.high) key.on = false;  // an empty range keys nothing out
  }

  const PixelStore& from = *src->pixels();
  View view{from.pixels.data(), from.pitchPixels};
  RECT sr = s;
  // A blit within one surface reads a copy of its source, so overlapping
  // rectangles never read pixels already written.
  std::vector<uint16_t> copy;
  if (src == this && RectsOverlap(d, s)) {
    const int w = s.right - s.left, h = s.bottom - s.top;
    copy.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      std::memcpy(&copy[static_cast<size_t>(y) * w], from.Row(s.top + y) + s.left, static_cast<size_t>(w) * 2);
    view = View{copy.data(), w};
    sr = RECT{0, 0, w, h};
  }

  if (d.right - d.left == sr.right - sr.left && d.bottom - d.top == sr.bottom - sr.top)
    CopySameSize(*pixels_, d, view, sr, key);
  else
    Stretch(*pixels_, d, view, sr, key);
  DrawnOn();
  return DD_OK;
}

}  // namespace ddraw
}  // namespace platform
