// The BMP loaders: conversion of 8- and 24-bit pictures on both display
// layouts, black pictures of other depths, the colour key, the memory choice,
// and files whose headers do not fit, refused with the box of their block.
#include <sys/stat.h>

#include <functional>

#include "media/bitmaps.h"
#include "media_test_support.h"
#include "platform/d3d.h"

namespace {

using media_test::BmpFile;
using media_test::Layout;

// The palette entries of the test pictures: red, green, blue, (200, 100, 50),
// magenta, as BGRA bytes.
const std::vector<unsigned char> kPalette = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 50, 100, 200, 0, 255, 0, 255, 0};

// A 4x2 8-bit picture: file row 0 is the bottom line.
BmpFile EightBit() { return BmpFile(4, 2, 8, kPalette, {0, 1, 2, 3, 3, 2, 1, 0}); }

// Each test body runs once per display layout, since the parameter goes straight to StartDisplay
// and the expected colours are worked out from the layout in force. The tests load into the shared
// surface_. A test that loads more than once releases it and sets it to null in between, because
// TearDown releases just the last one.
class BitmapTest : public ::testing::TestWithParam<Layout> {
 protected:
  void SetUp() override {
    platform::hooks::ResetAll();
    media_test::StartDisplay(GetParam());
  }
  void TearDown() override {
    // The surface goes before the display that made it is stopped. A test that stops halfway at a
    // failed ASSERT still has its surface released here.
    if (surface_) surface_->Release();
    surface_ = nullptr;
    media_test::StopDisplay();
    media_test::RemoveWrittenFiles();
    platform::hooks::ResetAll();
  }
  // The display value of channel units (r, g, b), given per layout.
  uint16_t Units(unsigned r, unsigned g, unsigned b) const {
    // The arguments are already in channel units, not 0 to 255. On 5-6-5, Units(25, 25, 6) is 25
    // << 11 | 25 << 5 | 6 = 0xCB26.
    return static_cast<uint16_t>((r << g_pixelFormat.shift[0]) | (g << g_pixelFormat.shift[1]) |
                                 (b << g_pixelFormat.shift[2]));
  }
  bool Wide() const { return GetParam() == Layout::RGB565; }
  uint16_t Red() const { return Units(31, 0, 0); }
  // Green has six bits on 5-6-5 and five on 5-5-5, so full green is 63 or 31.
  uint16_t Green() const { return Units(0, Wide() ? 63 : 31, 0); }
  uint16_t Blue() const { return Units(0, 0, 31); }
  // The low bits are dropped, not rounded: 200 >> 3 = 25, 50 >> 3 = 6, and green 100 >> 2 = 25
  // with six bits or 100 >> 3 = 12 with five.
  uint16_t Brown() const { return Units(25, Wide() ? 25 : 12, 6); }  // (200, 100, 50)
  uint16_t Magenta() const { return Units(31, 0, 31); }

  IDirectDrawSurface* surface_ = nullptr;
};

TEST_P(BitmapTest, EightAndTwentyFourBitPicturesConvertTopDown) {
  const std::string eight = media_test::WriteFile("eight.bmp", EightBit().bytes);
  ASSERT_EQ(LoadBitmapSurface(eight.c_str(), &surface_, 0, 0), 1);
  int w = 0, h = 0;
  // The file holds 0 1 2 3 and then 3 2 1 0. Its second row is the top line, so the surface starts
  // with entry 3, brown, and ends with it too.
  EXPECT_EQ(media_test::ReadPixels(surface_, &w, &h),
            (std::vector<uint16_t>{Brown(), Blue(), Green(), Red(), Red(), Green(), Blue(), Brown()}));
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  surface_->Release();
  surface_ = nullptr;

  // 2x2, blue-green-red bytes, bottom line first, rows padded to 8 bytes.
  const BmpFile file24(2, 2, 24, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 50, 100, 200, 0, 0});
  const std::string path = media_test::WriteFile("24.bmp", file24.bytes);
  ASSERT_EQ(LoadBitmapSurface(path.c_str(), &surface_, 0, 0), 1);
  // The second file row, blue and brown, comes out first. Had the two padding bytes been taken as
  // pixel data, the top line would start two bytes early with wrong colours.
  EXPECT_EQ(media_test::ReadPixels(surface_), (std::vector<uint16_t>{Blue(), Brown(), Red(), Green()}));
  EXPECT_TRUE(platform::hooks::MessageBoxes().empty());
}

