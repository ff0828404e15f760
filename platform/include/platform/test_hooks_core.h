// Hooks of the platform core for tests and tools: the virtual clock, scripted
// keyboard and joystick, the record of message boxes and where the
// single-instance lock lives. hooks::ResetAll() puts all of it back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/test_hooks.h"

namespace platform {
namespace hooks {

// --- Virtual clock (headless runs) -----------------------------------------
// timeGetTime returns the clock and then moves it by the step, so a busy-wait
// on it always ends. After a reset: 0 ms, step 1 ms.
void SetClock(uint32_t ms);
void AdvanceClock(uint32_t ms);
uint32_t Clock();  // reads without moving it
void SetClockStepPerRead(uint32_t ms);

// --- Scripted keyboard (headless backend) ----------------------------------
// Held keys show in GetKeyboardState with 0x80.
void SetKeyHeld(int virtualKey, bool held);
// Queues a key going down (or up); the next PeekMessageA turns it into
// WM_KEYDOWN (WM_KEYUP) and the keyboard state follows it from then on.
void QueueKeyDown(int virtualKey);
void QueueKeyUp(int virtualKey);
// As if the user closed the window: the next PeekMessageA queues WM_CLOSE.
void RequestWindowClose();

// --- Scripted joystick (headless backend) ----------------------------------
// Axes 0..65535; buttons: bit n = button n+1. Absent after a reset.
void SetJoystick(bool present, uint32_t x = 32767, uint32_t y = 32767, uint32_t buttons = 0);

// --- Message boxes ---------------------------------------------------------
struct MessageBoxRecord {
  std::string text;
  std::string caption;
  unsigned flags;
};
const std::vector<MessageBoxRecord>& MessageBoxes();
void ClearMessageBoxes();

// --- Single-instance lock --------------------------------------------------
// The folder of the lock files. After a reset it is a folder of this process
// alone, so tests running side by side never see each other's window; give
// two processes the same folder (here and VDV_RUNTIME_DIR) to make them meet.
// An empty path goes back to VDV_RUNTIME_DIR, XDG_RUNTIME_DIR or /tmp.
void SetRuntimeDir(const std::string& path);
std::string RuntimeDir();

}  // namespace hooks
}  // namespace platform
