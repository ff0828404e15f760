// The pixels of one 16-bit surface. Surfaces, the textures made from them and
// the 3D device drawing into them share one store, so a texture keeps its
// pixels alive after its surface is released.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "backend/backend.h"

namespace platform {

struct PixelStore {
  int width = 0;
  int height = 0;
  int pitchPixels = 0;  // row length in pixels; packed (== width) for system-memory and texture surfaces
  PixelLayout layout = PixelLayout::RGB565;
  std::vector<uint16_t> pixels;  // pitchPixels * height

  uint16_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * pitchPixels; }
  const uint16_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * pitchPixels; }
};

using SharedPixels = std::shared_ptr<PixelStore>;

}  // namespace platform
