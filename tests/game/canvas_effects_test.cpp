// The pixel routines of the 2D screens and the exit sign, on 5-6-5 and 5-5-5.
#include "canvas_test_support.h"

namespace {

using media_test::CanvasTest;
using media_test::kCanvasH;
using media_test::kCanvasPixels;
using media_test::kCanvasW;
using media_test::Layout;

// Runs the blend, cross-fade, shine and wave routines on one-colour or position-coded pictures and
// compares the resulting pixels with values worked out in the test. The fixtures add their own
// pictures or a back buffer to the canvas that CanvasTest prepares, and the tests call a routine,
// then read the result back from the surface and, where it matters, from the packed copy. The
// cross-fade and the wave carry state from call to call, so a case that needs a fresh start first
// calls CancelCrossFade or DrawWaveDistortion(-1). The pixel tests run on both layouts; the tests
// of MinOf3 and SINE_TABLE need no display.
int GreenMax() { return (1 << g_pixelFormat.bits[1]) - 1; }

// --- AddBlendRect ------------------------------------------------------------

class BlendRectTest : public CanvasTest {
 protected:
  // The base goes first because it starts the display in the layout under test; the back buffer is
  // made after that.
  void SetUp() override {
    CanvasTest::SetUp();
    g_backBuffer = media_test::MakeSurface(640, 480);
  }
  // The surfaces go before the base stops the display. The null checks cover a test that ended
  // before MakeImages, and the global back buffer pointer is cleared because it outlives the
  // fixture.
  void TearDown() override {
    for (BattleImage* image : {&work_, &overlay_})
      if (image->surface) image->surface->Release();
    if (g_backBuffer) g_backBuffer->Release();
    g_backBuffer = nullptr;
    CanvasTest::TearDown();
  }
  // Overwrites both surface pointers without releasing what they held, so a second call in one
  // test needs the old surfaces released first. The work surface is left unfilled: the expected
  // pixels come from the frame and the overlay alone.
  void MakeImages(int workW, int workH, int overW, int overH, uint16_t overlay) {
    work_.surface = media_test::MakeSurface(workW, workH);
    overlay_.surface = media_test::MakeSurface(overW, overH);
    media_test::WritePixels(overlay_.surface, std::vector<uint16_t>(static_cast<size_t>(overW) * overH, overlay));
  }
  // The back buffer after the blend of the exit sign's rectangle, with a
  // frame of one colour; `inside(x, y)` tells where the overlay lies.
  void ExpectFrame(uint16_t frame, uint16_t blended, int insideW, int insideH) {
    const std::vector<uint16_t> back = media_test::ReadPixels(g_backBuffer);
    int wrong = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        // The corner (220, 190) is the one the tests pass to AddBlendRect; the two must change
        // together.
        const bool inside = x >= 220 && x < 220 + insideW && y >= 190 && y < 190 + insideH;
        const uint16_t want = inside ? blended : frame;
        // The count goes up at a mismatch but not at a match, so the first five wrong pixels are
        // reported and a wholly wrong frame does not flood the log.
        if (back[y * 640 + x] != want && wrong++ < 5)
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << back[y * 640 + x] << ", want " << want;
      }
    }
  }
  BattleImage work_{};
  BattleImage overlay_{};
};

// White inverts the full 16-bit word, not just the colour channels: on 5-5-5 the spare top bit
// comes out set too, so white on black gives 0xFFFF there although White() is 0x7FFF.
TEST_P(BlendRectTest, BlackLeavesWhiteInvertsColourAddsWithSaturation) {
  // Lets the bright case overflow green on either layout: 53 + 32 = 85 stops at 63 with six bits,
  // 21 + 16 = 37 stops at 31 with five.
  const int gm = GreenMax();
  const struct {
    const char* what;
    uint16_t frame;
    uint16_t overlay;
    uint16_t blended;
  } cases[] = {
      {"black overlay", Colour(3, 7, 9), 0, Colour(3, 7, 9)},
      {"white overlay", Colour(3, 7, 9), White(), static_cast<uint16_t>(~Colour(3, 7, 9))},
      {"white on black", 0, White(), 0xFFFF},
      {"colour", Colour(1, 2, 3), Colour(4, 5, 6), Colour(5, 7, 9)},
      {"half grey on bright", Colour(20, static_cast<unsigned>(gm) - 10, 20), Colour(16, (gm + 1) / 2, 16),
       White()},
      {"one channel saturates", Colour(30, 1, 0), Colour(5, 1, 0), Colour(31, 2, 0)},
  };
  MakeImages(200, 100, 200, 100, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    media_test::WritePixels(overlay_.surface, std::vector<uint16_t>(200 * 100, c.overlay));
    // The blend changes the back buffer in place, so the frame is painted anew for every case;
    // otherwise the sums of one case would be the input of the next.
    media_test::WritePixels(g_backBuffer, std::vector<uint16_t>(640 * 480, c.frame));
    EXPECT_EQ(AddBlendRect(&work_, &overlay_, 220, 190, 200, 100), 1);
    ExpectFrame(c.frame, c.blended, 200, 100);
  }
}

