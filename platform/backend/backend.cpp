/*
 * Keeps the process's one backend in a single slot, filled from environment variables at the first
 * request and held until a caller installs another.
 */
#include "backend/backend.h"

#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

std::unique_ptr<Backend>& Slot() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

bool DisplayExists() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable set to an empty string counts as no display.
  return (x11 && *x11) || (wayland && *wayland);
}

std::unique_ptr<Backend> ChooseBackend() {
  const char* wanted = std::getenv("VDV_BACKEND");
  const bool askedHeadless = wanted && std::strcmp(wanted, "headless") == 0;
  const bool askedSdl = wanted && std::strcmp(wanted, "sdl2") == 0;
#if defined(VDV_HAVE_SDL2)
  // Asking for sdl2 skips the display test; an unknown value acts like none. A null result falls
  // through to headless.
  if (!askedHeadless && (askedSdl || DisplayExists())) {
    if (auto sdl = MakeSdl2Backend()) return sdl;
  }
#else
  (void)askedHeadless;
  (void)askedSdl;
  (void)DisplayExists;
#endif
  return MakeHeadlessBackend();
}

}  // namespace

Backend& CurrentBackend() {
  auto& slot = Slot();
  if (!slot) slot = ChooseBackend();
  return *slot;
}

// Destroys the previous backend, so references to it dangle; installing null makes the next
// CurrentBackend choose afresh.
void InstallBackend(std::unique_ptr<Backend> backend) { Slot() = std::move(backend); }

}  // namespace platform
