// The battle's frame-rate meter: counting whole seconds while S is held and
// showing the highest and lowest count once it is released.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "media/fps_meter.h"
#include "media/graphics.h"
#include "main_window_support.h"
#include "platform/ddraw.h"
#include "platform/test_hooks.h"
#include "platform/test_hooks_core.h"

namespace {

namespace hooks = platform::hooks;

class FpsMeterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hooks::ResetAll();
    ASSERT_NO_FATAL_FAILURE(game_test::OpenMainWindow());
    ASSERT_EQ(StartDirectDraw(g_hwnd), 1);
    hooks::SetClockStepPerRead(0);
    // The meter keeps its state for the whole process: a released key and a
    // late enough frame bring it back to idle whatever an earlier test left.
    hooks::SetKeyHeld('S', false);
    hooks::AdvanceClock(1000);
    UpdateFpsMeter();
    hooks::SetClock(0);
    hooks::ClearMessageBoxes();
    ClearPrimary();
  }
  void TearDown() override {
    ReleaseGraphics();
    hooks::ResetAll();
  }

  void ClearPrimary() {
    DDBLTFX fx;
    std::memset(&fx, 0, sizeof(fx));
    fx.dwSize = sizeof(fx);
    ASSERT_EQ(g_primarySurface->Blt(NULL, NULL, NULL, DDBLT_COLORFILL | DDBLT_WAIT, &fx), 0);
  }

  // Lit pixels of the primary surface inside rows [top, bottom).
  int LitPixels(int top, int bottom) {
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (g_primarySurface->Lock(NULL, &desc, DDLOCK_WAIT, NULL) != 0) return -1;
    int lit = 0;
    for (int y = top; y < bottom; ++y) {
      const uint16_t* row = static_cast<const uint16_t*>(desc.lpSurface) + y * (desc.lPitch / 2);
      for (int x = 0; x < 640; ++x) lit += row[x] != 0;
    }
    g_primarySurface->Unlock(NULL);
    return lit;
  }

  // One drawn battle frame at the given time.
  static void FrameAt(uint32_t ms) {
    hooks::SetClock(ms);
    UpdateFpsMeter();
  }
};

TEST_F(FpsMeterTest, ShortHoldShowsNoCompletedSecond) {
  hooks::SetKeyHeld('S', true);
  FrameAt(0);
  FrameAt(300);
  hooks::SetKeyHeld('S', false);
  FrameAt(499);  // released, but the window has not run half a second
  EXPECT_TRUE(hooks::MessageBoxes().empty());
  EXPECT_EQ(LitPixels(0, 480), 0);

  FrameAt(500);
  ASSERT_EQ(hooks::MessageBoxes().size(), 1u);
  const auto& box = hooks::MessageBoxes()[0];
  EXPECT_EQ(box.text, "Max = 0/sec  Min = 100/sec fps");
  EXPECT_EQ(box.caption, "RESULT");
  EXPECT_EQ(box.flags, static_cast<unsigned>(MB_TOPMOST));
  // The same text over the top-left corner, nowhere else.
  EXPECT_GT(LitPixels(0, 20), 0);
  EXPECT_EQ(LitPixels(20, 480), 0);

  FrameAt(2000);  // back to idle: no second box
  EXPECT_EQ(hooks::MessageBoxes().size(), 1u);
}

TEST_F(FpsMeterTest, ThreeSecondsAtSixtyFramesCountSixtyEach) {
  hooks::SetKeyHeld('S', true);
  int frame = 0;
  for (; frame < 180; ++frame) FrameAt(static_cast<uint32_t>(frame * 1000 / 60));
  hooks::SetKeyHeld('S', false);
  // The third second closes at the first frame after the release; the result
  // waits until the new window has run half a second.
  for (; hooks::MessageBoxes().empty() && frame < 400; ++frame)
    FrameAt(static_cast<uint32_t>(frame * 1000 / 60));
  ASSERT_EQ(hooks::MessageBoxes().size(), 1u);
  EXPECT_EQ(hooks::MessageBoxes()[0].text, "Max = 60/sec  Min = 60/sec fps");
  EXPECT_EQ(frame, 211);  // the frame at 3500 ms showed it
}

TEST_F(FpsMeterTest, HighestAndLowestOfUnevenSeconds) {
  hooks::SetKeyHeld('S', true);
  uint32_t t = 0;
  const int perSecond[3] = {30, 50, 40};
  for (int second = 0; second < 3; ++second) {
    for (int i = 0; i < perSecond[second]; ++i) FrameAt(t + static_cast<uint32_t>(i * 1000 / perSecond[second]));
    t += 1000;
  }
  hooks::SetKeyHeld('S', false);
  FrameAt(t);        // closes the third second
  FrameAt(t + 500);  // half a second into the next window
  ASSERT_EQ(hooks::MessageBoxes().size(), 1u);
  EXPECT_EQ(hooks::MessageBoxes()[0].text, "Max = 50/sec  Min = 30/sec fps");
}

}  // namespace
