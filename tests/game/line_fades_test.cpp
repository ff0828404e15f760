// Line fades of the canvas: run lengths of every screen's call, band growth,
// channel steps and the start of a new run, on 5-6-5 and 5-5-5.
#include <cstdlib>

#include "canvas_test_support.h"

namespace {

using media_test::CanvasTest;
using media_test::kCanvasH;
using media_test::kCanvasPixels;
using media_test::kCanvasW;
using media_test::Layout;

struct FadeCall {
  const char* use;
  bool in;  // LineFadeIn, else LineFadeOut
  LineFadeCall fade;
  int calls;
};

// The calls of the screens, with the length of their runs.
const FadeCall kCallSites[] = {
    {"intro: logo in from black", true, {0, 7, {2, 2, 2}, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18}, 51},
    {"intro skip: title3 in from white", true, {1, 3, {1, 1, 1}, 0, 0, 240, 320, 2, 2, 2, 2, 1, 30}, 63},
    {"menu to options: out to white", false, {1, 0, {3, 2, 1}, 100, 0, 140, 0, 2, 8, 2, 320, 20, 100}, 161},
    {"menu to options: title in from white", true, {1, 1, {1, 2, 4}, 100, 0, 140, 0, 2, 8, 2, 320, 20, 100}, 133},
    {"menu to game: out to white", false, {1, 0, {3, 2, 1}, 110, 0, 130, 0, 2, 8, 2, 8, 20, 100}, 161},
    {"menu to game: loading in from white", true, {1, 6, {1, 2, 4}, 110, 0, 130, 0, 2, 8, 2, 8, 20, 100}, 133},
    {"options to menu: out to black", false, {0, 0, {1, 4, 4}, 110, 0, 130, 0, 2, 8, 2, 320, 20, 100}, 161},
    {"options to menu: title3 in from black", true, {0, 3, {4, 1, 1}, 110, 0, 130, 0, 2, 8, 2, 320, 20, 100}, 133},
    {"hand-over: loading out to black", false, {0, 6, {2, 2, 2}, 0, 0, 240, 320, 2, 2, 2, 2, 1, 16}, 77},
    {"game over: picture in from black", true, {0, 1, {1, 1, 1}, 0, 0, 240, 320, 2, 2, 2, 2, 20, 32}, 65},
    {"game over: picture out to black", false, {0, 1, {1, 1, 1}, 0, 0, 240, 320, 2, 2, 2, 2, 20, 50}, 111},
    {"ending: last frame out to black", false, {0, 0, {2, 2, 2}, 0, 0, 240, 320, 2, 2, 2, 2, 20, 20}, 81},
    {"ending: picture in from black", true, {0, 1, {1, 1, 1}, 0, 0, 240, 320, 2, 2, 2, 2, 20, 50}, 83},
    {"ending: picture out to black", false, {0, 1, {1, 1, 1}, 0, 0, 240, 320, 2, 2, 2, 2, 20, 50}, 111},
};

int Call(const FadeCall& c) { return c.in ? LineFadeIn(c.fade) : LineFadeOut(c.fade); }

class LineFadeTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    std::srand(1);
    for (int picture : {PICTURE_TITLE, PICTURE_TITLE3, PICTURE_LOADING, PICTURE_LOGO})
      MakePicture(picture, [picture](int x, int y) { return static_cast<uint16_t>(x * 31 + y * 17 + picture); });
  }
  // Calls until the run ends; the number of calls, -1 when it does not end.
  int RunToEnd(const FadeCall& c) {
    for (int call = 1; call <= 400; ++call)
      if (Call(c) == 0) return call;
    return -1;
  }
};

TEST_P(LineFadeTest, EveryCallSiteRunsItsLength) {
  for (const FadeCall& c : kCallSites) {
    SCOPED_TRACE(c.use);
    EXPECT_EQ(RunToEnd(c), c.calls);
  }
}

TEST_P(LineFadeTest, WholeScreenOutToBlackIsBlackFromCallSixteen) {
  const FadeCall handOver = kCallSites[8];
  MakePicture(PICTURE_TITLE2, [this](int, int) { return White(); });
  FadeCall fromWhite = handOver;
  fromWhite.fade.picture = PICTURE_TITLE2;
  const bool wide = g_pixelFormat.bits[1] == 6;  // green moves 4 of 63 a call, else 2 of 31
  for (int call = 1; call <= 16; ++call) {
    ASSERT_EQ(Call(fromWhite), 1);
    const unsigned left = static_cast<unsigned>(31 - 2 * call > 0 ? 31 - 2 * call : 0);
    const unsigned greenLeft = wide ? (63 - 4 * call > 0 ? 63 - 4 * call : 0) : left;
    ASSERT_EQ(Canvas(), std::vector<uint16_t>(kCanvasPixels, Colour(left, greenLeft, left))) << "call " << call;
  }
  EXPECT_EQ(Canvas(), std::vector<uint16_t>(kCanvasPixels, 0));
  EXPECT_EQ(CanvasCopy(), Canvas());
}