// A small overlay is not stretched: 100x50 of it changes just the top left quarter of the 200x100
// rectangle. A small work surface still yields the full rectangle, and as the frame has one
// colour, shrinking and enlarging it cannot alter the expected pixels.
TEST_P(BlendRectTest, WorksWithinTheSmallerOfBothSurfaces) {
  const uint16_t frame = Colour(2, 2, 2);
  const uint16_t blended = Colour(3, 3, 3);
  {
    SCOPED_TRACE("overlay smaller than the rectangle");
    MakeImages(200, 100, 100, 50, Colour(1, 1, 1));
    media_test::WritePixels(g_backBuffer, std::vector<uint16_t>(640 * 480, frame));
    EXPECT_EQ(AddBlendRect(&work_, &overlay_, 220, 190, 200, 100), 1);
    ExpectFrame(frame, blended, 100, 50);
  }
  // MakeImages is about to replace these pointers; TearDown releases the second pair.
  work_.surface->Release();
  overlay_.surface->Release();
  {
    SCOPED_TRACE("work surface smaller than the rectangle: stretched both ways");
    MakeImages(100, 50, 200, 100, Colour(1, 1, 1));
    media_test::WritePixels(g_backBuffer, std::vector<uint16_t>(640 * 480, frame));
    EXPECT_EQ(AddBlendRect(&work_, &overlay_, 220, 190, 200, 100), 1);
    ExpectFrame(frame, blended, 200, 100);
  }
}

// --- CrossFadePicture ----------------------------------------------------------

class CrossFadeTest : public CanvasTest {
 protected:
  // Black to white is the widest gap a channel can have, so a run between these two needs its full
  // number of steps.
  void SetUp() override {
    CanvasTest::SetUp();
    MakePicture(PICTURE_TITLE, [](int, int) { return uint16_t{0}; });
    MakePicture(PICTURE_TITLE2, [this](int, int) { return White(); });
  }
  // Calls until the run reports its end; the number of calls.
  int RunToEnd(int target, int source, int speed) {
    // The limit turns a run that does not end into -1 and a failed comparison instead of a hang.
    // The count includes the closing call that returns 0.
    for (int call = 1; call <= 100; ++call)
      if (CrossFadePicture(target, source, speed) == 0) return call;
    return -1;
  }
};

