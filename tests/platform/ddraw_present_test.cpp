// What is drawn onto the primary surface is what the backend shows, and what
// the capture hook writes.
#include <string>

#include "bmp_file.h"
#include "ddraw_fixture.h"
#include "platform/gdi32.h"

namespace {

using ddtest::Desc;
using ddtest::Display;
namespace hooks = platform::hooks;

using Present = Display;

TEST_F(Present, EachDrawOntoThePrimaryPresentsOnceAndDrawsElsewhereDoNot) {
  Pattern(backBuffer);
  // Counts are compared with this starting value, so presents made during SetUp do not matter.
  const int start = Headless().PresentCount();
  DDBLTFX fx{sizeof(DDBLTFX), 0x07E0};
  ASSERT_EQ(backBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  // A blit of the back buffer onto itself is a successful draw too, yet must not present, as the
  // primary is not its target.
  ASSERT_EQ(backBuffer->Blt(nullptr, backBuffer, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Headless().PresentCount(), start);

  // The fill above left a single colour, which would hide misplaced pixels, so the pattern is
  // drawn again.
  Pattern(backBuffer);
  ASSERT_EQ(primary->Blt(nullptr, backBuffer, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Headless().PresentCount(), start + 1);
  EXPECT_EQ(Headless().LastFrameWidth(), 640);
  EXPECT_EQ(Headless().LastFrameHeight(), 480);
  // The frame is indexed as packed rows of 640, while the back buffer is read through Row, so this
  // side does not depend on its pitch.
  auto& back = Store(backBuffer);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(Headless().LastFrame()[static_cast<size_t>(y) * 640 + x], back.Row(y)[x]) << x << "," << y;

  // A failed blit shows nothing new.
  RECT empty{0, 0, 0, 0};
  EXPECT_NE(primary->Blt(&empty, backBuffer, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Headless().PresentCount(), start + 1);

  // A lock of the primary presents at its unlock; the meter's text at ReleaseDC.
  DDSURFACEDESC desc = Desc(0, 0);
  ASSERT_EQ(primary->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  static_cast<uint16_t*>(desc.lpSurface)[0] = 0xABCD;
  // The write has changed the pixels but nothing is shown yet; the count moves when the lock is
  // given back.
  EXPECT_EQ(Headless().PresentCount(), start + 1);
  ASSERT_EQ(primary->Unlock(nullptr), DD_OK);
  EXPECT_EQ(Headless().PresentCount(), start + 2);
  EXPECT_EQ(Headless().LastFrame()[0], 0xABCD);
  HDC dc = nullptr;
  ASSERT_EQ(primary->GetDC(&dc), DD_OK);
  ASSERT_TRUE(TextOutA(dc, 0, 0, "Max = 1/sec", 11));
  // TextOutA by itself presents nothing, so however many strings are drawn in one context, they
  // appear together at ReleaseDC.
  EXPECT_EQ(Headless().PresentCount(), start + 2);
  ASSERT_EQ(primary->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(Headless().PresentCount(), start + 3);
  EXPECT_EQ(Headless().LastFrame(), Store(primary).pixels);
}

// One display format with its pure colours as raw pixel values in that format, and the layout the
// backend should report for it.
struct CaptureCase {
  hooks::DisplayFormat format;
  uint16_t red, green, blue, white;
  platform::PixelLayout layout;
};

class Capture : public Display, public ::testing::WithParamInterface<CaptureCase> {
  // SetUp calls this after its reset and before the device exists, so the format is in force when
  // the surfaces are made.
  void ConfigureBeforeCreate() override { hooks::SetDisplayFormat(GetParam().format); }
};

TEST_P(Capture, CaptureAfterAPresentEqualsTheBackBuffer) {
  const CaptureCase& c = GetParam();
  // Bands of known colours over a pattern, blitted over as the game presents.
  Pattern(backBuffer);
  // Each band is 20 pixels wide and 10 high: band 2 covers x from 40 to 59. Past x = 99 and below
  // row 9 the pattern remains.
  const uint16_t bands[] = {c.red, c.green, c.blue, c.white, 0};
  for (int i = 0; i < 5; ++i) {
    DDBLTFX fx{sizeof(DDBLTFX), bands[i]};
    RECT r{i * 20, 0, i * 20 + 20, 10};
    ASSERT_EQ(backBuffer->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
  }
  ASSERT_EQ(primary->Blt(nullptr, backBuffer, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(Headless().LastFrameLayout(), c.layout);
  // The format's number is part of the name, so the two instances do not overwrite each other's
  // file.
  const std::string path = std::string(VDV_BINARY_DIR) + "/ddraw_capture_" + std::to_string(int(c.format)) + ".bmp";
  ASSERT_TRUE(hooks::CapturePrimaryBmp(path));

  platform::bmp::Image image;
  std::string error;
  ASSERT_TRUE(platform::bmp::DecodeFile(path, image, &error)) << error;
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  const uint8_t expected[5][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}};
  for (int i = 0; i < 5; ++i) {
    // Samples the top row five pixels into each band, at three bytes a pixel in the order red,
    // green, blue: band 2 is pixel 45, which starts at byte 135.
    const uint8_t* px = &image.rgb[static_cast<size_t>(i * 20 + 5) * 3];
    EXPECT_EQ(px[0], expected[i][0]) << "band " << i;
    EXPECT_EQ(px[1], expected[i][1]) << "band " << i;
    EXPECT_EQ(px[2], expected[i][2]) << "band " << i;
  }
  // Everywhere, the captured colour is the back buffer's pixel widened to 8 bits.
  const bool is555 = c.layout == platform::PixelLayout::RGB555;
  // Green is the channel that changes width. Blue stays in the low five bits, and red keeps five
  // bits but moves down from bit 11 to bit 10.
  const int gBits = is555 ? 5 : 6;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const unsigned p = At(backBuffer, x, y);
      const unsigned r = is555 ? (p >> 10) & 31 : (p >> 11) & 31;
      const unsigned g = (p >> 5) & ((1u << gBits) - 1);
      const unsigned b = p & 31;
      const uint8_t* px = &image.rgb[(static_cast<size_t>(y) * 640 + x) * 3];
      // Widening keeps the channel's value: its top bits read back exactly.
      ASSERT_EQ(px[0] >> 3, r) << x << "," << y;
      // Green drops two bits in 5-6-5 and three in 5-5-5: full green reads 255, giving 255 >> 2 =
      // 63 or 255 >> 3 = 31.
      ASSERT_EQ(px[1] >> (8 - gBits), g) << x << "," << y;
      ASSERT_EQ(px[2] >> 3, b) << x << "," << y;
    }
}

// In 5-5-5 white is 0x7FFF, as bit 15 belongs to no channel; the reading above masks it off for
// pattern pixels that have it set.
INSTANTIATE_TEST_SUITE_P(Layouts, Capture,
                         ::testing::Values(CaptureCase{hooks::DisplayFormat::RGB565, 0xF800, 0x07E0, 0x001F, 0xFFFF,
                                                       platform::PixelLayout::RGB565},
                                           CaptureCase{hooks::DisplayFormat::RGB555, 0x7C00, 0x03E0, 0x001F, 0x7FFF,
                                                       platform::PixelLayout::RGB555}));

TEST_F(Present, NothingToCaptureWithoutAPrimary) {
  primary->Release();
  // Nulled so that TearDown does not release the surface a second time.
  primary = nullptr;
  backBuffer->Release();
  backBuffer = nullptr;
  EXPECT_FALSE(hooks::CapturePrimaryBmp(std::string(VDV_BINARY_DIR) + "/ddraw_no_primary.bmp"));
}

}  // namespace