TEST_P(BitmapTest, OtherDepthsLoadBlackWithoutABox) {
  // The byte counts are 4 x 2 pixels at each depth without row padding, for example 8 x 16 / 8 =
  // 16.
  const struct {
    int bits;
    size_t pixelBytes;
  } cases[] = {{4, 4}, {16, 16}, {32, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    // The filler 0x77 is not zero, so a black surface cannot come from copying the file's pixels.
    const BmpFile file(4, 2, c.bits, kPalette, std::vector<unsigned char>(c.pixelBytes, 0x77));
    const std::string path = media_test::WriteFile("depth.bmp", file.bytes);
    ASSERT_EQ(LoadBitmapSurface(path.c_str(), &surface_, 1, 0), 1);
    EXPECT_EQ(media_test::ReadPixels(surface_), std::vector<uint16_t>(8, 0));
    // The key starts at 1, so the 0 checked below must have been written by GetColorKey.
    DDCOLORKEY key{1, 1};
    EXPECT_EQ(surface_->GetColorKey(DDCKEY_SRCBLT, &key), 0);
    EXPECT_EQ(key.dwColorSpaceLowValue, 0u) << "black is the transparent colour";
    surface_->Release();
    surface_ = nullptr;
  }
  EXPECT_TRUE(platform::hooks::MessageBoxes().empty());
}

TEST_P(BitmapTest, ColourKeyIsTheTopLeftPixel) {
  // Top line magenta, red, magenta, green.
  const BmpFile file(4, 2, 8, kPalette, {0, 0, 0, 0, 4, 0, 4, 1});
  // The bottom line is all red and comes first in the file. A key taken from the first file row
  // would therefore be red, and one taken from the top right would be green.
  const std::string path = media_test::WriteFile("keyed.bmp", file.bytes);
  ASSERT_EQ(LoadBitmapSurface(path.c_str(), &surface_, 1, 0), 1);
  DDCOLORKEY key{0, 0};
  ASSERT_EQ(surface_->GetColorKey(DDCKEY_SRCBLT, &key), 0);
  EXPECT_EQ(key.dwColorSpaceLowValue, Magenta());
  // Low and high are equal, so the key covers a single colour and not a range.
  EXPECT_EQ(key.dwColorSpaceHighValue, Magenta());
  surface_->Release();
  surface_ = nullptr;

  // The same file is loaded again with the flag off, so the flag alone makes the difference.
  ASSERT_EQ(LoadBitmapSurface(path.c_str(), &surface_, 0, 0), 1);
  EXPECT_NE(surface_->GetColorKey(DDCKEY_SRCBLT, &key), 0) << "no key without the flag";
}

TEST_P(BitmapTest, VideoMemoryOnlyWithRoomToSpare) {
  // A 640x480 picture takes 614,400 bytes and needs more than 10,000 spare.
  const BmpFile big(640, 480, 24, {}, std::vector<unsigned char>(640 * 480 * 3, 0x40));
  const std::string path = media_test::WriteFile("big.bmp", big.bytes);
  // The size that counts is that of the 16-bit surface, 640 x 480 x 2 = 614,400, not the 24-bit
  // file's. With 624,400 bytes exactly 10,000 would be left, which is not enough; one byte more
  // is. The last case has ample room but is not allowed to use it.
  const struct {
    uint32_t videoMemory;
    int allow;
    bool inVideo;
  } cases[] = {{624400, 1, false}, {624401, 1, true}, {8u << 20, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.videoMemory << " allow " << c.allow);
    // The amount of video memory is given when the display starts, so each case needs a new
    // display. The surface of the case before has already been released by then.
    media_test::StopDisplay();
    media_test::StartDisplay(GetParam(), c.videoMemory);
    // The load succeeds in all three cases: too little room changes where the surface lives, not
    // the result.
    ASSERT_EQ(LoadBitmapSurface(path.c_str(), &surface_, 0, c.allow), 1);
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    // DirectDraw takes the structure's size from dwSize, so it must be set before GetSurfaceDesc.
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(surface_->GetSurfaceDesc(&desc), 0);
    EXPECT_EQ((desc.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY) != 0, c.inVideo);
    surface_->Release();
    surface_ = nullptr;
  }
}

TEST_P(BitmapTest, RowsFollowTheSurfacePitch) {
  // 20 pixels wide in video memory: the surface's rows are padded.
  std::vector<unsigned char> pixels;
  // A row is 20 x 3 = 60 bytes, already a multiple of 4, so the file has no padding of its own and
  // only the surface's pitch is tested.
  for (int i = 0; i < 20; ++i) pixels.insert(pixels.end(), {0, 0, 255});  // bottom line red
  for (int i = 0; i < 20; ++i) pixels.insert(pixels.end(), {255, 0, 0});  // top line blue
  const std::string path = media_test::WriteFile("narrow.bmp", BmpFile(20, 2, 24, {}, pixels).bytes);
  ASSERT_EQ(LoadBitmapSurface(path.c_str(), &surface_, 0, 1), 1);
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof(desc));
  desc.dwSize = sizeof(desc);
  ASSERT_EQ(surface_->GetSurfaceDesc(&desc), 0);
  // 40 is 20 pixels x 2 bytes. With a pitch of exactly 40, a loader that ignored the pitch would
  // pass as well.
  ASSERT_GT(desc.lPitch, 40) << "the case needs a padded surface";
  std::vector<uint16_t> want(20, Blue());
  want.insert(want.end(), 20, Red());
  EXPECT_EQ(media_test::ReadPixels(surface_), want);
}

