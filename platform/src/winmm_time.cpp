// The millisecond clock. With a backend that has a virtual clock (headless),
// time is a counter: it moves by a fixed step at every read, so a busy-wait
// ends after a known number of reads, and tests move it at will. Otherwise it
// is the machine's monotonic clock.
#include <atomic>
#include <chrono>
#include <thread>

#include "backend/backend.h"
#include "fault_injection.h"
#include "platform/test_hooks_core.h"
#include "platform/winmm.h"
#include "winmm_clock.h"

namespace {

constexpr uint32_t kDefaultStep = 1;

std::atomic<uint32_t> g_virtualNow{0};
std::atomic<uint32_t> g_virtualStep{kDefaultStep};

const bool g_resetRegistered = [] {
  platform::fault::RegisterReset([] {
    g_virtualNow = 0;
    g_virtualStep = kDefaultStep;
  });
  return true;
}();

uint32_t RealMilliseconds() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// The screens wait for their frame time by reading the clock in a loop. A
// read that finds the same millisecond as the one before rests the thread a
// little first: the loop still ends within a fraction of a millisecond of
// its time, but no longer keeps a core busy.
constexpr auto kRestWithinAMillisecond = std::chrono::microseconds(250);
thread_local uint32_t g_lastRealRead = 0;

uint32_t RealMillisecondsResting() {
  uint32_t now = RealMilliseconds();
  if (now == g_lastRealRead) {
    std::this_thread::sleep_for(kRestWithinAMillisecond);
    now = RealMilliseconds();
  }
  g_lastRealRead = now;
  return now;
}

}  // namespace

DWORD timeGetTime() {
  if (platform::CurrentBackend().UsesVirtualClock()) return g_virtualNow.fetch_add(g_virtualStep);
  return RealMillisecondsResting();
}

namespace platform {

uint32_t ClockNowWithoutStep() {
  return CurrentBackend().UsesVirtualClock() ? g_virtualNow.load() : RealMilliseconds();
}

namespace hooks {

void SetClock(uint32_t ms) { g_virtualNow = ms; }
void AdvanceClock(uint32_t ms) { g_virtualNow.fetch_add(ms); }
uint32_t Clock() { return g_virtualNow; }
void SetClockStepPerRead(uint32_t ms) { g_virtualStep = ms; }

}  // namespace hooks
}  // namespace platform
