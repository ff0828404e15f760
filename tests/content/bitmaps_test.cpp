// The pictures, read as the game reads them: sizes, depths, key corners and
// the rectangles the HUD and the title screens cut out of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <set>

#include "content_readers.h"

namespace content_test {
namespace {

// Decodes the generated pictures from the in-memory content tree and measures their pixels,
// without drawing anything. Load turns a path into a Bitmap and records its own failure, so a test
// can go straight on to count drawn pixels with Visible or to compare areas copied by Cut.
// Rectangles are half-open: x1 and y1 lie one past the last pixel, so width is x1 - x0. Neither
// helper checks bounds, so a rectangle has to fit inside the picture it is used on. Comparisons go
// through To565 where the colour on the display matters, and use the full 24 bits elsewhere.
struct Rect {
  int x0, y0, x1, y1;
};

Bitmap Load(const std::string& path) {
  Bitmap bmp;
  const auto it = Tree().find(path);
  if (it == Tree().end()) {
    // ADD_FAILURE marks the test failed but lets it run on. The ASSERT macros return without a
    // value, so they cannot be used in a function that returns a Bitmap.
    ADD_FAILURE() << path << " is not written";
    return bmp;
  }
  const std::string error = ReadBitmap(it->second, &bmp);
  EXPECT_EQ(error, "") << path;
  return bmp;
}

// Pixels of the rectangle that differ from the picture's key (top-left) colour.
int Visible(const Bitmap& b, Rect r) {
  // Both colours are reduced to 5-6-5 before comparing, so a difference lost on the display does
  // not count as drawn. On a black key, 0x000007 is still the key, while 0x000008 is visible.
  int n = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) n += To565(b.At(x, y)) != To565(b.At(0, 0));
  return n;
}

// Flattens the area row by row so that whole cells can be compared, or put into a std::set, as one
// value. The vector does not carry the area's width, so the result is most telling between areas
// of the same shape.
std::vector<uint32_t> Cut(const Bitmap& b, Rect r) {
  std::vector<uint32_t> v;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) v.push_back(b.At(x, y));
  return v;
}

TEST(Bitmaps, EveryPictureLoadsWithTheSizeTheGameCutsFrom) {
  struct Want {
    const char* path;
    int w, h;
    // Exact pictures must have this very size; for the others w and h are a minimum, enough to
    // contain the rectangles cut from them.
    bool exact;
  };
  const Want wants[] = {
      {"Bmp/Battle/森.bmp", 640, 480, false},       {"Bmp/Battle/figure.bmp", 352, 32, false},
      {"Bmp/Battle/Hit.bmp", 192, 192, false},      {"Bmp/Battle/HP_frame.bmp", 640, 128, false},
      {"Bmp/Battle/HP_Bar.bmp", 216, 12, false},    {"Bmp/Battle/Power.bmp", 248, 190, false},
      {"Bmp/Battle/ItemWindow.bmp", 256, 48, false}, {"Bmp/Battle/Item.bmp", 64, 64, false},
      {"Bmp/Battle/button.bmp", 128, 128, false},   {"Bmp/Battle/word.bmp", 256, 64, false},
      {"Bmp/Battle/word2.bmp", 240, 40, false},     {"Bmp/go.bmp", 200, 100, true},
      {"Bmp/title/title.bmp", 320, 240, true},      {"Bmp/title/title2.bmp", 320, 240, true},
      {"Bmp/title/title3.bmp", 320, 240, true},     {"Bmp/title/loading.bmp", 320, 240, true},
      {"Bmp/title/logo.bmp", 320, 240, true},       {"Bmp/title/presents.bmp", 320, 240, true},
      {"Bmp/title/action.bmp", 320, 240, true},     {"Bmp/title/gameover.bmp", 320, 240, true},
      {"Bmp/title/end.bmp", 320, 240, true},        {"Bmp/title/_presents.bmp", 320, 240, true},
      {"Bmp/title/_action.bmp", 320, 240, true},    {"Bmp/title/_sword.bmp", 320, 240, true},
      {"Bmp/title/option.bmp", 240, 180, false},    {"Bmp/title/shine.bmp", 8, 8, true},
  };
  for (const Want& w : wants) {
    const Bitmap b = Load(w.path);
    if (w.exact) {
      EXPECT_EQ(b.width, w.w) << w.path;
      EXPECT_EQ(b.height, w.h) << w.path;
    } else {
      EXPECT_GE(b.width, w.w) << w.path;
      EXPECT_GE(b.height, w.h) << w.path;
    }
  }
}

