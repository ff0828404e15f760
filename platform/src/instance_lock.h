// The lock that tells other processes a window of a class is open here.
#pragma once

#include <string>

namespace platform {
namespace instance {

// Takes the lock of the class for as long as the window lives; false when it
// cannot be had (another process holds it, or the folder is unusable).
bool Acquire(const std::string& className, const std::string& title);
void Release();
// True when another process holds the lock of the class (and, with a title,
// its window has that title).
bool HeldElsewhere(const std::string& className, const char* title);

}  // namespace instance
}  // namespace platform