TEST_P(LineFadeTest, BandGrowsTwoLinesEachWayAndLeavesTheRestAlone) {
  // A band from 100 to 140 whose lines fade over the whole width from the
  // start, toward white by one unit a call.
  const FadeCall band = {"band", false, {1, 0, {1, 1, 1}, 100, 0, 140, 320, 2, 0, 2, 0, 1000000, 100}, 161};
  SetCanvas(0);
  for (int call = 1; call <= 60; ++call) {
    ASSERT_EQ(Call(band), 1);
    const std::vector<uint16_t> canvas = Canvas();
    const int top = 100 - 2 * call > 0 ? 100 - 2 * call : 0;
    const int bottom = 140 + 2 * call < 240 ? 140 + 2 * call : 240;
    for (int y : {0, top - 1, top, 119, bottom - 1, bottom, 239}) {
      if (y < 0 || y >= kCanvasH) continue;
      const bool inBand = y >= top && y < bottom;
      ASSERT_EQ(canvas[y * kCanvasW + 160] != 0, inBand) << "call " << call << " line " << y;
    }
    if (call == 50) {
      EXPECT_EQ(top, 0);
      EXPECT_EQ(bottom, 240);
    }
  }
}

TEST_P(LineFadeTest, LinesLightUpAtRandomAndWidenFromTheNextCall) {
  // Empty inactive segments: nothing changes until a line has turned active,
  // then its segment widens by 8 to the left and 320 to the right per call.
  const FadeCall menu = kCallSites[2];  // out to white, band 100..140, divisor 20
  SetCanvas(0);
  ASSERT_EQ(Call(menu), 1);
  EXPECT_EQ(Canvas(), std::vector<uint16_t>(kCanvasPixels, 0)) << "the first call changes nothing";
  for (int call = 2; call <= 100; ++call) ASSERT_EQ(Call(menu), 1);
  // From call 100 every band line is lit over the whole width.
  const std::vector<uint16_t> canvas = Canvas();
  for (int y = 0; y < kCanvasH; ++y) {
    ASSERT_NE(canvas[y * kCanvasW], 0) << y;
    ASSERT_NE(canvas[y * kCanvasW + 319], 0) << y;
  }
}

TEST_P(LineFadeTest, InFromBlackReachesItsTarget) {
  const FadeCall in = kCallSites[9];  // game over: picture 1 in from black, 65 calls
  EXPECT_EQ(RunToEnd(in), in.calls);
  const uint16_t* target = g_pictureSlots[PICTURE_TITLE].pixels;
  // Every channel within reach of one unit a call (at least 33 calls of the
  // whole width) ends on its target.
  std::vector<uint16_t> want(kCanvasPixels);
  for (int i = 0; i < kCanvasPixels; ++i) {
    uint32_t v = 0;
    for (int c = 0; c < 3; ++c) v += target[i] & mask()[c];
    want[i] = static_cast<uint16_t>(v);
  }
  EXPECT_EQ(Canvas(), want);
}

TEST_P(LineFadeTest, InFromWhiteFillsAndStepsDownToTheTarget) {
  const FadeCall in = kCallSites[1];  // title3 in from white, whole screen, one unit a call
  SetCanvas(0);
  ASSERT_EQ(Call(in), 1);
  const uint16_t* target = g_pictureSlots[PICTURE_TITLE3].pixels;
  const std::vector<uint16_t> canvas = Canvas();
  const unsigned g1 = g_pixelFormat.bits[1] == 6 ? 2 : 1;
  for (int i : {0, 1000, 76799}) {
    uint32_t want = 0;
    const unsigned units[3] = {1, g1, 1};
    for (int c = 0; c < 3; ++c) {
      const uint32_t t = target[i] & mask()[c];
      const uint32_t down = mask()[c] - (units[c] << g_pixelFormat.shift[c]);
      want += down > t ? down : t;
    }
    EXPECT_EQ(canvas[i], want) << i;
  }
}

TEST_P(LineFadeTest, ANewRunStartsAfterTheEndAndAfterACancel) {
  const FadeCall out = kCallSites[8];  // loading out to black
  ASSERT_EQ(RunToEnd(out), out.calls);
  ASSERT_EQ(Canvas(), std::vector<uint16_t>(kCanvasPixels, 0));

  // The next call starts over: the picture is copied again and faded one step.
  EXPECT_EQ(Call(out), 1);
  const uint16_t firstStep = Canvas()[kCanvasW * 100 + 100];
  EXPECT_NE(firstStep, 0);
  for (int call = 2; call <= 5; ++call) ASSERT_EQ(Call(out), 1);
  EXPECT_NE(Canvas()[kCanvasW * 100 + 100], firstStep);

  CancelLineFades();
  EXPECT_EQ(Call(out), 1);
  EXPECT_EQ(Canvas()[kCanvasW * 100 + 100], firstStep) << "a cancelled run starts over";
  // The rest of the new run has its full length.
  int calls = 1;
  while (Call(out) != 0) ++calls;
  EXPECT_EQ(calls + 1, out.calls);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LineFadeTest, ::testing::Values(Layout::RGB565, Layout::RGB555),
                         [](const ::testing::TestParamInfo<Layout>& info) { return media_test::LayoutName(info.param); });

}  // namespace