// A run takes 32 / speed steps and one closing call: 33 calls at speed 1, 9 at speed 4. It closes
// itself, so the next speed starts from the black source again without a cancel.
TEST_P(CrossFadeTest, RunLengthAndEndPicture) {
  const struct {
    int speed;
    int calls;
  } cases[] = {{1, 33}, {2, 17}, {4, 9}, {32, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    EXPECT_EQ(RunToEnd(PICTURE_TITLE2, PICTURE_TITLE, c.speed), c.calls);
    EXPECT_EQ(Canvas(), std::vector<uint16_t>(kCanvasPixels, White()));
    EXPECT_EQ(CanvasCopy(), Canvas());
  }
}

TEST_P(CrossFadeTest, FirstCallMovesEachChannelOneScaledStep) {
  const unsigned g1 = g_pixelFormat.bits[1] == 6 ? 2 : 1;  // green has twice the units on 5-6-5
  const unsigned gm = static_cast<unsigned>(GreenMax());
  // Going down, white loses the same step that black gains: 31 - 1 = 30 in red. In the last case
  // the gaps of 1 are smaller than the step of 4, so red and blue stop at the target and green,
  // already there, stays at 9.
  const struct {
    const char* what;
    uint16_t source;
    uint16_t target;
    int speed;
    uint16_t after;
  } cases[] = {
      {"up at speed 1", 0, White(), 1, Colour(1, g1, 1)},
      {"up at speed 4", 0, White(), 4, Colour(4, 4 * g1, 4)},
      {"down at speed 1", White(), 0, 1, Colour(30, gm - g1, 30)},
      {"never past the target", Colour(9, 9, 9), Colour(8, 9, 10), 4, Colour(8, 9, 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // MakePicture insists on an empty record, so the pictures of SetUp or of the previous case are
    // released and the records reset before new ones go in.
    g_pictureSlots[PICTURE_TITLE].surface->Release();
    g_pictureSlots[PICTURE_TITLE2].surface->Release();
    GlobalFree(g_pictureSlots[PICTURE_TITLE].pixels);
    GlobalFree(g_pictureSlots[PICTURE_TITLE2].pixels);
    g_pictureSlots[PICTURE_TITLE] = PictureSlot{};
    g_pictureSlots[PICTURE_TITLE2] = PictureSlot{};
    MakePicture(PICTURE_TITLE, [&](int, int) { return c.source; });
    MakePicture(PICTURE_TITLE2, [&](int, int) { return c.target; });
    EXPECT_EQ(CrossFadePicture(PICTURE_TITLE2, PICTURE_TITLE, c.speed), 1);
    EXPECT_EQ(Canvas(), std::vector<uint16_t>(kCanvasPixels, c.after));
    EXPECT_EQ(CanvasCopy(), Canvas());
    // One call leaves the run open; without the cancel the next case would continue it and its own
    // source would not be copied to the canvas.
    CancelCrossFade();
  }
}

TEST_P(CrossFadeTest, SamePictureShowsFromTheFirstCall) {
  // Neighbours differ by 7 along a line and by 13 down a column, so a picture copied with an
  // offset does not match.
  MakePicture(PICTURE_TITLE3, [](int x, int y) { return static_cast<uint16_t>(x * 7 + y * 13); });
  EXPECT_EQ(CrossFadePicture(PICTURE_TITLE3, PICTURE_TITLE3, 1), 1);
  const uint16_t* picture = g_pictureSlots[PICTURE_TITLE3].pixels;
  EXPECT_EQ(Canvas(), std::vector<uint16_t>(picture, picture + kCanvasPixels));
}

TEST_P(CrossFadeTest, AnOpenRunGoesOnUntilCancelled) {
  const unsigned g1 = g_pixelFormat.bits[1] == 6 ? 2 : 1;
  for (int call = 1; call <= 5; ++call) ASSERT_EQ(CrossFadePicture(PICTURE_TITLE2, PICTURE_TITLE, 1), 1);
  ASSERT_EQ(Canvas()[0], Colour(5, 5 * g1, 5));

  // Left open, the next call continues it whatever it asks: the white source
  // is not copied, the steps stay those of speed 1, and the run ends once the
  // counter passes 32 / 4.
  EXPECT_EQ(CrossFadePicture(PICTURE_TITLE2, PICTURE_TITLE2, 4), 1);
  // The step is still 1: at speed 4 red would have gone from 5 to 9.
  EXPECT_EQ(Canvas()[0], Colour(6, 6 * g1, 6));
  EXPECT_EQ(CrossFadePicture(PICTURE_TITLE2, PICTURE_TITLE2, 4), 1);
  EXPECT_EQ(CrossFadePicture(PICTURE_TITLE2, PICTURE_TITLE2, 4), 1);
  // This is the ninth call since the run opened, the same total that a whole run at speed 4 takes.
  EXPECT_EQ(CrossFadePicture(PICTURE_TITLE2, PICTURE_TITLE2, 4), 0);

  // Cancelled, the next call starts over from its own source.
  for (int call = 1; call <= 5; ++call) ASSERT_EQ(CrossFadePicture(PICTURE_TITLE2, PICTURE_TITLE, 1), 1);
  CancelCrossFade();
  EXPECT_EQ(CrossFadePicture(PICTURE_TITLE2, PICTURE_TITLE, 1), 1);
  // One step up from black shows that the source was copied again; a continued run would stand at
  // 6.
  EXPECT_EQ(Canvas()[0], Colour(1, g1, 1));
}

// --- DrawTitleShine -------------------------------------------------------------

class TitleShineTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    MakePicture(PICTURE_TITLE, [this](int, int) { return Colour(1, 1, 1); });
    // Sprite pixel k = row * 8 + column has its column in red and its row in
    // green, so a misplaced pixel shows.
    MakePicture(PICTURE_SHINE, 8, 8, [this](int x, int y) { return Colour(x + 1, y + 1, 0); });
    // Parks the whole list, so that a test draws just the sparkles it places itself.
    for (int i = 0; i < 400; ++i) {
      g_shineX[i] = 0;
      g_shineY[i] = 239;  // past the end: not drawn
    }
  }
};

TEST_P(TitleShineTest, SparkleDrawnOnlyWhereItsWholeBlockFits) {
  const struct {
    int x, y;
    bool drawn;
  } cases[] = {
      {0, 231, true},    // rows 231..238
      {0, 232, false},   // would still fit, but the block test refuses it
      {100, 50, true},
      {315, 10, true},   // runs on at the start of the following rows
      {-5, 1, true},     // first pixel at the end of row 0
      {-5, 0, false},    // first pixel before the block
      {319, 231, true},  // its last pixel is the first of line 239
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sparkle at " << c.x << ", " << c.y);
    g_shineX[0] = c.x;
    g_shineY[0] = c.y;
    EXPECT_EQ(DrawTitleShine(PICTURE_TITLE, PICTURE_SHINE), 1);
    // The expected canvas starts from the plain title each time: a call redraws the background,
    // and the sparkle of the previous case must be gone.
    std::vector<uint16_t> want(kCanvasPixels, Colour(1, 1, 1));
    if (c.drawn) {
      // The position is one linear index, so columns past the edge land in the neighbouring line:
      // at x = 315, column 5 is index 320 of the line, which is column 0 of the next. At (-5, 1)
      // the first index is 320 - 5 = 315, the end of row 0.
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) want[(c.y + row) * kCanvasW + c.x + col] = Colour(col + 2, row + 2, 1);
    }
    EXPECT_EQ(Canvas(), want);
  }
}