TEST(Bitmaps, BothDepthsAreWrittenAndEveryBitmapIsReadable) {
  std::set<int> depths;
  int count = 0;
  for (const auto& [path, bytes] : Tree()) {
    // The length test has to come first: for a path under four characters, size() - 4 would wrap
    // round and compare would throw. The suffix match is case-sensitive.
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".bmp") != 0) continue;
    Bitmap b;
    EXPECT_EQ(ReadBitmap(bytes, &b), "") << path;
    depths.insert(b.bits);
    ++count;
  }
  // 20 effect textures, 12 pictures from Bmp/Battle and Bmp/go.bmp together, and 14 title
  // pictures. Adding or removing a bitmap means changing this sum.
  EXPECT_EQ(count, 20 + 12 + 14);
  EXPECT_EQ(depths, (std::set<int>{8, 24}));
}

TEST(Bitmaps, ReaderRefusesBrokenFiles) {
  std::string good = Tree().at("Bmp/go.bmp");
  Bitmap b;
  ASSERT_EQ(ReadBitmap(good, &b), "");
  // With one byte gone, the size stored in the header no longer equals the length of the data,
  // which ReadBitmap checks before it touches any pixel.
  std::string truncated = good.substr(0, good.size() - 1);
  EXPECT_NE(ReadBitmap(truncated, &b), "");
  std::string topDown = good;
  // Bytes 22 to 25 hold the height, lowest byte first, so 0xFF in byte 25 sets the sign bit. The
  // file length is unchanged, so the size check still passes and the height check is the one that
  // refuses it.
  topDown[25] = char(0xFF);  // negative height
  EXPECT_NE(ReadBitmap(topDown, &b), "");
}

TEST(Bitmaps, HudRectanglesHoldSomethingToDraw) {
  struct Cut {
    const char* path;
    Rect r;
    bool full;  // every pixel drawn (bars and gauges), not only some
  };
  std::vector<Cut> cuts = {
      {"Bmp/Battle/Hit.bmp", {0, 0, 128, 32}, false},      {"Bmp/Battle/Hit.bmp", {0, 32, 128, 64}, false},
      {"Bmp/Battle/Hit.bmp", {0, 64, 128, 96}, false},     {"Bmp/Battle/Hit.bmp", {0, 96, 192, 128}, false},
      {"Bmp/Battle/Hit.bmp", {0, 128, 192, 160}, false},   {"Bmp/Battle/Hit.bmp", {0, 160, 192, 192}, false},
      {"Bmp/Battle/HP_frame.bmp", {0, 0, 640, 128}, false}, {"Bmp/Battle/HP_Bar.bmp", {20, 4, 216, 12}, true},
      {"Bmp/Battle/ItemWindow.bmp", {0, 0, 256, 48}, false}, {"Bmp/Battle/word.bmp", {0, 0, 256, 64}, false},
      {"Bmp/Battle/word2.bmp", {0, 0, 144, 20}, false},
  };
  // Eleven cells of 32 pixels: the digits, then the separator at x 320 to 352, which is why the
  // picture must be at least 352 wide.
  for (int d = 0; d <= 10; ++d) cuts.push_back({"Bmp/Battle/figure.bmp", {32 * d, 0, 32 * d + 32, 32}, false});
  for (int cell = 0; cell < 4; ++cell)
    cuts.push_back({"Bmp/Battle/button.bmp", {64 * (cell % 2), 64 * (cell / 2), 64 * (cell % 2) + 64, 64 * (cell / 2) + 64}, false});
  for (int x : {152, 185, 218})
    for (int y : {0, 20}) cuts.push_back({"Bmp/Battle/word2.bmp", {x, y, x + 20, y + 20}, false});
  // Six gauge cells in two columns and three rows. The last one ends at x 135 + 113 = 248 and y
  // 130 + 60 = 190, exactly the minimum size demanded of Power.bmp.
  for (int y : {2, 66, 130})
    for (int x : {7, 135}) cuts.push_back({"Bmp/Battle/Power.bmp", {x, y, x + 113, y + 60}, true});
  for (const Cut& c : cuts) {
    const Bitmap b = Load(c.path);
    const int area = (c.r.x1 - c.r.x0) * (c.r.y1 - c.r.y0);
    // A full cell may not contain a single key pixel. Any other needs more than a fortieth of its
    // area drawn: a 32x32 cell has 1024 pixels, 1024 / 40 is 25, so 26 are enough.
    if (c.full)
      EXPECT_EQ(Visible(b, c.r), area) << c.path << " at " << c.r.x0 << "," << c.r.y0;
    else
      EXPECT_GT(Visible(b, c.r), area / 40) << c.path << " at " << c.r.x0 << "," << c.r.y0;
  }
}

