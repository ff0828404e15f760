// The colour set-up every span loop starts from: the four channels worked
// out side by side must give what the one-channel-at-a-time form gives,
// clamped ends, one-pixel spans and runaway slopes included.
#include <gtest/gtest.h>

#include <random>

#include "raster/span_loops.h"

namespace {

using platform::raster::SpanStart;
using platform::raster::TriangleRows;

// Hands one triangle plane, start point and length to both SpanColours and SpanColoursOneByOne and
// requires the outputs to agree field by field. ColourPlane builds the plane, ExpectSameColours
// runs and compares the two forms, and the test feeds them a table of edge cases followed by 2000
// random planes.
TriangleRows ColourPlane(float base, float ddx, float ddy) {
  TriangleRows t{};
  for (int k = 4; k < 8; ++k) {
    // Each channel a little different, so that a lane mix-up shows.
    t.attr[k] = base + static_cast<float>(k - 4) * 13.0f;
    // The factor runs from 1 to 4: a ddx of 1.5 gives slopes 1.5, 3, 4.5 and 6 in slots 4 to 7.
    t.ddx[k] = ddx * static_cast<float>(k - 3);
    t.ddy[k] = ddy;
  }
  return t;
}

void ExpectSameColours(const TriangleRows& t, float px, float py, int length) {
  SpanStart lanes{}, oneByOne{};
  platform::raster::SpanColours(t, px, py, length, lanes);
  platform::raster::SpanColoursOneByOne(t, px, py, length, oneByOne);
  for (int k = 0; k < 3; ++k) {
    // There is no tolerance here, so a rounding difference that reaches these fields fails the
    // test.
    EXPECT_EQ(lanes.c[k], oneByOne.c[k]) << "channel " << k;
    EXPECT_EQ(lanes.dc[k], oneByOne.dc[k]) << "channel " << k;
  }
  EXPECT_EQ(lanes.rgb, oneByOne.rgb);
  EXPECT_EQ(lanes.drgb, oneByOne.drgb);
  EXPECT_EQ(lanes.a, oneByOne.a);
  EXPECT_EQ(lanes.da, oneByOne.da);
}

TEST(SpanColours, LanesMatchOneChannelAtATime) {
  struct Case {
    const char* name;
    float base, ddx, ddy, px, py;
    int length;
  };
  const Case cases[] = {
      {"inside 0..255", 40.0f, 1.5f, -0.5f, 3.5f, 2.5f, 40},
      {"clamped at both ends", -30.0f, 9.0f, 0.0f, 0.5f, 0.5f, 60},
      {"falling below zero", 250.0f, -7.0f, 1.0f, 10.5f, 4.5f, 50},
      {"one pixel, steep colour", 100.0f, 3e8f, 0.0f, 0.5f, 0.5f, 1},
      {"two pixels, steep colour", 100.0f, 3e8f, 0.0f, 0.5f, 0.5f, 2},
      {"negative zero start", -0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 8},
      {"colour running to infinity", 1e38f, 5e37f, 0.0f, 9.5f, 9.5f, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSameColours(ColourPlane(c.base, c.ddx, c.ddy), c.px, c.py, c.length);
  }
  // The fixed seed repeats the same cases on each run of one build, so the index in a failure
  // message identifies the plane. Lengths stay within 1 to 80.
  std::mt19937 rng(3);
  auto uni = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  for (int i = 0; i < 2000; ++i) {
    SCOPED_TRACE(::testing::Message() << "random " << i);
    ExpectSameColours(ColourPlane(uni(-300, 600), uni(-40, 40), uni(-40, 40)), uni(-20, 20), uni(-20, 20),
                      1 + static_cast<int>(rng() % 80));
  }
}

}  // namespace
