/*
 * Checks the BMP reader and writer against files assembled byte by byte in memory. Build turns a
 * BmpSpec into a file and ExpectedRgb works out the top-down RGB bytes that decoding it should
 * give, so the decoder is tested independently of the encoder. Pattern supplies images for the
 * encoder, whose output is checked at known offsets and then decoded again. The refusal tests
 * start from well-formed files, patch or shorten them, and expect a failure; the patched cases
 * also check the message and that the output image keeps its old width.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bmp_file.h"

namespace {

namespace bmp = platform::bmp;
using Bytes = std::vector<uint8_t>;

// Writes the low byte first, as BMP fields are stored, over bytes that must already exist: the
// vector isn't grown. Put(b, 0, 0x4D43, 4) stores 43 4D 00 00.
void Put(Bytes& b, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Builds a BMP the way files store one. Each pixel is given as a palette index
// (8-bit) or as 0xRRGGBB (24/32-bit), top row first.
struct BmpSpec {
  int width = 3, height = 2;  // negative height: stored top-down
  int bits = 8;
  uint32_t headerSize = 40;
  uint32_t colorsUsed = 0;
  int paletteEntries = 256;  // entries actually written
  // Indexed as row * width + x, so it needs width * |height| entries; left empty, the pixel bytes
  // stay zero.
  std::vector<uint32_t> pixels;
};

Bytes Build(const BmpSpec& s) {
  const int rows = s.height < 0 ? -s.height : s.height;
  // Rows are padded to whole 4-byte units: 3 pixels at 24 bits give (72 + 31) / 32 * 4 = 12 bytes,
  // 9 of pixels and 3 of padding.
  const size_t stride = (static_cast<size_t>(s.width) * s.bits + 31) / 32 * 4;
  // The 14-byte file header comes first, so a longer info header pushes both palette and pixels
  // back.
  const size_t paletteStart = 14 + s.headerSize;
  const size_t pixelStart = paletteStart + (s.bits == 8 ? 4 * s.paletteEntries : 0);
  Bytes b(pixelStart + stride * rows, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put(b, 2, static_cast<uint32_t>(b.size()), 4);
  Put(b, 10, static_cast<uint32_t>(pixelStart), 4);
  Put(b, 14, s.headerSize, 4);
  Put(b, 18, static_cast<uint32_t>(s.width), 4);
  // The cast keeps the two's complement bits, so -2 is stored as 0xFFFFFFFE and the sign still
  // marks a top-down file.
  Put(b, 22, static_cast<uint32_t>(s.height), 4);
  Put(b, 26, 1, 2);
  Put(b, 28, static_cast<uint32_t>(s.bits), 2);
  Put(b, 46, s.colorsUsed, 4);
  if (s.bits == 8)
    for (int i = 0; i < s.paletteEntries; ++i) {  // entry i: R = i, G = 255 - i, B = 2i
      // Palette entries are stored blue, green, red, with a fourth byte left zero. Blue wraps at
      // 256: entry 200 gets 400 - 256 = 144.
      b[paletteStart + 4 * i + 0] = static_cast<uint8_t>(2 * i);
      b[paletteStart + 4 * i + 1] = static_cast<uint8_t>(255 - i);
      b[paletteStart + 4 * i + 2] = static_cast<uint8_t>(i);
    }
  for (int row = 0; row < rows && !s.pixels.empty(); ++row) {
    // Bottom-up files hold the last row first: with 2 rows, row 0 goes to stored row 1.
    const int storedRow = s.height < 0 ? row : rows - 1 - row;
    for (int x = 0; x < s.width; ++x) {
      const uint32_t p = s.pixels[static_cast<size_t>(row * s.width + x)];
      uint8_t* dst = &b[pixelStart + storedRow * stride + x * (s.bits / 8)];
      if (s.bits == 8) {
        dst[0] = static_cast<uint8_t>(p);
      } else {
        dst[0] = static_cast<uint8_t>(p);
        dst[1] = static_cast<uint8_t>(p >> 8);
        dst[2] = static_cast<uint8_t>(p >> 16);
        if (s.bits == 32) dst[3] = 0xA5;  // unused byte, must not leak into the colour
      }
    }
  }
  return b;
}

// Repeats the palette formula instead of reading the file, wrapping the same way: index 253 gives
// 253, 2, 250. No row is flipped, since the pixels are listed top first.
Bytes ExpectedRgb(const BmpSpec& s) {
  Bytes rgb;
  for (uint32_t p : s.pixels) {
    if (s.bits == 8) {
      rgb.insert(rgb.end(), {static_cast<uint8_t>(p), static_cast<uint8_t>(255 - p), static_cast<uint8_t>(2 * p)});
    } else {
      rgb.insert(rgb.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)});
    }
  }
  return rgb;
}

// The channels follow different formulas in x and y, so swapped channels or misplaced rows change
// the bytes. Pixel (1, 2) is 41, 102, 36. At the sizes used here no value exceeds 255.
bmp::Image Pattern(int width, int height) {
  bmp::Image image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.rgb.insert(image.rgb.end(), {static_cast<uint8_t>(x * 40 + 1), static_cast<uint8_t>(y * 50 + 2),
                                         static_cast<uint8_t>(x * 7 + y * 13 + 3)});
  return image;
}

TEST(BmpFile, EncodeWritesPaddedBottomUpRowsThatDecodeBack) {
  // These widths cover each padding length: 1 and 5 need one byte, 2 needs two, 3 and 7 need
  // three, 4 needs none.
  for (int width : {1, 2, 3, 4, 5, 7}) {
    const bmp::Image image = Pattern(width, 3);
    const Bytes file = bmp::Encode24(image);
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    // 54 is the 14-byte file header plus the 40-byte info header; 24-bit files have no palette.
    ASSERT_EQ(file.size(), 54 + stride * 3) << width;
    // The first stored row is the bottom one, blue first.
    EXPECT_EQ(file[54], image.rgb[(2 * width) * 3 + 2]) << width;
    EXPECT_EQ(file[56], image.rgb[(2 * width) * 3 + 0]) << width;

    bmp::Image back;
    std::string error;
    ASSERT_TRUE(bmp::Decode(file.data(), file.size(), back, &error)) << error;
    EXPECT_EQ(back.width, width);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.rgb, image.rgb) << width;
  }
  // A 4 by 4 image needs 48 bytes of RGB; with 47 the encoder must return nothing instead of a
  // partial file.
  bmp::Image wrongSize = Pattern(4, 4);
  wrongSize.rgb.pop_back();
  EXPECT_TRUE(bmp::Encode24(wrongSize).empty());
}

TEST(BmpFile, WriteFileAndDecodeFileRoundTrip) {
  const std::string path = std::string(VDV_BINARY_DIR) + "/bmp_file_test_roundtrip.bmp";
  const bmp::Image image = Pattern(5, 2);
  ASSERT_TRUE(bmp::WriteFile(path, image));
  bmp::Image back;
  std::string error;
  ASSERT_TRUE(bmp::DecodeFile(path, back, &error)) << error;
  EXPECT_EQ(back.rgb, image.rgb);
  std::remove(path.c_str());

  // The file has just been removed, so opening it fails, and the message must name the path.
  EXPECT_FALSE(bmp::DecodeFile(path, back, &error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_FALSE(bmp::WriteFile(std::string(VDV_BINARY_DIR) + "/no/such/dir/x.bmp", image));
}

TEST(BmpFile, DecodesStoredLayouts) {
  struct Case {
    const char* name;
    BmpSpec spec;
  };
  // The 108 and 124 byte headers catch a decoder that assumes the palette or pixels follow a
  // 40-byte header. The short palette row is 5 bytes padded to 8.
  const Case cases[] = {
      {"8-bit bottom-up", {3, 2, 8, 40, 0, 256, {0, 1, 2, 253, 254, 255}}},
      {"8-bit top-down", {3, -2, 8, 40, 0, 256, {0, 1, 2, 253, 254, 255}}},
      {"8-bit short palette", {5, 1, 8, 40, 4, 4, {3, 0, 1, 2, 3}}},
      {"8-bit V5 header", {2, 2, 8, 124, 2, 2, {1, 0, 0, 1}}},
      {"24-bit top-down", {2, -3, 24, 40, 0, 0, {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0xFFFFFF}}},
      {"32-bit bottom-up", {3, 1, 32, 40, 0, 0, {0x010203, 0xFF0000, 0x00FF80}}},
      {"32-bit V4 header", {1, 2, 32, 108, 0, 0, {0x112233, 0x445566}}},
  };
  for (const Case& c : cases) {
    const Bytes file = Build(c.spec);
    bmp::Image image;
    std::string error;
    ASSERT_TRUE(bmp::Decode(file.data(), file.size(), image, &error)) << c.name << ": " << error;
    EXPECT_EQ(image.width, c.spec.width) << c.name;
    EXPECT_EQ(image.height, c.spec.height < 0 ? -c.spec.height : c.spec.height) << c.name;
    EXPECT_EQ(image.rgb, ExpectedRgb(c.spec)) << c.name;
  }
}

// The last stored row needs its pixels but not its padding: 54 + 12 + 9 = 75 bytes are enough
// here, out of 78.
TEST(BmpFile, AcceptsAFileWhoseLastRowLacksItsPadding) {
  Bytes file = Build({3, 2, 24, 40, 0, 0, {1, 2, 3, 4, 5, 6}});
  file.resize(file.size() - 3);  // 9 pixel bytes of the top row, 3 padding bytes dropped
  bmp::Image image;
  EXPECT_TRUE(bmp::Decode(file.data(), file.size(), image));
}

TEST(BmpFile, RefusesBrokenFilesWithoutReadingPastThem) {
  const BmpSpec good8{3, 2, 8, 40, 16, 16, {0, 1, 2, 3, 4, 15}};
  const BmpSpec good24{4, 2, 24, 40, 0, 0, std::vector<uint32_t>(8, 0x123456)};
  struct Case {
    const char* name;
    BmpSpec spec;
    size_t cut;                                // bytes dropped from the end
    std::vector<std::pair<size_t, uint32_t>> patch;  // 32-bit values written at offsets
    const char* reason;                               // part of the expected message
    // The default leaves the length to cut alone, because the smaller of the two limits is used.
    size_t keep = SIZE_MAX;                           // bytes kept from the start
  };
  // Patches are 4 bytes wide, so the plane patch also rewrites the depth next to it, with 0x18 to
  // keep it at 24. Some values would wrap in 32-bit sums: 0xFFFFFFF0 plus 24 pixel bytes gives 8,
  // which would seem to fit. A 15-colour palette allows indices 0 to 14, so the pixel 15 is one
  // too far. The truncated palette loses its 4 pixel bytes and 8 of its 16 entries.
  const Case cases[] = {
      {"bad magic", good24, 0, {{0, 0x4D43}}, "signature"},
      {"zero width", good24, 0, {{18, 0}}, "dimensions"},
      {"negative width", good24, 0, {{18, static_cast<uint32_t>(-4)}}, "dimensions"},
      {"zero height", good24, 0, {{22, 0}}, "dimensions"},
      {"huge width", good24, 0, {{18, 16385}}, "too large"},
      {"huge top-down height", good24, 0, {{22, static_cast<uint32_t>(-16385)}}, "too large"},
      {"most negative height", good24, 0, {{22, 0x8000'0000u}}, "too large"},
      {"core header", good24, 0, {{14, 12}}, "header size"},
      {"header past the end", good24, 0, {{14, 0xFFFF'FFFFu}}, "header runs past"},
      {"16-bit depth", good24, 0, {{28, 16}}, "depth"},
      {"compressed", good24, 0, {{30, 1}}, "compressed"},
      {"two planes", good24, 0, {{26, 0x0018'0002u}}, "plane"},
      {"pixel offset past the end", good24, 0, {{10, 0xFFFF'FFF0u}}, "pixel data runs past"},
      {"pixel offset inside the headers", good24, 0, {{10, 20}}, "overlaps"},
      {"truncated pixels", good24, 12, {}, "pixel data runs past"},
      {"truncated header", good24, 0, {}, "too short", 30},
      {"palette of 257 colours", good8, 0, {{46, 257}}, "palette of 257"},
      {"palette past the end", good8, 0, {{46, 200}}, "palette runs past"},
      {"pixel index past the palette", good8, 0, {{46, 15}}, "colour 15 of a 15-colour palette"},
      {"truncated palette", {1, 1, 8, 40, 16, 16, {}}, 4 + 4 * 8, {}, "palette runs past"},
  };
  for (const Case& c : cases) {
    Bytes file = Build(c.spec);
    for (const auto& p : c.patch) Put(file, p.first, p.second, 4);
    file.resize(std::min(file.size() - c.cut, c.keep));
    // An exact-size heap copy lets the address sanitizer catch any over-read.
    std::vector<uint8_t> exact(file.begin(), file.end());
    bmp::Image image;
    // A marker width: a decoder that filled in the image before finishing its checks would
    // overwrite it.
    image.width = 77;
    std::string error;
    EXPECT_FALSE(bmp::Decode(exact.data(), exact.size(), image, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(image.width, 77) << c.name << ": output touched on failure";
  }
  bmp::Image image;
  EXPECT_FALSE(bmp::Decode(nullptr, 0, image));
}

TEST(BmpFile, RefusesEveryTruncationOfAValidFile) {
  // Width 4 at 8 bits has no row padding, so every shorter prefix lacks needed bytes.
  for (const BmpSpec& spec : {BmpSpec{4, 3, 8, 40, 4, 4, std::vector<uint32_t>(12, 3)},
                              BmpSpec{4, -2, 32, 124, 0, 0, std::vector<uint32_t>(8, 0xABCDEF)}}) {
    const Bytes full = Build(spec);
    // Stops one byte short of the full file, and starts with an empty prefix, so cuts fall in the
    // headers, the palette and the pixels: 82 lengths for the first file and 170 for the second.
    for (size_t size = 0; size < full.size(); ++size) {
      std::vector<uint8_t> prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
      bmp::Image image;
      EXPECT_FALSE(bmp::Decode(prefix.data(), prefix.size(), image)) << spec.bits << "-bit, " << size << " bytes";
    }
  }
}

}  // namespace
