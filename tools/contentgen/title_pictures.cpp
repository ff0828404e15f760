// The pictures of the 2D screens "Bmp/title/*.bmp": title, intro words and
// their sparkle masks, menu and option labels, loading, game over, ending.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "content.h"

namespace contentgen {

namespace {

constexpr int kW = 320, kH = 240;
// The three intro words sit in the same box in their picture and in its mask.
constexpr int kWordX0 = 20, kWordY0 = 90, kWordX1 = 300, kWordY1 = 150;

Image Backdrop(Rgb top, Rgb bottom) {
  Image img(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) img.Set(x, y, Mix(top, bottom, float(y) / float(kH - 1)));
  return img;
}

// Two crossed swords behind the title.
void Swords(Image& img, int cx, int cy) {
  img.Line(float(cx) - 70, float(cy) + 50, float(cx) + 70, float(cy) - 50, 5, Rgb{200, 210, 230});
  img.Line(float(cx) + 70, float(cy) + 50, float(cx) - 70, float(cy) - 50, 5, Rgb{230, 210, 170});
  img.Line(float(cx) - 56, float(cy) + 28, float(cx) - 40, float(cy) + 52, 4, Rgb{160, 110, 40});
  img.Line(float(cx) + 56, float(cy) + 28, float(cx) + 40, float(cy) + 52, 4, Rgb{160, 110, 40});
}

// The options screen draws its rows (canvas x 40..280, y 40..190) over the
// first title picture: there it is kept dim and free of text.
constexpr int kOptionRowsX0 = 36, kOptionRowsY0 = 38, kOptionRowsX1 = 284, kOptionRowsY1 = 194;

void Dim(Image& img, int x0, int y0, int x1, int y1, float factor) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) img.Set(x, y, Scale(img.At(x, y), factor));
}

Image Title(int variant) {
  Image img = variant == 0 ? Backdrop(Rgb{10, 20, 60}, Rgb{80, 30, 90})
                           : (variant == 1 ? Backdrop(Rgb{60, 10, 20}, Rgb{20, 10, 60}) : Backdrop(Rgb{10, 40, 40}, Rgb{10, 10, 50}));
  Swords(img, 160, variant == 0 ? 116 : 70);
  if (variant == 0) {
    Dim(img, kOptionRowsX0, kOptionRowsY0, kOptionRowsX1, kOptionRowsY1, 0.4f);
    DrawTextInBox(img, "Vuro Dava Vazu!", 10, 2, 310, 36, Rgb{255, 230, 120}, Rgb{90, 30, 0});
    DrawTextInBox(img, "A TWIN SWORD ACTION", 40, 204, 280, 222, Rgb{200, 220, 255}, Rgb{0, 0, 40});
  } else {
    DrawTextInBox(img, "Vuro Dava Vazu!", 10, 30, 310, 74, Rgb{255, 230, 120}, Rgb{90, 30, 0});
  }
  if (variant == 1) DrawTextInBox(img, "SWORD", kWordX0, kWordY0, kWordX1, kWordY1, Rgb{255, 255, 255}, Rgb{60, 60, 120});
  return img;
}


Image Word(const std::string& word, Rgb top, Rgb bottom, Rgb ink) {
  Image img = Backdrop(top, bottom);
  DrawTextInBox(img, word, kWordX0, kWordY0, kWordX1, kWordY1, ink, Scale(ink, 0.3f));
  return img;
}

// Black pixels are where the sparkles gather; everything else is clearly not
// black. The intro hands one black pixel to each of its 400 sparkles in scan
// order, so the word is drawn as exactly 400 dots spread over its letters: a
// grid as fine as still leaves 400 of its points on the letters, thinned
// evenly to 400.
Image Mask(const std::string& word) {
  constexpr int kSparkles = 400;
  Image letters(kW, kH, Rgb{128, 128, 128});
  DrawTextInBox(letters, word, kWordX0, kWordY0, kWordX1, kWordY1, kBlack);
  auto onGrid = [&letters](int spacing) {
    std::vector<std::pair<int, int>> points;
    for (int y = kWordY0; y < kWordY1; y += spacing)
      for (int x = kWordX0; x < kWordX1; x += spacing)
        if (letters.At(x, y) == kBlack) points.push_back({x, y});
    return points;
  };
  std::vector<std::pair<int, int>> points = onGrid(1);
  for (int spacing = 2; spacing < 16; ++spacing) {
    std::vector<std::pair<int, int>> coarser = onGrid(spacing);
    if (coarser.size() < static_cast<size_t>(kSparkles)) break;
    points = std::move(coarser);
  }
  Image img(kW, kH, Rgb{128, 128, 128});
  const size_t count = points.size();
  for (size_t i = 0; i < static_cast<size_t>(kSparkles) && count > 0; ++i) {
    const auto& p = points[i * count / kSparkles];
    img.Set(p.first, p.second, kBlack);
  }
  return img;
}

Image Caption(const std::string& big, int bigY, const std::string& small, int smallY, Rgb top, Rgb bottom, Rgb ink) {
  Image img = Backdrop(top, bottom);
  DrawTextInBox(img, big, 20, bigY, 300, bigY + 50, ink, Scale(ink, 0.3f));
  DrawTextInBox(img, small, 40, smallY, 280, smallY + 20, Rgb{220, 220, 220});
  return img;
}

