/*
 * Paints RGB pictures in memory and turns them into BMP bytes and back. Lines are built from
 * discs, and discs and boxed text go through Set, which drops points outside the picture;
 * rectangles clip their own loops instead. Both encoders check the picture with Encodable before
 * writing headers, palette and rows. DecodeBmp checks the sizes and offsets before it reads a
 * pixel. Encoders and decoder touch the caller's output only once success is certain, so it keeps
 * its old value after a false.
 */
#include "image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "bytes.h"
#include "platform/bitmap_font.h"

namespace contentgen {

namespace {
// The range tests come before the cast because converting an out-of-range float to uint8_t is
// undefined. Values between are rounded to nearest.
uint8_t Clamp255(float v) {
  if (v <= 0.0f) return 0;
  if (v >= 255.0f) return 255;
  return uint8_t(v + 0.5f);
}
// Reads little-endian. Each char passes through uint8_t first, or a byte above 127 could be
// sign-extended and spoil the higher bits. The caller must make sure that four bytes exist at
// `at`.
uint32_t Get32(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
         uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}
uint16_t Get16(const std::string& s, size_t at) {
  return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}
// File header and info header for a picture of the given depth and palette size.
void PutHeaders(std::string* out, const Image& img, int bits, int paletteEntries) {
  // The pixels follow the 14-byte file header, the 40-byte info header and 4 bytes per palette
  // entry: 3 colours give an offset of 66.
  const unsigned offBits = 14 + 40 + 4 * unsigned(paletteEntries);
  const unsigned pixelBytes = unsigned(img.width) * unsigned(img.height) * unsigned(bits / 8);
  out->append("BM");
  Put32(out, offBits + pixelBytes);
  Put32(out, 0);
  Put32(out, offBits);
  Put32(out, 40);
  Put32(out, unsigned(img.width));
  // A positive height tells readers that the bottom row comes first, matching the encoders' row
  // loops.
  Put32(out, unsigned(img.height));
  Put16(out, 1);
  Put16(out, unsigned(bits));
  Put32(out, 0);  // no compression
  Put32(out, pixelBytes);
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, unsigned(paletteEntries));
  Put32(out, 0);
}
bool Encodable(const Image& img) {
  return img.width > 0 && img.height > 0 && img.width % 4 == 0 &&
         img.pixels.size() == size_t(img.width) * size_t(img.height);
}
}  // namespace

// A t outside 0..1 continues past a or b and is then clamped: from 100 to 200 at t 1.5 gives 250.
Rgb Mix(Rgb a, Rgb b, float t) {
  return Rgb{Clamp255(a.r + (b.r - a.r) * t), Clamp255(a.g + (b.g - a.g) * t),
             Clamp255(a.b + (b.b - a.b) * t)};
}
Rgb Scale(Rgb c, float k) { return Rgb{Clamp255(c.r * k), Clamp255(c.g * k), Clamp255(c.b * k)}; }
Rgb AddClamped(Rgb a, Rgb b) {
  return Rgb{uint8_t(std::min(255, a.r + b.r)), uint8_t(std::min(255, a.g + b.g)),
             uint8_t(std::min(255, a.b + b.b))};
}

Image::Image(int w, int h, Rgb fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}

void Image::Set(int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  pixels[size_t(y) * size_t(width) + size_t(x)] = c;
}
void Image::Add(int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  Rgb& p = pixels[size_t(y) * size_t(width) + size_t(x)];
  p = AddClamped(p, c);
}
void Image::FillRect(int x0, int y0, int x1, int y1, Rgb c) {
  // Limiting the loops to the picture replaces a test per pixel; an empty or reversed rectangle
  // paints nothing.
  for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(width, x1); ++x) pixels[size_t(y) * size_t(width) + size_t(x)] = c;
}
void Image::FrameRect(int x0, int y0, int x1, int y1, int t, Rgb c) {
  FillRect(x0, y0, x1, y0 + t, c);
  FillRect(x0, y1 - t, x1, y1, c);
  FillRect(x0, y0, x0 + t, y1, c);
  FillRect(x1 - t, y0, x1, y1, c);
}
void Image::FillCircle(float cx, float cy, float r, Rgb c) {
  for (int y = int(std::floor(cy - r)); y <= int(std::ceil(cy + r)); ++y)
    for (int x = int(std::floor(cx - r)); x <= int(std::ceil(cx + r)); ++x) {
      // A pixel counts when its centre lies in the circle. A radius of 0.75 around a whole-number
      // point therefore paints the four pixels touching it.
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      if (dx * dx + dy * dy <= r * r) Set(x, y, c);
    }
}
void Image::Line(float x0, float y0, float x1, float y1, float t, Rgb c) {
  const float len = std::hypot(x1 - x0, y1 - y0);
  // About two discs per pixel of length leave no gaps. The minimum of 1 avoids dividing by zero
  // when both ends are the same point.
  const int steps = std::max(1, int(len * 2.0f));
  for (int i = 0; i <= steps; ++i) {
    const float k = float(i) / float(steps);
    FillCircle(x0 + (x1 - x0) * k, y0 + (y1 - y0) * k, t * 0.5f, c);
  }
}
// Copies key-coloured pixels like the rest; parts beyond the edges are dropped by Set.
void Image::Blit(const Image& src, int x, int y) {
  for (int j = 0; j < src.height; ++j)
    for (int i = 0; i < src.width; ++i) Set(x + i, y + j, src.At(i, j));
}

bool FontPixel(char c, int x, int y) {
  if (x < 0 || y < 0 || x >= platform::font::kCellWidth || y >= platform::font::kCellHeight) return false;
  return platform::font::GlyphPixel(c, x, y);
}

