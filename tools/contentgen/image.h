// Pictures in memory (24-bit RGB, top row first) and the BMP files they become.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb& o) const { return !(*this == o); }
  bool operator<(const Rgb& o) const {
    return r != o.r ? r < o.r : (g != o.g ? g < o.g : b < o.b);
  }
};

// The colour the HUD and screen pictures use for their transparent corner.
constexpr Rgb kKey{255, 0, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

Rgb Mix(Rgb a, Rgb b, float t);  // t 0 gives a, 1 gives b
Rgb Scale(Rgb c, float k);       // clamped to 0..255
Rgb AddClamped(Rgb a, Rgb b);

struct Image {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;  // row 0 is the top row

  Image() = default;
  Image(int w, int h, Rgb fill = kBlack);
  Rgb At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  void Set(int x, int y, Rgb c);  // ignores points outside
  void Add(int x, int y, Rgb c);  // additive, clamped; ignores points outside
  void FillRect(int x0, int y0, int x1, int y1, Rgb c);  // [x0, x1) x [y0, y1)
  void FrameRect(int x0, int y0, int x1, int y1, int thickness, Rgb c);
  void FillCircle(float cx, float cy, float r, Rgb c);
  void Line(float x0, float y0, float x1, float y1, float thickness, Rgb c);
  void Blit(const Image& src, int x, int y);
};

// Letters of the platform's 8x8 bitmap font, sampled into a box so that any
// size fits: the text keeps the glyphs' shape, scaled by the largest factor
// that fits the box, centred in it. `shadow` (when not equal to `colour`) is
// drawn one pixel down-right first.
void DrawTextInBox(Image& img, const std::string& text, int x0, int y0, int x1, int y1, Rgb colour,
                   Rgb shadow);
void DrawTextInBox(Image& img, const std::string& text, int x0, int y0, int x1, int y1, Rgb colour);
// The same at `scale` times the 8-pixel font, smaller only where the box is
// too small for it: labels drawn this way share one size.
void DrawTextScaled(Image& img, const std::string& text, int x0, int y0, int x1, int y1, float scale, Rgb colour,
                    Rgb shadow);
// Whole-number scaled text with its top-left corner at (x, y).
void DrawTextAt(Image& img, const std::string& text, int x, int y, int scale, Rgb colour);
bool FontPixel(char c, int x, int y);

// BMP files: bottom-up, no compression. The palettised form needs at most 256
// distinct colours (false otherwise). Widths must be multiples of 4 so rows
// carry no padding (false otherwise).
bool EncodeBmp24(const Image& img, std::string* out);
bool EncodeBmp8(const Image& img, std::string* out);

// Reads back the two forms above (8 and 24 bits, bottom-up, unpadded rows);
// anything else or any short block gives false.
struct DecodedBmp {
  Image image;
  int bitCount = 0;
};
bool DecodeBmp(const std::string& bytes, DecodedBmp* out);

}  // namespace contentgen
