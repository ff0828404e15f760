// The battle HUD pictures "Bmp/Battle/*.bmp" and the exit sign "Bmp/go.bmp".
// Keyed pictures carry the key colour in their top-left pixel.
#include <cmath>

#include "content.h"

namespace contentgen {

namespace {

// One full turn in radians; a sine of kTwoPi * u * n with a whole n ends where it began as u goes
// from 0 to 1.
constexpr float kTwoPi = 6.2831853f;

// The backdrop: sky, far hills and a row of trees, all repeating every 640 pixels.
Image Forest() {
  Image img(640, 480);
  // Below row 300 the factor passes 1 and Mix clamps the result. The hills start at row 305 or
  // higher, so little of that sky stays visible.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) img.Set(x, y, Mix(Rgb{40, 70, 160}, Rgb{170, 200, 230}, float(y) / 300.0f));
  for (int x = 0; x < 640; ++x) {
    const float u = float(x) / 640.0f;
    // 2 and 5 are whole numbers of waves across the width, so the left and right edges meet. The
    // ridge stays between rows 215 and 305.
    const float hills = 260.0f + 30.0f * std::sin(kTwoPi * u * 2.0f) + 15.0f * std::sin(kTwoPi * u * 5.0f + 1.0f);
    for (int y = int(hills); y < 480; ++y) img.Set(x, y, Mix(Rgb{70, 110, 120}, Rgb{40, 70, 60}, float(y - 260) / 220.0f));
  }
  for (int k = 0; k < 16; ++k) {  // trees spaced evenly, so the row wraps seamlessly
    const int cx = k * 40 + 20, base = 360 + (k % 3) * 12, h = 70 + (k * 37 % 5) * 10;
    for (int y = base - h; y < base; ++y) {
      // The half-width grows from 2 at the tip to 17 on the last row: with h = 70, 69 * 16 / 70 is
      // 15, plus 2. Adding 640 before the remainder keeps a column left of 0 from giving a
      // negative index.
      const int half = (y - (base - h)) * 16 / h + 2;
      for (int dx = -half; dx <= half; ++dx) img.Set((cx + dx + 640) % 640, y, Rgb{20, uint8_t(80 + (k % 4) * 10), 40});
    }
    for (int y = base; y < base + 20; ++y)
      for (int dx = -3; dx <= 3; ++dx) img.Set((cx + dx + 640) % 640, y, Rgb{90, 60, 30});
  }
  // The ground goes on last and hides whatever reaches below row 380: a trunk with base 360 shows
  // whole, one with base 372 shows 8 rows, and one with base 384 is covered.
  for (int y = 380; y < 480; ++y)
    for (int x = 0; x < 640; ++x) img.Set(x, y, Mix(Rgb{50, 110, 40}, Rgb{30, 70, 25}, float(y - 380) / 100.0f));
  return img;
}

// The counters and clocks draw these cells 16 pixels apart, so each glyph keeps
// its ink, outline included, to columns 9..22 of its cell: neighbours then
// stand two pixels apart. Digits are bold seven-segment figures.
constexpr int kGlyphLeft = 10, kGlyphTop = 4, kGlyphWidth = 12, kGlyphHeight = 23, kStroke = 3;

// Segments a..g of each digit: top, upper right, lower right, bottom, lower left, upper left, middle;
// the one is a single upright i in the middle of the cell, so that it stands
// as far from its neighbours as the other digits do.
constexpr const char* kSegments[10] = {"abcdef", "i", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};

void FillSegment(Image& img, int ox, char segment, Rgb top, Rgb bottom) {
  const int w = kGlyphWidth, h = kGlyphHeight, s = kStroke, mid = (h - s) / 2;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  switch (segment) {
    case 'a': x0 = 0, y0 = 0, x1 = w, y1 = s; break;
    case 'b': x0 = w - s, y0 = 0, x1 = w, y1 = mid + s; break;
    case 'c': x0 = w - s, y0 = mid, x1 = w, y1 = h; break;
    case 'd': x0 = 0, y0 = h - s, x1 = w, y1 = h; break;
    case 'e': x0 = 0, y0 = mid, x1 = s, y1 = h; break;
    case 'f': x0 = 0, y0 = 0, x1 = s, y1 = mid + s; break;
    case 'i': x0 = (w - s) / 2, y0 = 0, x1 = x0 + s, y1 = h; break;
    default: x0 = 0, y0 = mid, x1 = w, y1 = mid + s; break;
  }
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      img.Set(ox + kGlyphLeft + x, kGlyphTop + y, Mix(top, bottom, float(y) / float(h - 1)));
}

// A one-pixel dark rim round everything drawn in the cell, so the figures
// read on the bright backdrop as well as on the dark ground.
void Outline(Image& img, int ox, Rgb rim) {
  Image copy = img;
  for (int y = 0; y < 32; ++y)
    for (int x = ox; x < ox + 32; ++x) {
      if (copy.At(x, y) != kKey) continue;
      bool touches = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= ox && nx < ox + 32 && ny >= 0 && ny < 32 && copy.At(nx, ny) != kKey) touches = true;
        }
      if (touches) img.Set(x, y, rim);
    }
}

