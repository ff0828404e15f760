// Inside the platform: asks whether this call of an operation is planned to fail.
#pragma once

#include <functional>

namespace platform {
namespace fault {

// Counts the call and says whether it must fail.
bool ShouldFail(const char* operation);

// A module's hook state that hooks::ResetAll must clear.
void RegisterReset(std::function<void()> reset);

}  // namespace fault
}  // namespace platform
