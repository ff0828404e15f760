// The 320x240 canvas and picture records of the 2D screens, set up for the
// canvas effects and line fades on either display layout.
#pragma once

#include <functional>

#include "media/canvas_effects.h"
#include "media/line_fades.h"
#include "media_test_support.h"
#include "shared/pictures.h"
#include "shared/title_shine.h"

namespace media_test {

// Gives each test a fresh display in the layout passed as its parameter, with an empty canvas held
// twice: as a surface and as a tightly packed pixel array in the same picture slot. Tests fill
// other slots through MakePicture, run an effect, then compare the two canvas forms through
// separate readers. Everything lives in globals, so setup and teardown both cancel running fades
// and reset the hooks.
constexpr int kCanvasW = 320;
constexpr int kCanvasH = 240;
constexpr int kCanvasPixels = kCanvasW * kCanvasH;

class CanvasTest : public ::testing::TestWithParam<Layout> {
 protected:
  void SetUp() override {
    platform::hooks::ResetAll();
    CancelCrossFade();
    CancelLineFades();
    StartDisplay(GetParam());
    g_introBlend = 0.0f;
    g_pictureSlots[PICTURE_CANVAS].surface = MakeSurface(kCanvasW, kCanvasH);
    // GPTR zeroes the block, so the packed copy starts as all 0; two bytes per pixel makes 153600
    // bytes.
    g_pictureSlots[PICTURE_CANVAS].pixels = static_cast<uint16_t*>(GlobalAlloc(GPTR, kCanvasPixels * 2));
  }
  void TearDown() override {
    CancelCrossFade();
    CancelLineFades();
    // Slots are emptied while the display is still up, the reverse of the order in SetUp.
    FreePictureSlots();
    StopDisplay();
    platform::hooks::ResetAll();
  }

  const uint32_t* mask() const { return g_pixelFormat.mask; }
  uint16_t White() const { return static_cast<uint16_t>(mask()[0] | mask()[1] | mask()[2]); }
  // A colour of channel values in units of each channel (not shifted).
  uint16_t Colour(unsigned r, unsigned g, unsigned b) const {
    // Nothing is masked, so a value too big for its channel spills into its neighbour. With shifts
    // 11, 5 and 0, (1, 2, 3) gives 2048 + 64 + 3 = 2115.
    return static_cast<uint16_t>((r << g_pixelFormat.shift[0]) | (g << g_pixelFormat.shift[1]) |
                                 (b << g_pixelFormat.shift[2]));
  }

  // A full-screen picture in record `index`: surface and packed copy alike.
  void MakePicture(int index, const std::function<uint16_t(int x, int y)>& colour) {
    MakePicture(index, kCanvasW, kCanvasH, colour);
  }
  void MakePicture(int index, int width, int height, const std::function<uint16_t(int x, int y)>& colour) {
    PictureSlot& slot = g_pictureSlots[index];
    // A filled slot, the canvas included, fails here and leaves only this helper; the test body
    // runs on.
    ASSERT_EQ(slot.surface, nullptr);
    // Rows follow each other without padding: at width 320, (5, 2) is element 645.
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels[y * width + x] = colour(x, y);
    slot.surface = MakeSurface(width, height);
    WritePixels(slot.surface, pixels);
    slot.pixels = static_cast<uint16_t*>(GlobalAlloc(GPTR, pixels.size() * 2));
    std::memcpy(slot.pixels, pixels.data(), pixels.size() * 2);
  }

  std::vector<uint16_t> Canvas() { return ReadPixels(g_pictureSlots[PICTURE_CANVAS].surface); }
  std::vector<uint16_t> CanvasCopy() const {
    const uint16_t* p = g_pictureSlots[PICTURE_CANVAS].pixels;
    return std::vector<uint16_t>(p, p + kCanvasPixels);
  }
  void SetCanvas(uint16_t colour) {
    // Only the surface changes; CanvasCopy still returns the earlier pixels.
    WritePixels(g_pictureSlots[PICTURE_CANVAS].surface, std::vector<uint16_t>(kCanvasPixels, colour));
  }
};

}  // namespace media_test