Image Figures() {
  Image img(352, 32, kKey);
  const Rgb top{255, 255, 255}, bottom{255, 200, 40}, rim{20, 16, 60};
  for (int d = 0; d < 10; ++d) {
    for (const char* s = kSegments[d]; *s; ++s) FillSegment(img, 32 * d, *s, top, bottom);
    Outline(img, 32 * d, rim);
  }
  // The separator: two square dots in the middle of the cell.
  for (const int y0 : {8, 17})
    img.FillRect(320 + 14, y0, 320 + 18, y0 + 4, Mix(top, bottom, float(y0) / 22.0f));
  Outline(img, 320, rim);
  return img;
}

Image HitLabels() {
  Image img(192, 192, kKey);
  DrawTextInBox(img, "HITS", 0, 0, 128, 32, Rgb{255, 220, 60}, Rgb{100, 40, 0});
  DrawTextInBox(img, "DAMAGE", 0, 32, 128, 64, Rgb{255, 110, 60}, Rgb{100, 20, 0});
  DrawTextInBox(img, "BEST HIT", 0, 64, 128, 96, Rgb{120, 220, 255}, Rgb{0, 40, 100});
  DrawTextInBox(img, "BEST DAMAGE", 0, 96, 192, 128, Rgb{120, 255, 160}, Rgb{0, 80, 30});
  // The clocks draw these two over the left of their rectangles, with the
  // time's digits over the rest: the best-time label keeps to the first 100
  // columns (the battle's digits start 96 in, their ink 9 further), the record
  // sign to the first 184 (stretched to 202, beside digits 186 in). Both at
  // three times the font, about the height of the digits.
  DrawTextScaled(img, "BEST", 0, 128, 100, 160, 3.0f, Rgb{255, 255, 255}, Rgb{60, 60, 60});
  DrawTextScaled(img, "RECORD!", 0, 160, 184, 192, 3.0f, Rgb{255, 80, 200}, Rgb{90, 0, 60});
  return img;
}

// The frame around the two HP bars (screen y 55..63), with the button letters
// beside the two gauges below them; the picture is drawn at screen y 8.
Image HpFrame() {
  Image img(640, 128, kKey);
  const Rgb edge{230, 200, 120}, inside{30, 30, 50};
  auto box = [&](int x0, int y0, int x1, int y1) {
    img.FillRect(x0, y0, x1, y1, edge);
    img.FillRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, inside);
  };
  // Picture rows 43 to 59 land on screen rows 51 to 67. The 2-pixel edge leaves rows 53 to 65
  // inside, which hold the bars with two pixels to spare above and below.
  box(80, 43, 284, 59);
  box(352, 43, 560, 59);
  DrawTextInBox(img, "PLAYER", 84, 24, 180, 42, Rgb{255, 255, 255}, Rgb{0, 0, 0});
  DrawTextInBox(img, "ENEMY", 460, 24, 556, 42, Rgb{255, 255, 255}, Rgb{0, 0, 0});
  DrawTextInBox(img, "B", 176, 60, 194, 84, Rgb{255, 120, 120}, Rgb{0, 0, 0});
  DrawTextInBox(img, "A", 446, 60, 464, 84, Rgb{120, 160, 255}, Rgb{0, 0, 0});
  return img;
}

