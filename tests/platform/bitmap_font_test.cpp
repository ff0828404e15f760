/*
 * Pins down the 8 by 8 bitmap font: which pixels carry ink and where drawn text puts them. The
 * first tests read glyphs pixel by pixel, through GlyphCell and Differences, to check shape,
 * spacing and distinctness. The text test then takes those same glyphs as its reference: AddGlyph
 * works out the points a string should cover, and these are compared with what DrawText hands to
 * its callback. A badly shaped glyph therefore shows up in the glyph tests, not in the text test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/bitmap_font.h"

namespace {

namespace font = platform::font;
using Cell = std::vector<bool>;

Cell GlyphCell(char c) {
  Cell cell;
  for (int y = 0; y < font::kCellHeight; ++y)
    for (int x = 0; x < font::kCellWidth; ++x) cell.push_back(font::GlyphPixel(c, x, y));
  return cell;
}

// Walks the length of a, so b must hold at least as many entries; whole cells and the 64-entry
// blank cells used below have the same size.
int Differences(const Cell& a, const Cell& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

TEST(BitmapFont, PrintableGlyphsHaveInkAndLeaveSpacingColumnsBlank) {
  for (int code = 33; code <= 126; ++code) {
    const char c = static_cast<char>(code);
    int ink = 0;
    for (int y = 0; y < font::kCellHeight; ++y) {
      for (int x = 0; x < font::kCellWidth; ++x) {
        if (!font::GlyphPixel(c, x, y)) continue;
        ++ink;
        // Columns 0, 6 and 7 keep neighbouring letters apart.
        EXPECT_TRUE(x >= 1 && x <= 5) << "'" << c << "' has ink in column " << x;
      }
    }
    EXPECT_GT(ink, 0) << "'" << c << "' is blank";
  }
  EXPECT_EQ(Differences(GlyphCell(' '), Cell(64, false)), 0);
}

TEST(BitmapFont, PositionsOutsideTheCellHaveNoInk) {
  // {8, 0} and {0, 8} are the first positions past the right and bottom edges, where an off-by-one
  // bound would show.
  const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {8, 0}, {0, 8}, {1000, 3}, {3, -1000}};
  for (const auto& p : outside) EXPECT_FALSE(font::GlyphPixel('#', p.first, p.second)) << p.first << "," << p.second;
}

TEST(BitmapFont, EveryGlyphIsDistinctAndLookalikesDifferClearly) {
  // Starts at the space, so 95 characters give 95 * 94 / 2 = 4465 pairs.
  for (int a = 32; a <= 126; ++a)
    for (int b = a + 1; b <= 126; ++b)
      EXPECT_GT(Differences(GlyphCell(static_cast<char>(a)), GlyphCell(static_cast<char>(b))), 0)
          << "'" << static_cast<char>(a) << "' and '" << static_cast<char>(b) << "' look the same";

  // Pairs a reader could mistake on a low-resolution screen need several pixels apart.
  const char* lookalikes[] = {"0O", "0o", "Oo", "1l", "1I", "lI", "li", "5S", "2Z", "8B", "6b", "9g",
                              "uv", "vy", ",.", ":;", "'`", ",'", "()", "-_", "=-", "!|", "/l", "%#"};
  for (const char* pair : lookalikes)
    EXPECT_GE(Differences(GlyphCell(pair[0]), GlyphCell(pair[1])), 3) << pair;
}

TEST(BitmapFont, CharactersOutsidePrintableAsciiDrawTheSameBox) {
  const Cell box = GlyphCell(static_cast<char>(127));
  EXPECT_GT(Differences(box, Cell(64, false)), 0);
  // Where char is signed the last three are negative, so a lookup that uses the character as an
  // index has to handle both ends of the range.
  const char others[] = {'\0', '\t', 31, static_cast<char>(0x80), static_cast<char>(0xE6), static_cast<char>(0xFF)};
  for (char c : others) EXPECT_EQ(Differences(GlyphCell(c), box), 0) << static_cast<int>(static_cast<unsigned char>(c));
  for (int code = 32; code <= 126; ++code) EXPECT_GT(Differences(GlyphCell(static_cast<char>(code)), box), 0);
}

using Points = std::vector<std::pair<int, int>>;

// The pixels a glyph should cover with its cell's top-left at (left, top).
void AddGlyph(Points& points, char c, int left, int top, int scale) {
  // Each inked pixel grows into a scale by scale block: with left -4 and scale 3, column 2 covers
  // x 2 to 4. Scale 0 adds no points.
  for (int y = 0; y < font::kCellHeight; ++y)
    for (int x = 0; x < font::kCellWidth; ++x)
      if (font::GlyphPixel(c, x, y))
        for (int sy = 0; sy < scale; ++sy)
          for (int sx = 0; sx < scale; ++sx) points.emplace_back(left + x * scale + sx, top + y * scale + sy);
}

TEST(BitmapFont, DrawTextPlacesEachGlyphInItsScaledCell) {
  struct Case {
    std::string text;
    int length, x, y, scale;
    std::vector<std::pair<char, std::pair<int, int>>> glyphs;  // character, cell top-left
  };
  // The next cell starts 8 * scale further right: -4 + 24 = 20 for the S. A newline goes back to
  // the starting x and 8 * scale down, 20 + 16 = 36, and draws no box; a space advances without
  // adding points.
  const Case cases[] = {
      {"A", 1, 0, 0, 1, {{'A', {0, 0}}}},
      {"Hi!", 3, 5, 7, 1, {{'H', {5, 7}}, {'i', {13, 7}}, {'!', {21, 7}}}},
      {"Hi!", 2, 5, 7, 1, {{'H', {5, 7}}, {'i', {13, 7}}}},  // length stops early
      {"0S", 2, -4, 10, 3, {{'0', {-4, 10}}, {'S', {20, 10}}}},
      {"ab\n5%", 5, 10, 20, 2, {{'a', {10, 20}}, {'b', {26, 20}}, {'5', {10, 36}}, {'%', {26, 36}}}},
      {"x\n\ny", 4, 0, 0, 1, {{'x', {0, 0}}, {'y', {0, 16}}}},
      {"a b", 3, 0, 0, 1, {{'a', {0, 0}}, {'b', {16, 0}}}},
      {"ab", 0, 0, 0, 1, {}},
      {"ab", 2, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    Points drawn, expected;
    font::DrawText(c.text.c_str(), c.length, c.x, c.y, c.scale, [&](int px, int py) { drawn.emplace_back(px, py); });
    for (const auto& g : c.glyphs) AddGlyph(expected, g.first, g.second.first, g.second.second, c.scale);
    // Sorting makes the order of drawing irrelevant but keeps duplicates, so a pixel reported
    // twice still makes the lists differ.
    std::sort(drawn.begin(), drawn.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(drawn, expected) << c.text << " length " << c.length << " scale " << c.scale;
  }
}

TEST(BitmapFont, TextWidthIsCellsTimesScale) {
  EXPECT_EQ(font::TextWidth(5, 1), 40);
  EXPECT_EQ(font::TextWidth(3, 2), 48);
  EXPECT_EQ(font::TextWidth(0, 4), 0);
}

}  // namespace
