// Presenting: what is drawn onto the primary surface goes to the backend, and
// the test hooks can capture it as a BMP file.
#include <memory>

#include "bmp_file.h"
#include "ddraw_impl.h"
#include "platform/test_hooks_ddraw.h"

namespace platform {
namespace ddraw {
namespace {

std::weak_ptr<PixelStore>& Captured() {
  static std::weak_ptr<PixelStore> primary;
  return primary;
}

// Widens a channel of `bits` bits to 8 by repeating its top bits, so full
// intensity stays 255 and black stays 0.
inline uint8_t Widen(unsigned value, int bits) {
  return static_cast<uint8_t>((value << (8 - bits)) | (value >> (2 * bits - 8)));
}

}  // namespace

void SetCapturedPrimary(const SharedPixels& pixels) { Captured() = pixels; }
SharedPixels CapturedPrimary() { return Captured().lock(); }

void PresentPrimary(const PixelStore& primary) {
  CurrentBackend().Present(primary.pixels.data(), primary.width, primary.height, primary.pitchPixels,
                           primary.layout);
}

}  // namespace ddraw

namespace hooks {

bool CapturePrimaryBmp(const std::string& path) {
  SharedPixels primary = ddraw::CapturedPrimary();
  if (!primary) return false;
  bmp::Image image;
  image.width = primary->width;
  image.height = primary->height;
  image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  const bool is555 = primary->layout == PixelLayout::RGB555;
  size_t at = 0;
  for (int y = 0; y < image.height; ++y) {
    const uint16_t* row = primary->Row(y);
    for (int x = 0; x < image.width; ++x) {
      const unsigned p = row[x];
      if (is555) {
        image.rgb[at++] = ddraw::Widen((p >> 10) & 31, 5);
        image.rgb[at++] = ddraw::Widen((p >> 5) & 31, 5);
      } else {
        image.rgb[at++] = ddraw::Widen((p >> 11) & 31, 5);
        image.rgb[at++] = ddraw::Widen((p >> 5) & 63, 6);
      }
      image.rgb[at++] = ddraw::Widen(p & 31, 5);
    }
  }
  return bmp::WriteFile(path, image);
}

}  // namespace hooks
}  // namespace platform