Image HpBar() {
  Image img(216, 12, kKey);
  // The first 20 columns and top 4 rows keep the key colour. The whole-number division by 8 makes
  // colour steps, 25 across the bar, and row 5 is a lighter version of each. That gives at most 51
  // colours with the key, well within a 256-entry palette.
  for (int x = 20; x < 216; ++x)
    for (int y = 4; y < 12; ++y)
      img.Set(x, y, Mix(Rgb{40, 220, 60}, Rgb{220, 240, 60}, float((x - 20) / 8) / 24.0f * 0.6f + (y == 5 ? 0.4f : 0.0f)));
  return img;
}

Image Power() {
  Image img(248, 190, kKey);
  const Rgb levels[3] = {{60, 140, 255}, {255, 220, 40}, {255, 60, 40}};
  for (int level = 0; level < 3; ++level) {
    // Levels are 64 rows apart and 60 tall; the last ends at 130 + 60 = 190, exactly the picture
    // height.
    const int y0 = 2 + 64 * level, y1 = y0 + 60;
    for (int column = 0; column < 2; ++column) {
      const int x0 = column == 0 ? 7 : 135, x1 = x0 + 113;
      for (int y = y0; y < y1; ++y) {
        // Brightness is 1 at mid-height and falls to 0.4 on the top row, so each panel looks
        // rounded. Both columns get the same shading.
        const float glow = 1.0f - std::fabs(float(y - y0) / 60.0f - 0.5f) * 1.2f;
        for (int x = x0; x < x1; ++x) img.Set(x, y, Mix(Scale(levels[level], 0.5f), levels[level], glow));
      }
    }
  }
  return img;
}

Image ItemWindow() {
  Image img(256, 48, kKey);
  img.FillRect(4, 2, 252, 46, Rgb{40, 40, 70});
  img.FrameRect(4, 2, 252, 46, 2, Rgb{200, 200, 230});
  // Slots are 40 pixels wide at a pitch of 48; the last spans 204 to 244, inside the window's
  // frame.
  for (int i = 0; i < 5; ++i) img.FrameRect(12 + 48 * i, 6, 52 + 48 * i, 42, 2, Rgb{140, 140, 190});
  return img;
}

Image ItemIcons() {
  // The picture is four 32-pixel cells: two leaves above, the medicine at the lower left, and
  // plain background at the lower right.
  Image img(64, 64, Rgb{20, 20, 40});
  auto leaf = [&](int ox, int oy, Rgb c, float size) {
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const float u = (float(x) - 16.0f) / size, v = (float(y) - 16.0f) / size;
        // A diamond reaching `size` pixels up and down but only size / 2.2 sideways, about 6 for
        // the larger leaf.
        if (std::fabs(u) * 2.2f + std::fabs(v) < 1.0f) img.Set(ox + x, oy + y, c);
      }
    // The stem is drawn over the leaf and ends 2 pixels below it. For size 13 it runs from row 3
    // to 31, so a larger leaf would spill into the cell below.
    img.Line(float(ox) + 16, float(oy) + 16 - size, float(ox) + 16, float(oy) + 16 + size + 2, 1.5f, Rgb{60, 110, 30});
  };
  leaf(0, 0, Rgb{40, 200, 60}, 13.0f);
  leaf(32, 0, Rgb{180, 230, 60}, 9.0f);
  img.FillRect(9, 40, 23, 60, Rgb{80, 150, 255});
  img.FillRect(12, 35, 20, 40, Rgb{240, 240, 240});
  // The red band overlaps the blue body and so has to follow it.
  img.FillRect(9, 46, 23, 51, Rgb{230, 30, 30});
  return img;
}

