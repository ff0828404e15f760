// The two 16-bit layouts a target or texture may have: where their channels
// sit, and 8-bit components packed into a pixel and widened back.
#include <algorithm>

#include "raster/raster.h"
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

Channels ChannelsOf(PixelLayout layout) {
  if (layout == PixelLayout::RGB555) return {10, 31u, 3, kExpand.five};
  return {11, 63u, 2, kExpand.six};
}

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

}  // namespace raster
}  // namespace platform