TEST_P(TitleShineTest, OverlappingSparklesSaturateAndCopyWaitsForTheFullBlend) {
  for (int i = 0; i < 40; ++i) {
    g_shineX[i] = 10;
    g_shineY[i] = 20;
  }
  // Just short of full, to pin the limit at exactly 1.0. The copy was allocated zeroed, so zeros
  // afterwards mean that it was not written.
  g_introBlend = 0.99f;
  DrawTitleShine(PICTURE_TITLE, PICTURE_SHINE);
  const std::vector<uint16_t> canvas = Canvas();
  // Forty times sprite pixel (1, 1, 0) on (1, 1, 1): red and, on 5-5-5, green
  // stop at their masks.
  EXPECT_EQ(canvas[20 * kCanvasW + 10], Colour(31, GreenMax() < 41 ? GreenMax() : 41, 1));
  EXPECT_EQ(CanvasCopy(), std::vector<uint16_t>(kCanvasPixels, 0)) << "copy kept before the blend is full";

  g_introBlend = 1.0f;
  DrawTitleShine(PICTURE_TITLE, PICTURE_SHINE);
  EXPECT_EQ(CanvasCopy(), Canvas());
}

// --- DrawWaveDistortion -----------------------------------------------------------

class WaveTest : public CanvasTest {
 protected:
  // The low nine bits hold the column plus one (at most 320, below 512) and the bits above them
  // the line modulo 64, so a pixel tells where it came from.
  void SetUp() override {
    CanvasTest::SetUp();
    savedPhase_ = g_wavePhase;
    MakePicture(PICTURE_OPTION, [](int x, int y) { return static_cast<uint16_t>(x + 1 + (y % 64) * 512); });
  }
  // Phase and amplitude are globals; putting them back keeps one test's wave out of the next.
  void TearDown() override {
    g_wavePhase = savedPhase_;
    DrawWaveDistortion(-1);
    CanvasTest::TearDown();
  }
  // Canvas line y is the picture's line moved right by `shift` with wrap-around.
  void ExpectLineShift(const std::vector<uint16_t>& canvas, int y, int shift) {
    for (int x = 0; x < kCanvasW; ++x) {
      // C++ keeps the sign in a remainder, hence the added width: for x = 0 and shift 5, -5
      // becomes 315.
      const int from = ((x - shift) % kCanvasW + kCanvasW) % kCanvasW;
      const uint16_t want = static_cast<uint16_t>(from + 1 + (y % 64) * 512);
      if (canvas[y * kCanvasW + x] != want) {
        ADD_FAILURE() << "line " << y << " is not shifted by " << shift << " (column " << x << ")";
        return;
      }
    }
  }
  int savedPhase_ = 0;
};