TEST(Bitmaps, GlyphsThatMeanDifferentThingsLookDifferent) {
  // Digits and separator, the lit and dim demonstration labels, the gauge levels.
  const Bitmap fig = Load("Bmp/Battle/figure.bmp");
  // The set keeps identical cells only once, so its size equals the number of cells only when no
  // two match.
  std::set<std::vector<uint32_t>> digits;
  for (int d = 0; d <= 10; ++d) digits.insert(Cut(fig, {32 * d, 0, 32 * d + 32, 32}));
  EXPECT_EQ(digits.size(), 11u) << "two figure cells look alike";

  const Bitmap word2 = Load("Bmp/Battle/word2.bmp");
  std::set<std::vector<uint32_t>> demo;
  for (int x : {152, 185, 218})
    for (int y : {0, 20}) demo.insert(Cut(word2, {x, y, x + 20, y + 20}));
  EXPECT_EQ(demo.size(), 6u);

  const Bitmap power = Load("Bmp/Battle/Power.bmp");
  std::set<uint16_t> levels;
  // One pixel near the middle of each left-hand gauge cell: the cells start at y 2, 66 and 130 and
  // are 60 high. Levels are compared as 5-6-5 because they must still differ on the display.
  for (int y : {32, 96, 160}) levels.insert(To565(power.At(60, y)));
  EXPECT_EQ(levels.size(), 3u) << "gauge levels need one colour each";
}

// The counters and clocks draw the 32-pixel figure cells 16 pixels apart: a
// glyph whose ink strays out of the middle 16 columns runs into its neighbour.
TEST(Bitmaps, FigureGlyphsKeepToTheMiddleOfTheirCells) {
  const Bitmap fig = Load("Bmp/Battle/figure.bmp");
  const uint16_t key = To565(fig.At(0, 0));
  const char* names[11] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "separator"};
  for (int g = 0; g <= 10; ++g) {
    SCOPED_TRACE(names[g]);
    int left = 32, right = -1, top = 32, bottom = -1, bright = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const uint32_t c = fig.At(32 * g + x, y);
        if (To565(c) == key) continue;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
        const int luma = (int(c >> 16 & 0xFF) * 3 + int(c >> 8 & 0xFF) * 6 + int(c & 0xFF)) / 10;
        bright += luma > 180;
      }
    EXPECT_GE(left, 8);
    EXPECT_LT(right, 24);
    EXPECT_LE(right - left + 1, 14);
    // Centred within a pixel, so that every glyph keeps the same gap to both neighbours.
    EXPECT_LE(std::abs(left + right - 31), 1);
    if (g < 10) {
      // A digit fills its column: as wide as the spacing allows (but for the
      // one, a single upright), two thirds of the cell high, bold.
      if (g != 1) {
        EXPECT_GE(right - left + 1, 12);
      }
      EXPECT_GE(bottom - top + 1, 22);
      EXPECT_GE(bright, 40) << "strokes too thin to read at a glance";
    }
  }
}

// The clocks draw the best-time label and the record sign keyed, left of the
// time's eight cells and in the same rows: label ink in a column where a
// digit's ink can be gets drawn over and reads as part of the time.
TEST(Bitmaps, TimeLabelsStayClearOfTheTimeDigits) {
  const Bitmap fig = Load("Bmp/Battle/figure.bmp");
  const Bitmap hit = Load("Bmp/Battle/Hit.bmp");
  const uint16_t figKey = To565(fig.At(0, 0)), hitKey = To565(hit.At(0, 0));
  int digitInk = 32;  // first inked column of any digit, within its cell
  for (int d = 0; d < 10; ++d)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (To565(fig.At(32 * d + x, y)) != figKey) digitInk = std::min(digitInk, x);
  struct Case {
    const char* name;
    Rect source, dest;
    int firstCell;  // screen x of the leftmost time cell
  };
  const Case cases[] = {
      {"best-time label in the battle", {0, 128, 192, 160}, {400, 416, 592, 448}, 496},
      {"best-time label in the ending", {0, 128, 192, 160}, {228, 258, 420, 290}, 340},
      {"record sign in the ending", {0, 160, 192, 192}, {154, 290, 356, 322}, 340},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int sw = c.source.x1 - c.source.x0, dw = c.dest.x1 - c.dest.x0;
    int inkRight = -1, inked = 0;
    for (int i = 0; i < dw; ++i) {
      const int sx = c.source.x0 + (2 * i + 1) * sw / (2 * dw);  // the blit samples pixel centres
      for (int y = c.source.y0; y < c.source.y1; ++y)
        if (To565(hit.At(sx, y)) != hitKey) inkRight = c.dest.x0 + i, ++inked;
    }
    EXPECT_GT(inked, 300) << "too little to read";
    EXPECT_LT(inkRight, c.firstCell + digitInk);
  }
}