Image Buttons() {
  Image img(128, 128, kKey);
  const char* names[2] = {"B", "A"};
  const Rgb colours[2] = {{230, 70, 70}, {70, 110, 240}};
  for (int pressed = 0; pressed < 2; ++pressed)
    for (int b = 0; b < 2; ++b) {
      const int ox = 64 * b, oy = 64 * pressed;
      // The lower row holds the pressed buttons, brighter and 2 pixels lower. The red one becomes
      // 255, 160, 160, as 230 + 90 is clamped.
      const Rgb c = pressed ? AddClamped(colours[b], Rgb{90, 90, 90}) : colours[b];
      img.FillCircle(float(ox) + 32, float(oy) + 32 + float(pressed) * 2, 27, Rgb{20, 20, 20});
      // The face is smaller than the dark disc and one pixel higher, leaving a rim of 2 pixels
      // above and 4 below.
      img.FillCircle(float(ox) + 32, float(oy) + 31 + float(pressed) * 2, 24, c);
      DrawTextInBox(img, names[b], ox + 16, oy + 16 + pressed * 2, ox + 48, oy + 48 + pressed * 2, kWhite);
    }
  return img;
}

Image PracticeWords() {
  Image img(256, 64, kKey);
  DrawTextInBox(img, "PRACTICE", 4, 2, 252, 32, Rgb{255, 255, 120}, Rgb{60, 40, 0});
  DrawTextInBox(img, "ITEM KEY: DEMO", 4, 34, 252, 62, Rgb{220, 220, 255}, Rgb{20, 20, 60});
  return img;
}

Image DemoWords() {
  Image img(240, 40, kKey);
  DrawTextInBox(img, "DEMO", 0, 0, 144, 20, Rgb{255, 255, 255}, Rgb{40, 40, 40});
  const int xs[3] = {152, 185, 218};
  for (int j = 0; j < 3; ++j) {
    const std::string n(1, char('1' + j));
    DrawTextInBox(img, n, xs[j], 0, xs[j] + 20, 20, Rgb{255, 230, 40}, Rgb{90, 60, 0});
    // Lit digits are in the top row and grey ones below at the same x, so the two states of a
    // digit differ only by 20 rows. The grey ones use the overload without a shadow.
    DrawTextInBox(img, n, xs[j], 20, xs[j] + 20, 40, Rgb{110, 110, 110});
  }
  return img;
}

// The exit sign: black leaves the picture, pure white inverts it, colour adds.
Image GoSign() {
  Image img(200, 100, kBlack);
  img.FrameRect(6, 6, 194, 94, 5, kWhite);
  DrawTextInBox(img, "GO", 30, 14, 150, 86, Rgb{60, 200, 255});
  // An arrow after the word.
  for (int y = 30; y < 70; ++y) {
    // The row width rises from 0 at y 30 to 20 at y 50 and falls to 1 at y 69, giving a triangle
    // that points right. A width of 0 paints nothing.
    const int half = 20 - std::abs(y - 50);
    img.FillRect(160, y, 160 + half, y + 1, Rgb{255, 180, 40});
  }
  return img;
}

}  // namespace

bool AddHudImages(ContentTree& tree) {
  bool ok = PutBmp24(tree, "Bmp/Battle/森.bmp", Forest());
  // The call stands before `&& ok` so that it runs even after an earlier failure; one false still
  // makes the final result false.
  ok = PutBmp8(tree, "Bmp/Battle/figure.bmp", Figures()) && ok;
  ok = PutBmp8(tree, "Bmp/Battle/Hit.bmp", HitLabels()) && ok;
  ok = PutBmp24(tree, "Bmp/Battle/HP_frame.bmp", HpFrame()) && ok;
  ok = PutBmp8(tree, "Bmp/Battle/HP_Bar.bmp", HpBar()) && ok;
  ok = PutBmp24(tree, "Bmp/Battle/Power.bmp", Power()) && ok;
  ok = PutBmp8(tree, "Bmp/Battle/ItemWindow.bmp", ItemWindow()) && ok;
  ok = PutBmp24(tree, "Bmp/Battle/Item.bmp", ItemIcons()) && ok;
  ok = PutBmp8(tree, "Bmp/Battle/button.bmp", Buttons()) && ok;
  ok = PutBmp8(tree, "Bmp/Battle/word.bmp", PracticeWords()) && ok;
  ok = PutBmp8(tree, "Bmp/Battle/word2.bmp", DemoWords()) && ok;
  ok = PutBmp8(tree, "Bmp/go.bmp", GoSign()) && ok;
  return ok;
}

}  // namespace contentgen