struct BrokenFile {
  const char* what;
  // The letter tells how far the load got: "a" opening the file, "b" the file header, "c" the info
  // block with its sizes and palette, "d" the pixel block.
  const char* box;
  std::vector<unsigned char> bytes;  // empty: no file at all
};

std::vector<BrokenFile> BrokenFiles() {
  std::vector<BrokenFile> out;
  // Each case starts from a fresh copy of the good 82-byte picture: 14 bytes of file header, 40 of
  // info header, 20 of palette and 8 of pixels. The edit then spoils one thing, so the box can be
  // put down to it.
  auto with = [](const char* what, const char* box, const std::function<void(std::vector<unsigned char>&)>& edit) {
    BmpFile file = EightBit();
    edit(file.bytes);
    return BrokenFile{what, box, file.bytes};
  };
  out.push_back({"missing file", "a", {}});
  out.push_back(with("shorter than the file header", "b", [](auto& b) { b.resize(10); }));
  out.push_back(with("info block smaller than its header", "c",
                     [](auto& b) { media_test::Put32(b, BmpFile::kOffBits, 14 + 30); }));
  out.push_back(with("file ends inside the info block", "c", [](auto& b) { b.resize(40); }));
  out.push_back(with("height 0", "c", [](auto& b) { media_test::Put32(b, BmpFile::kHeight, 0); }));
  // 0xFFFFFFFE is -2 as a signed number: the right number of lines, but stored top-down.
  out.push_back(with("top-down height", "c", [](auto& b) { media_test::Put32(b, BmpFile::kHeight, 0xFFFFFFFEu); }));
  out.push_back(with("width 0", "c", [](auto& b) { media_test::Put32(b, BmpFile::kWidth, 0); }));
  // 0x80000000 is the lowest signed 32-bit number. Negating it does not give a positive 32-bit
  // width.
  out.push_back(with("negative width", "c", [](auto& b) { media_test::Put32(b, BmpFile::kWidth, 0x80000000u); }));
  // Two palette entries kept (the pixels use four): the info block ends early.
  out.push_back(with("pixel past the palette", "c", [](auto& b) {
    media_test::Put32(b, BmpFile::kOffBits, 54 + 8);
    media_test::Put32(b, BmpFile::kSize, 54 + 8 + 8);
    // Three of the five entries go, 12 bytes, leaving 82 - 12 = 70 bytes, which matches the size
    // set above. The headers agree with the file, and only pixels 2 and 3 point past the palette.
    b.erase(b.begin() + 54 + 8, b.begin() + 54 + 20);
  }));
  // The bytes are all there, but the header's file size leaves 81 - 74 = 7 for a picture of 8.
  out.push_back(with("pixel block smaller than the picture", "d",
                     [](auto& b) { media_test::Put32(b, BmpFile::kSize, static_cast<uint32_t>(b.size() - 1)); }));
  out.push_back(with("file ends inside the pixels", "d", [](auto& b) { b.pop_back(); }));
  // The pixels start at 74. Taking that from 20 without a check would wrap round to a huge
  // unsigned size.
  out.push_back(with("file size before the pixels", "d", [](auto& b) { media_test::Put32(b, BmpFile::kSize, 20); }));
  // Offset 30 is the info header's compression field, and 1 means 8-bit run-length coding.
  out.push_back(with("run-length compressed", "c", [](auto& b) { media_test::Put32(b, 14 + 16, 1); }));
  out.push_back(with("header size below 40", "c", [](auto& b) { media_test::Put32(b, 14, 12); }));
  // The info block is 74 - 14 = 60 bytes long, so a header of 124 cannot fit in it.
  out.push_back(with("header size past the info block", "c", [](auto& b) { media_test::Put32(b, 14, 124); }));
  // 0x10000 x 0x10000 is 2^32, which becomes 0 in 32 bits. A size check done in 32 bits would let
  // this picture through.
  out.push_back(with("huge picture", "d", [](auto& b) {
    media_test::Put32(b, BmpFile::kWidth, 0x10000);
    media_test::Put32(b, BmpFile::kHeight, 0x10000);
  }));
  return out;
}