TEST(Bitmaps, ItemIconsAreDistinctAndDrawnOnTheirOwnGround) {
  const Bitmap items = Load("Bmp/Battle/Item.bmp");
  const Rect icons[3] = {{0, 0, 32, 32}, {32, 0, 64, 32}, {0, 32, 32, 64}};
  std::set<std::vector<uint32_t>> seen;
  for (const Rect& r : icons) {
    seen.insert(Cut(items, r));
    std::set<uint32_t> colours;
    for (uint32_t c : Cut(items, r)) colours.insert(c);
    EXPECT_GE(colours.size(), 2u) << "an icon is one flat colour";
  }
  EXPECT_EQ(seen.size(), 3u);
}

TEST(Bitmaps, KeyedPicturesKeepTheirKeyOnlyWhereNothingIsDrawn) {
  // The HUD cells are drawn keyed: the key colour must not turn up inside a bar.
  for (const char* path : {"Bmp/Battle/HP_Bar.bmp", "Bmp/Battle/Power.bmp", "Bmp/Battle/figure.bmp"}) {
    const Bitmap b = Load(path);
    // Magenta has to survive both 16-bit layouts unchanged in meaning: it becomes 0xF81F in 5-6-5
    // and 0x7C1F in 5-5-5. Only the corner is examined here; the full cells in the HUD test cover
    // the inside of the bars.
    const uint16_t key = To565(b.At(0, 0));
    EXPECT_EQ(key, To565(0xFF00FF)) << path;
    EXPECT_EQ(To555(b.At(0, 0)), To555(0xFF00FF)) << path;
  }
}

TEST(Bitmaps, ExitSignHasBlackWhiteAndColourAreas) {
  const Bitmap go = Load("Bmp/go.bmp");
  int black = 0, white = 0, colour = 0;
  for (uint32_t c : go.rgb) {
    if (c == 0) ++black;
    else if (c == 0xFFFFFF) ++white;
    else ++colour;
  }
  // The sign has 200 x 100 = 20000 pixels, so black must cover more than a quarter of it.
  EXPECT_GT(black, 20000 / 4);
  EXPECT_GT(white, 500);
  EXPECT_GT(colour, 1000);
}

