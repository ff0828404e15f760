// The millisecond clock as the platform itself reads it (message times):
// without the step a read of timeGetTime makes on the virtual clock.
#pragma once

#include <cstdint>

namespace platform {
uint32_t ClockNowWithoutStep();
}