// A call adds 4 to the phase and 1 to the amplitude. At amplitude 1 the shift is a fraction of a
// pixel, expected as rounded down: 0 while the sine is zero or positive, -1 once it is negative.
TEST_P(WaveTest, AfterResetLinesAboveHalfTurnMoveOnePixelLeft) {
  // The angle of line 0 is the new phase; it climbs by 10 a line and wraps to
  // 0 once it reaches or passes 360 (352 + 10 would run past the table).
  const struct {
    int phaseBefore;
    int phaseAfter;
  } cases[] = {{356, 0}, {348, 352}, {100, 104}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phaseBefore);
    // Without this reset the amplitude would keep growing from case to case and the shifts would
    // no longer be 0 and -1.
    EXPECT_EQ(DrawWaveDistortion(-1), 1);
    EXPECT_EQ(g_waveAmplitude, 0);
    g_wavePhase = c.phaseBefore;
    EXPECT_EQ(DrawWaveDistortion(PICTURE_OPTION), 1);
    EXPECT_EQ(g_waveAmplitude, 1);
    EXPECT_EQ(g_wavePhase, c.phaseAfter);
    const std::vector<uint16_t> canvas = Canvas();
    int angle = c.phaseAfter;
    for (int y = 0; y < kCanvasH; ++y) {
      ExpectLineShift(canvas, y, angle <= 180 ? 0 : -1);
      angle += 10;
      // The angle restarts at 0 and does not keep the excess: after 352 comes 0, not 2.
      if (angle >= 360) angle = 0;
    }
  }
}

TEST_P(WaveTest, AmplitudeGrowsToEightyAndShiftsFiveEachWay) {
  DrawWaveDistortion(-1);
  // Five calls more than the amplitude needs, to show that it stays at 80.
  for (int call = 0; call < 85; ++call) DrawWaveDistortion(PICTURE_OPTION);
  EXPECT_EQ(g_waveAmplitude, 80);
  EXPECT_EQ(g_wavePhase % 4, 0);
  EXPECT_LT(g_wavePhase, 360);

  g_wavePhase = 76;  // next phase 80: line 1 at 90 degrees, line 19 at 270
  DrawWaveDistortion(PICTURE_OPTION);
  const std::vector<uint16_t> canvas = Canvas();
  // The full sine at amplitude 80 moves a line by 5 pixels, so the amplitude counts sixteenths of
  // a pixel.
  ExpectLineShift(canvas, 1, 5);
  ExpectLineShift(canvas, 19, -5);
  ExpectLineShift(canvas, 10, 0);  // 180 degrees
}

// --- MinOf3 and SINE_TABLE ---------------------------------------------------------

TEST(CanvasTables, MinOf3IsTheUnsignedSmallest) {
  const struct {
    uint32_t a, b, c, min;
  } cases[] = {{5, 6, 5, 5}, {6, 5, 5, 5}, {1, 2, 3, 1}, {3, 2, 1, 1}, {2, 1, 3, 1},
               {7, 7, 7, 7}, {0xFFFFFFFFu, 1, 2, 1}, {5, 6, 6, 5}};
  for (const auto& c : cases) EXPECT_EQ(MinOf3(c.a, c.b, c.c), c.min) << c.a << " " << c.b << " " << c.c;
}

// Entries are sines times 65536. At 359 degrees the product is about -1143.8 and the entry -1143:
// the fraction is dropped toward zero.
TEST(CanvasTables, SineTableEntries) {
  const struct {
    int degree;
    int32_t value;
  } cases[] = {{0, 0}, {30, 32768}, {90, 65536}, {180, 0}, {270, -65536}, {330, -32767}, {359, -1143}};
  for (const auto& c : cases) EXPECT_EQ(SINE_TABLE[c.degree], c.value) << c.degree;
}

// Both layouts are needed because green has six bits on one and five on the other, which changes
// where it saturates and how far it steps.
const auto kLayouts = ::testing::Values(Layout::RGB565, Layout::RGB555);
std::string LayoutParamName(const ::testing::TestParamInfo<Layout>& info) { return media_test::LayoutName(info.param); }

INSTANTIATE_TEST_SUITE_P(Layouts, BlendRectTest, kLayouts, LayoutParamName);
INSTANTIATE_TEST_SUITE_P(Layouts, CrossFadeTest, kLayouts, LayoutParamName);
INSTANTIATE_TEST_SUITE_P(Layouts, TitleShineTest, kLayouts, LayoutParamName);
INSTANTIATE_TEST_SUITE_P(Layouts, WaveTest, kLayouts, LayoutParamName);

}  // namespace
