// Pixel stores for the benchmarks: render targets and textures of the game's
// 16-bit layout.
#pragma once

#include <cstddef>
#include <memory>

#include "pixel_store.h"

namespace bench {

// A packed RGB565 store of w x h pixels, all 0 (black).
inline platform::SharedPixels MakePixels(int w, int h) {
  auto p = std::make_shared<platform::PixelStore>();
  p->width = w;
  p->height = h;
  p->pitchPixels = w;
  p->layout = platform::PixelLayout::RGB565;
  p->pixels.assign(static_cast<size_t>(w) * h, 0);
  return p;
}

}  // namespace bench
