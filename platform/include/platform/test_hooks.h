// Hooks for tests and tools only; the game never includes this header.
// Everything here steers or observes the platform from outside: the virtual
// clock, scripted input, the record of message boxes, primary-surface capture
// and fault injection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
namespace hooks {

// --- Fault injection -------------------------------------------------------
// Makes the nth call (1-based, counted from now) of the named operation fail.
// Operation names are the platform call names, e.g. "CreateSurface",
// "SetCooperativeLevel", "Lock", "CreateFileA", "DirectSoundCreate".
void FailCall(const std::string& operation, int nth = 1);
// Makes every call of the operation fail from the nth on.
void FailCallsFrom(const std::string& operation, int nth = 1);
// Forgets every planned fault and every call count.
void ResetFaults();
// How many times the operation has been called since the last reset.
int CallCount(const std::string& operation);

// Resets every hook of every module (faults, clock, input, logs) to the
// state of a fresh process. Modules add their own reset work to this.
void ResetAll();

}  // namespace hooks
}  // namespace platform