void DrawTextInBox(Image& img, const std::string& text, int x0, int y0, int x1, int y1, Rgb colour,
                   Rgb shadow) {
  // The huge scale never wins the minimum in DrawTextScaled, so the box alone sets the size.
  DrawTextScaled(img, text, x0, y0, x1, y1, 1e9f, colour, shadow);
}

void DrawTextScaled(Image& img, const std::string& text, int x0, int y0, int x1, int y1, float scale, Rgb colour,
                    Rgb shadow) {
  if (text.empty() || x1 <= x0 || y1 <= y0) return;
  const float gw = 8.0f * float(text.size()), gh = 8.0f;
  // Taking 2 off each side length leaves a one-pixel margin all round, room for the shadow's
  // offset. A box 2 pixels wide or high gives scale 0 and draws nothing.
  const float s = std::min(scale, std::min(float(x1 - x0 - 2) / gw, float(y1 - y0 - 2) / gh));
  if (s <= 0.0f) return;
  const int w = int(gw * s), h = int(gh * s);
  const int ox = x0 + (x1 - x0 - w) / 2, oy = y0 + (y1 - y0 - h) / 2;
  for (int pass = (shadow != colour) ? 0 : 1; pass < 2; ++pass) {
    const int d = pass == 0 ? 1 : 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Works backwards from target pixel to font pixel, so fractional scales leave no holes: at
        // 3.75, x 29 reads font column 7. As x stays below w, gx / 8 stays within the text.
        const int gx = int(float(x) / s), gy = int(float(y) / s);
        if (FontPixel(text[size_t(gx / 8)], gx % 8, gy)) img.Set(ox + x + d, oy + y + d, pass == 0 ? shadow : colour);
      }
  }
}
void DrawTextInBox(Image& img, const std::string& text, int x0, int y0, int x1, int y1, Rgb colour) {
  DrawTextInBox(img, text, x0, y0, x1, y1, colour, colour);
}
void DrawTextAt(Image& img, const std::string& text, int x, int y, int scale, Rgb colour) {
  for (size_t i = 0; i < text.size(); ++i)
    for (int gy = 0; gy < 8; ++gy)
      for (int gx = 0; gx < 8; ++gx)
        if (FontPixel(text[i], gx, gy))
          img.FillRect(x + (int(i) * 8 + gx) * scale, y + gy * scale, x + (int(i) * 8 + gx + 1) * scale,
                       y + (gy + 1) * scale, colour);
}

bool EncodeBmp24(const Image& img, std::string* out) {
  if (!Encodable(img)) return false;
  out->clear();
  PutHeaders(out, img, 24, 0);
  for (int y = img.height - 1; y >= 0; --y)
    for (int x = 0; x < img.width; ++x) {
      const Rgb c = img.At(x, y);
      out->push_back(char(c.b));
      out->push_back(char(c.g));
      out->push_back(char(c.r));
    }
  return true;
}

bool EncodeBmp8(const Image& img, std::string* out) {
  if (!Encodable(img)) return false;
  // Palette in order of first appearance (top-left first, so the key colour
  // is entry 0): the same picture always gives the same bytes.
  std::map<Rgb, int> index;
  std::vector<Rgb> palette;
  // emplace succeeds only for a colour not yet seen, and its number is the palette size before the
  // push, hence its position. The 257th colour makes the encoding fail.
  for (const Rgb& c : img.pixels)
    if (index.emplace(c, int(palette.size())).second) {
      palette.push_back(c);
      if (palette.size() > 256) return false;
    }
  out->clear();
  PutHeaders(out, img, 8, int(palette.size()));
  for (const Rgb& c : palette) {
    out->push_back(char(c.b));
    out->push_back(char(c.g));
    out->push_back(char(c.r));
    out->push_back(0);
  }
  for (int y = img.height - 1; y >= 0; --y)
    for (int x = 0; x < img.width; ++x) out->push_back(char(index[img.At(x, y)]));
  return true;
}

bool DecodeBmp(const std::string& b, DecodedBmp* out) {
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
  const uint32_t fileSize = Get32(b, 2), offBits = Get32(b, 10);
  // Besides rejecting cut-off files, this keeps the unsigned subtraction fileSize - offBits below
  // from wrapping round.
  if (fileSize != b.size() || offBits < 54 || offBits > fileSize) return false;
  const int32_t w = int32_t(Get32(b, 18)), h = int32_t(Get32(b, 22));
  const int bits = Get16(b, 28);
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192 || (bits != 8 && bits != 24)) return false;
  const size_t pixelBytes = size_t(w) * size_t(h) * size_t(bits / 8);
  if (fileSize - offBits < pixelBytes) return false;
  // The palette size is taken from the gap between headers and pixels, not from the header field:
  // offset 66 gives 12 / 4 = 3 entries.
  const size_t paletteEntries = (offBits - 54) / 4;
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t row = size_t(h - 1 - y);
      if (bits == 24) {
        const size_t at = offBits + (row * size_t(w) + size_t(x)) * 3;
        img.Set(x, y, Rgb{uint8_t(b[at + 2]), uint8_t(b[at + 1]), uint8_t(b[at])});
      } else {
        const size_t i = uint8_t(b[offBits + row * size_t(w) + size_t(x)]);
        // Also keeps the palette read in front of the pixel data.
        if (i >= paletteEntries) return false;
        const size_t at = 54 + i * 4;
        img.Set(x, y, Rgb{uint8_t(b[at + 2]), uint8_t(b[at + 1]), uint8_t(b[at])});
      }
    }
  out->image = std::move(img);
  out->bitCount = bits;
  return true;
}

}  // namespace contentgen