// The intro gives each of its 400 sparkles one black pixel, in scan order: a
// mask of exactly 400 dots spread over the word lets them spell it, where a
// solid word would pile them up along its top edge.
TEST(Bitmaps, SparkleMasksSpellTheirWordIn400Dots) {
  for (const char* path : {"Bmp/title/_presents.bmp", "Bmp/title/_action.bmp", "Bmp/title/_sword.bmp"}) {
    SCOPED_TRACE(path);
    const Bitmap m = Load(path);
    int targets = 0, nearBlack = 0;
    // The limits start inside out so the first dot sets all four. With no dots, maxX - minX stays
    // negative and the spread checks fail too.
    int minX = m.width, maxX = -1, minY = m.height, maxY = -1;
    for (int y = 0; y < m.height; ++y) {
      for (int x = 0; x < m.width; ++x) {
        const uint32_t c = m.At(x, y);
        if (To565(c) != 0) continue;
        // Counts colours that are not black in the file but turn black in 5-6-5, such as 0x070307.
        // Each would be an additional dot on the display beyond the 400 counted here.
        nearBlack += (c != 0);
        if (c != 0) continue;
        ++targets;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    }
    EXPECT_EQ(targets, 400);
    EXPECT_EQ(nearBlack, 0) << "colours that turn black on the display";
    EXPECT_NE(To565(m.At(0, 0)), 0);
    // Spread over the whole word, not gathered at its top.
    EXPECT_GT(maxX - minX, 150);
    EXPECT_GT(maxY - minY, 20);
  }
  // Each word is a different shape.
  EXPECT_NE(Tree().at("Bmp/title/_presents.bmp"), Tree().at("Bmp/title/_action.bmp"));
  EXPECT_NE(Tree().at("Bmp/title/_action.bmp"), Tree().at("Bmp/title/_sword.bmp"));
}

TEST(Bitmaps, OptionLabelsFillTheRectanglesTheMenuCuts) {
  const Bitmap o = Load("Bmp/title/option.bmp");
  EXPECT_EQ(o.At(0, 0), 0u) << "top-left must be black";
  std::vector<Rect> labels = {{53, 120, 158, 150}, {136, 150, 240, 180}, {0, 150, 136, 180}, {158, 120, 240, 150},
                              {0, 0, 160, 30},     {0, 30, 160, 60},     {0, 60, 160, 90},   {0, 90, 160, 120},
                              {0, 120, 54, 150}};
  for (int v = 0; v < 3; ++v) {
    labels.push_back({165 + 20 * v, 0, 185 + 20 * v, 30});
    labels.push_back({165 + 20 * v, 30, 185 + 20 * v, 60});
  }
  for (int v = 0; v < 2; ++v) {
    labels.push_back({160 + 35 * v, 60, 195 + 35 * v, 90});
    labels.push_back({160 + 35 * v, 90, 195 + 35 * v, 120});
  }
  std::set<std::vector<uint32_t>> distinct;
  int shortest = 1000, tallest = 0;
  for (const Rect& r : labels) {
    EXPECT_GT(Visible(o, r), 10) << "label at " << r.x0 << "," << r.y0 << " is empty";
    distinct.insert(Cut(o, r));
    // Starting inside out makes an empty label measure negative: for rows 120 to 150 it gives 119
    // - 150 + 1 = -30, which fails the minimum height below.
    int top = r.y1, bottom = r.y0 - 1;
    for (int y = r.y0; y < r.y1; ++y)
      for (int x = r.x0; x < r.x1; ++x)
        if (o.At(x, y) != 0) top = std::min(top, y), bottom = std::max(bottom, y);
    shortest = std::min(shortest, bottom - top + 1);
    tallest = std::max(tallest, bottom - top + 1);
  }
  EXPECT_EQ(distinct.size(), labels.size()) << "two labels look alike";
  // One legible size for every label, whatever the size of its rectangle.
  EXPECT_GE(shortest, 9);
  EXPECT_LE(tallest - shortest, 2);
}

// The menu copies each item from its own box to a screen box that starts at
// a slightly different x: the items read as a column only when their words
// start at one canvas x, whole inside their boxes.
TEST(Bitmaps, MenuItemsLineUpOnTheirLeft) {
  const Bitmap o = Load("Bmp/title/option.bmp");
  struct Item {
    const char* name;
    Rect source;
    int screenX0;
  };
  const Item items[] = {
      {"one player", {53, 120, 158, 150}, 160},
      {"two players", {136, 150, 240, 180}, 160},
      {"practice", {0, 150, 136, 180}, 154},
      {"options", {158, 120, 240, 150}, 160},
  };
  int leftmost = 1000, rightmost = -1;  // of the words' first ink on the canvas
  for (const Item& it : items) {
    SCOPED_TRACE(it.name);
    int left = it.source.x1, right = -1;
    for (int y = it.source.y0; y < it.source.y1; ++y)
      for (int x = it.source.x0; x < it.source.x1; ++x)
        if (o.At(x, y) != 0) left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, 0) << "nothing drawn";
    EXPECT_GT(left, it.source.x0) << "word cut at the box's left";
    EXPECT_LT(right, it.source.x1 - 1) << "word cut at the box's right";
    const int screenLeft = it.screenX0 + left - it.source.x0;
    leftmost = std::min(leftmost, screenLeft), rightmost = std::max(rightmost, screenLeft);
  }
  // First letters differ by a blank font column at most ("1" against "P").
  EXPECT_LE(rightmost - leftmost, 2);
}

// The options rows are drawn over the first title picture (canvas x 40..280,
// y 40..190): no title text there, and a dim ground that the labels stand out on.
TEST(Bitmaps, TheTitlePictureIsQuietWhereTheOptionRowsAre) {
  const Bitmap t = Load("Bmp/title/title.bmp");
  int brightest = 0;
  for (int y = 40; y < 190; ++y)
    for (int x = 40; x < 280; ++x) {
      const uint32_t c = t.At(x, y);
      // Brightness is the strongest single channel, not a weighted grey, so pure blue 0x0000FF
      // counts as 255.
      brightest = std::max(brightest, int(std::max({c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF})));
    }
  EXPECT_LT(brightest, 110);
}