TEST_P(BitmapTest, BrokenFilesAreRefusedWithTheBoxOfTheirBlock) {
  for (const BrokenFile& c : BrokenFiles()) {
    SCOPED_TRACE(c.what);
    const std::string path = c.bytes.empty() ? media_test::OutputPath("no_such.bmp")
                                             : media_test::WriteFile("broken.bmp", c.bytes);
    platform::hooks::ClearMessageBoxes();
    EXPECT_EQ(LoadBitmapSurface(path.c_str(), &surface_, 1, 1), 0);
    EXPECT_EQ(surface_, nullptr);
    // This has to be an ASSERT, because the next step reads the first box.
    ASSERT_EQ(platform::hooks::MessageBoxes().size(), 1u);
    const auto& box = platform::hooks::MessageBoxes()[0];
    EXPECT_EQ(box.text, c.box);
    EXPECT_EQ(box.caption, "");
    EXPECT_EQ(box.flags, static_cast<unsigned>(MB_TOPMOST));

    // The same file now goes through the texture reader. The boxes are cleared first so that the
    // one from the load above is not counted against it.
    platform::hooks::ClearMessageBoxes();
    EXPECT_EQ(LoadBmpSurfaceForTexture(path.c_str(), &surface_, 0, 1), 0);
    EXPECT_EQ(surface_, nullptr);
    EXPECT_TRUE(platform::hooks::MessageBoxes().empty()) << "the texture reader shows no file box";
  }
  struct stat info;
  EXPECT_NE(stat(media_test::OutputPath("no_such.bmp").c_str(), &info), 0) << "a missing file is not created";
}

// Files as image tools write them: rows padded to 4 bytes, the newer 124-byte
// header with the palette after it.
TEST_P(BitmapTest, PaddedRowsAndLongerHeadersFromImageTools) {
  // 3x2 at 8 bits: each row carries one padding byte, which must be skipped.
  const BmpFile padded(3, 2, 8, kPalette, {0, 1, 2, 0xEE, 3, 2, 1, 0xEE});
  const std::string path = media_test::WriteFile("padded.bmp", padded.bytes);
  ASSERT_EQ(LoadBitmapSurface(path.c_str(), &surface_, 0, 0), 1);
  // The padding value 0xEE is far past the five palette entries, so it cannot pass unnoticed as a
  // pixel.
  EXPECT_EQ(media_test::ReadPixels(surface_), (std::vector<uint16_t>{Brown(), Blue(), Green(), Red(), Green(), Blue()}));
  surface_->Release();
  surface_ = nullptr;

  // A V5 header: 84 more header bytes between the 40 and the palette.
  BmpFile v5 = EightBit();
  // The insertion point 54 is 14 + 40, the end of the short header. A loader that looked for the
  // palette there, instead of after the stated header size, would read the 0x55 filler as colours.
  v5.bytes.insert(v5.bytes.begin() + 54, 84, 0x55);
  media_test::Put32(v5.bytes, 14, 124);
  media_test::Put32(v5.bytes, BmpFile::kOffBits, 54 + 84 + 20);
  media_test::Put32(v5.bytes, BmpFile::kSize, static_cast<uint32_t>(v5.bytes.size()));
  const std::string v5Path = media_test::WriteFile("v5.bmp", v5.bytes);
  ASSERT_EQ(LoadBitmapSurface(v5Path.c_str(), &surface_, 0, 0), 1);
  EXPECT_EQ(media_test::ReadPixels(surface_),
            (std::vector<uint16_t>{Brown(), Blue(), Green(), Red(), Red(), Green(), Blue(), Brown()}));
  EXPECT_TRUE(platform::hooks::MessageBoxes().empty());
}

