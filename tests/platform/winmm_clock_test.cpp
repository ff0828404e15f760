// The headless millisecond clock: it moves only when read or when a test moves
// it, so the game's busy-waits end after a known number of reads.
#include <gtest/gtest.h>

#include "platform/test_hooks_core.h"
#include "platform/winmm.h"

namespace {

namespace hooks = platform::hooks;

TEST(VirtualClock, EveryReadMovesItByTheStep) {
  hooks::ResetAll();
  EXPECT_EQ(timeGetTime(), 0u);
  EXPECT_EQ(timeGetTime(), 1u);
  EXPECT_EQ(hooks::Clock(), 2u);  // looking does not move it
  EXPECT_EQ(hooks::Clock(), 2u);
  hooks::AdvanceClock(1000);
  EXPECT_EQ(timeGetTime(), 1002u);
  hooks::SetClockStepPerRead(0);
  EXPECT_EQ(timeGetTime(), 1003u);
  EXPECT_EQ(timeGetTime(), 1003u);  // frozen
  hooks::ResetAll();
  EXPECT_EQ(timeGetTime(), 0u);
  EXPECT_EQ(timeGetTime(), 1u);  // the step is back too
}

TEST(VirtualClock, AFrameWaitEndsAcrossTheWrap) {
  hooks::ResetAll();
  hooks::SetClock(0xFFFFFFF0u);
  // The title's wait: until 16.67 ms have passed, as an unsigned difference.
  const DWORD frameStart = timeGetTime();
  int reads = 0;
  while (static_cast<double>(timeGetTime() - frameStart) < 16.67) ++reads;
  EXPECT_EQ(reads, 16);  // reads at +1..+16 are short, +17 ends it
  EXPECT_LT(hooks::Clock(), 0x10u) << "the count wrapped past zero";
}

}  // namespace