TEST(Bitmaps, EffectTexturesAreSquareGlowsOnBlack) {
  const char* names[20] = {"impact", "flash", "attack", "ring",    "wind",     "light",  "fire",
                           "water",  "water2", "thunder", "thunder2", "bomb",   "magic", "book",
                           "flash2", "zone",  "waterzone", "fog",   "ene_face", "satan"};
  for (const char* n : names) {
    const Bitmap b = Load(std::string("bmp/effect/") + n + ".bmp");
    EXPECT_EQ(b.width, b.height) << n;
    EXPECT_TRUE(b.width == 64 || b.width == 128) << n;
    int bright = 0;
    // Black adds nothing, so only pixels still non-black in 5-6-5 count. A 64x64 texture needs
    // more than 4096 / 50 = 81 of them.
    for (uint32_t c : b.rgb) bright += To565(c) != 0;
    EXPECT_GT(bright, b.width * b.height / 50) << n << " shows almost nothing when added";
  }
  for (const char* n : {"impact", "flash", "ring", "light", "bomb", "magic", "ene_face", "satan", "zone"})
    EXPECT_EQ(Load(std::string("bmp/effect/") + n + ".bmp").At(0, 0), 0u) << n << ": corner must be black";
  // Faces are sampled from their corner texel across a whole quad: black borders all round.
  for (const char* n : {"ene_face", "satan"}) {
    const Bitmap b = Load(std::string("bmp/effect/") + n + ".bmp");
    // satan is one face filling the texture, while ene_face is divided into cells half as wide: at
    // 128 pixels, cells start at 0 and 64 in each direction.
    const int cell = std::string(n) == "satan" ? b.width : b.width / 2;
    for (int cy = 0; cy < b.height; cy += cell)
      for (int cx = 0; cx < b.width; cx += cell)
        for (int i = 0; i < cell; ++i) {
          EXPECT_EQ(b.At(cx + i, cy), 0u) << n;
          EXPECT_EQ(b.At(cx, cy + i), 0u) << n;
        }
  }
}

// A picture tiles when the column (or row) pair across its wrap differs no
// more than a typical neighbouring pair does; a seam differs all along it.
void ExpectTiles(const Bitmap& b, bool acrossX, bool acrossY, const std::string& what) {
  // Sums the absolute differences of the three channels, 0 to 765. The casts to int come before
  // the subtraction, since unsigned values would wrap below zero.
  auto step = [](uint32_t a, uint32_t c) {
    int d = 0;
    for (int s = 0; s < 24; s += 8) d += std::abs(int((a >> s) & 0xFF) - int((c >> s) & 0xFF));
    return d;
  };
  if (acrossX) {
    long total = 0, wrap = 0;
    for (int y = 0; y < b.height; ++y) {
      for (int x = 0; x + 1 < b.width; ++x) total += step(b.At(x, y), b.At(x + 1, y));
      wrap += step(b.At(b.width - 1, y), b.At(0, y));
    }
    // total / (width - 1) is the average difference of one neighbouring column pair, summed over
    // its rows. In a 64x64 picture averaging 2 per pixel, total is 8064 and the limit is 3 * 128 +
    // 64 = 448, or 7 per row. The added height allows a difference of 1 per row even when the
    // picture is perfectly flat.
    EXPECT_LE(wrap, 3 * total / (b.width - 1) + b.height) << what << " shows a seam across x";
  }
  if (acrossY) {
    long total = 0, wrap = 0;
    for (int x = 0; x < b.width; ++x) {
      for (int y = 0; y + 1 < b.height; ++y) total += step(b.At(x, y), b.At(x, y + 1));
      wrap += step(b.At(x, b.height - 1), b.At(x, 0));
    }
    EXPECT_LE(wrap, 3 * total / (b.height - 1) + b.width) << what << " shows a seam across y";
  }
}

// The two flags are the directions in which a picture must repeat, x then y: thunder is checked
// only from bottom to top, the backdrop only from right to left.
TEST(Bitmaps, TilingPicturesHaveNoSeam) {
  ExpectTiles(Load("bmp/effect/waterzone.bmp"), true, true, "waterzone");
  ExpectTiles(Load("bmp/effect/fog.bmp"), true, true, "fog");
  ExpectTiles(Load("bmp/effect/thunder.bmp"), false, true, "thunder");
  ExpectTiles(Load("Bmp/Battle/森.bmp"), true, false, "backdrop");
}

}  // namespace
}  // namespace content_test