Image Logo() {
  Image img(kW, kH, Rgb{250, 250, 245});
  img.FillCircle(160, 100, 40, Rgb{30, 90, 200});
  img.FillCircle(160, 100, 28, Rgb{250, 250, 245});
  img.Line(130, 130, 190, 70, 8, Rgb{220, 60, 40});
  DrawTextInBox(img, "VDV WORKS", 60, 160, 260, 190, Rgb{30, 30, 60});
  return img;
}

// Menu and option labels at the rectangles the title screens cut from it, all
// at one size (10-pixel letters) that leaves room between the values.
Image OptionLabels() {
  constexpr float kLabelScale = 1.25f;
  Image img(240, 180, kBlack);
  auto Label = [&img](const char* text, int x0, int y0, int x1, int y1, Rgb colour) {
    DrawTextScaled(img, text, x0, y0, x1, y1, kLabelScale, colour, colour);
  };
  const Rgb label{255, 255, 255}, value{255, 220, 80};
  struct Box {
    int x0, y0, x1, y1;
    const char* text;
    Rgb colour;
  };
  // The menu draws its four items from boxes of different widths to screen
  // boxes starting at x 160, 160, 154 and 160: each word starts where it
  // lands at canvas x 166, so the items line up on their left.
  struct MenuItem {
    int x0, y0, x1, y1, screenX0;
    const char* text;
  };
  const MenuItem menu[] = {
      {53, 120, 158, 150, 160, "1 PLAYER"},
      {136, 150, 240, 180, 160, "2 PLAYERS"},
      {0, 150, 136, 180, 154, "PRACTICE"},
      {158, 120, 240, 150, 160, "OPTION"},
  };
  constexpr int kMenuTextX = 166;
  for (const MenuItem& m : menu) {
    // A box one pixel wider than the text on each side puts it at the box's x0 + 1.
    const int x0 = m.x0 + kMenuTextX - m.screenX0 - 1;
    const int x1 = std::min(m.x1, x0 + int(8.0f * kLabelScale * float(std::strlen(m.text))) + 2);
    Label(m.text, x0, m.y0, x1, m.y1, label);
  }
  const Box boxes[] = {
      {0, 0, 160, 30, "DIFFICULTY", label},     {0, 30, 160, 60, "EFFECTS", label},
      {0, 60, 160, 90, "FILTER", label},        {0, 90, 160, 120, "SOUND", label},
      {0, 120, 54, 150, "EXIT", label},
  };
  for (const Box& b : boxes) Label(b.text, b.x0, b.y0, b.x1, b.y1, b.colour);
  const char* difficulty[3] = {"E", "N", "H"};
  const char* effects[3] = {"0", "1", "2"};
  for (int v = 0; v < 3; ++v) {
    Label(difficulty[v], 165 + 20 * v, 0, 185 + 20 * v, 30, value);
    Label(effects[v], 165 + 20 * v, 30, 185 + 20 * v, 60, value);
  }
  // g_nearestTextures 0 filters linearly, 1 takes the nearest texel.
  const char* filter[2] = {"LIN", "DOT"};
  const char* sound[2] = {"ON", "OFF"};
  for (int v = 0; v < 2; ++v) {
    Label(filter[v], 160 + 35 * v, 60, 195 + 35 * v, 90, value);
    Label(sound[v], 160 + 35 * v, 90, 195 + 35 * v, 120, value);
  }
  return img;
}

Image Shine() {
  Image img(8, 8, kBlack);
  for (int i = 0; i < 8; ++i) {
    img.Set(i, 3, Rgb{160, 200, 255});
    img.Set(i, 4, Rgb{160, 200, 255});
    img.Set(3, i, Rgb{160, 200, 255});
    img.Set(4, i, Rgb{160, 200, 255});
  }
  img.FillRect(2, 2, 6, 6, Rgb{220, 240, 255});
  img.FillRect(3, 3, 5, 5, kWhite);
  return img;
}

}  // namespace

bool AddTitlePictures(ContentTree& tree) {
  bool ok = true;
  auto put24 = [&](const char* name, const Image& img) { ok = PutBmp24(tree, std::string("Bmp/title/") + name, img) && ok; };
  auto put8 = [&](const char* name, const Image& img) { ok = PutBmp8(tree, std::string("Bmp/title/") + name, img) && ok; };
  put24("title.bmp", Title(0));
  put24("title2.bmp", Title(1));
  put24("title3.bmp", Title(2));
  put24("loading.bmp", Caption("NOW LOADING", 80, "GET READY", 150, Rgb{0, 0, 0}, Rgb{20, 20, 60}, Rgb{120, 200, 255}));
  put24("logo.bmp", Logo());
  put24("presents.bmp", Word("PRESENTS", Rgb{20, 20, 40}, Rgb{60, 20, 60}, Rgb{255, 200, 120}));
  put24("action.bmp", Word("ACTION", Rgb{40, 10, 10}, Rgb{90, 40, 10}, Rgb{255, 120, 60}));
  put8("_presents.bmp", Mask("PRESENTS"));
  put8("_action.bmp", Mask("ACTION"));
  put8("_sword.bmp", Mask("SWORD"));
  put24("gameover.bmp", Caption("GAME OVER", 80, "PRESS A BUTTON", 150, Rgb{40, 0, 0}, Rgb{0, 0, 0}, Rgb{255, 60, 40}));
  // The ending draws the times over the middle (canvas y 129..161): kept clear.
  put24("end.bmp", Caption("THE END", 40, "THANK YOU FOR PLAYING", 190, Rgb{10, 30, 70}, Rgb{120, 90, 40}, Rgb{255, 240, 180}));
  put8("option.bmp", OptionLabels());
  put8("shine.bmp", Shine());
  return ok;
}

}  // namespace contentgen