// A 67-byte file whose headers ask for hundreds of megabytes is refused
// before any block is allocated for it.
TEST_P(BitmapTest, HeaderSizesBeyondTheFileAreRefusedBeforeAllocating) {
  const struct {
    const char* what;
    size_t field;
    uint32_t value;
    const char* box;
  } cases[] = {
      {"info block past the end", BmpFile::kOffBits, 218u << 20, "c"},
      {"pixel block past the end", BmpFile::kSize, 218u << 20, "d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BmpFile file = EightBit();
    file.bytes.resize(67);
    // With the pixels at 62 the info block takes 48 bytes and fits in the file. The second case
    // keeps this value so that only its pixel block is too large; the first case overwrites it.
    media_test::Put32(file.bytes, BmpFile::kOffBits, 54 + 8);
    media_test::Put32(file.bytes, c.field, c.value);
    const std::string path = media_test::WriteFile("huge.bmp", file.bytes);
    platform::hooks::ClearMessageBoxes();
    platform::hooks::ResetFaults();
    EXPECT_EQ(LoadBitmapSurface(path.c_str(), &surface_, 0, 0), 0);
    EXPECT_EQ(media_test::BoxTexts(), std::vector<std::string>{c.box});
    const int blocks = platform::hooks::CallCount("GlobalAlloc");
    // A bad info block is refused with nothing allocated. A bad pixel block is found after the
    // info block was read, so one allocation has been made by then.
    EXPECT_EQ(blocks, c.box[0] == 'c' ? 0 : 1) << "only the info block may be allocated";
  }
}

TEST_P(BitmapTest, SurfaceFailuresShowTheirWarning) {
  const std::string path = media_test::WriteFile("eight.bmp", EightBit().bytes);
  const struct {
    const char* operation;
    int nth;
    const char* box;
  } cases[] = {
      {"CreateSurface", 1, "オフバッファの作成に失敗しました。"},
      {"Lock", 1, "サーフェイスへの書き込みに失敗しました。"},
      {"Lock", 2, "サーフェイスへの書き込みに失敗しました。"},  // the colour key's lock
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.operation << " " << c.nth);
    platform::hooks::ClearMessageBoxes();
    platform::hooks::ResetFaults();
    // The fault is set after the reset, which would otherwise clear it. The number says which call
    // fails, counting from 1.
    platform::hooks::FailCall(c.operation, c.nth);
    // The colour key flag must be on here, since without it the load would have no second Lock to
    // fail.
    EXPECT_EQ(LoadBitmapSurface(path.c_str(), &surface_, 1, 0), 0);
    ASSERT_EQ(media_test::BoxTexts(), std::vector<std::string>{c.box});
    EXPECT_EQ(platform::hooks::MessageBoxes()[0].caption, "警告");
    EXPECT_EQ(platform::hooks::MessageBoxes()[0].flags, static_cast<unsigned>(MB_TOPMOST));
    // Unlike the broken files, these failures are not required to leave surface_ null, so whatever
    // is there is released before the next case.
    if (surface_) surface_->Release();
    surface_ = nullptr;
  }
}

TEST_P(BitmapTest, TextureFromBmp) {
  const std::string path = media_test::WriteFile("eight.bmp", EightBit().bytes);
  TextureSlot slot{};
  ASSERT_EQ(LoadTextureFromBmp(path.c_str(), nullptr, &slot), 1);
  ASSERT_NE(slot.texture, nullptr);
  // The slot is local to the test, so TearDown does not release its texture.
  slot.texture->Release();
  slot = TextureSlot{};

  EXPECT_EQ(LoadTextureFromBmp(media_test::OutputPath("no_such.bmp").c_str(), nullptr, &slot), 0);
  EXPECT_TRUE(platform::hooks::MessageBoxes().empty());

  // There must be a surface to query, so this failure comes after the file has been read. That is
  // why a box appears here and not for the missing file.
  platform::hooks::FailCall("IDirectDrawSurface::QueryInterface");
  EXPECT_EQ(LoadTextureFromBmp(path.c_str(), nullptr, &slot), 0);
  EXPECT_EQ(slot.texture, nullptr);
  EXPECT_EQ(media_test::BoxTexts(), std::vector<std::string>{"テクスチャの作成に失敗しました。"});
  EXPECT_EQ(platform::hooks::MessageBoxes()[0].caption, "");
}

// The third argument names each run after its layout, so a failure shows which pixel format it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Layouts, BitmapTest, ::testing::Values(Layout::RGB565, Layout::RGB555),
                         [](const ::testing::TestParamInfo<Layout>& info) { return media_test::LayoutName(info.param); });

}  // namespace
