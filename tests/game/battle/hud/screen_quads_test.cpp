// The spell icon and the spell books drawn as screen quads.
#include <gtest/gtest.h>

#include "battle/hud/screen_quads.h"
#include "game/hud_fixture.h"

namespace {

using hud_test::kQuarterColours;
using hud_test::kWhite;

class ScreenQuadsTest : public hud_test::HudFixture {};

TEST_F(ScreenQuadsTest, OneBookPerSpellInStockAndNeverMoreThanFive) {
  struct Case {
    int stock, books;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {5, 5}, {9, 5}, {-2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stock);
    ClearBackBuffer();
    g_spellStock = c.stock;
    DrawScreenQuads();
    EXPECT_TRUE(Shows(44, 44, kQuarterColours[0]));  // the icon is always drawn
    // Book j is probed at x = 60 + 40 * j, from 100 to 260. All five places are read for each
    // stock, so a missing book and a surplus one both fail.
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(Shows(60 + 40 * j, 108, kWhite), j <= c.books) << "book " << j;
  }
}

TEST_F(ScreenQuadsTest, IconShowsTheQuarterOfTheSpellKind) {
  for (int kind = 1; kind <= 4; ++kind) {
    SCOPED_TRACE(kind);
    ClearBackBuffer();
    g_spellKind = kind;
    DrawScreenQuads();
    // Kinds count from 1 and quarters from 0, so kind 3 shows quarter 2.
    EXPECT_TRUE(Shows(44, 44, kQuarterColours[kind - 1]));
  }
}

TEST_F(ScreenQuadsTest, PartZeroShowsNothingAndUnknownPartsChangeNothing) {
  SetQuadTexturePart(6, 3);
  SetQuadTexturePart(6, 9);
  SetQuadTexturePart(7, 1);  // no such quad
  // Quad 6 still has the corner that part 3 gave it, so part 9 was ignored. This is read before
  // part 0 is set below.
  EXPECT_FLOAT_EQ(g_screenQuads[6].vertices[3].tu, 0.5f);
  EXPECT_FLOAT_EQ(g_screenQuads[6].vertices[3].tv, 1.0f);
  SetQuadTexturePart(6, 0);
  ClearBackBuffer();
  DrawScreenQuads();
  EXPECT_EQ(BackPixel(596, 44), 0);
}

}  // namespace
