// Stands in for a copy of the game: when a window of the class given on the
// command line is open already it says "found" and exits with 1, as the game
// gives up; otherwise it opens one, says "ready" on stdout and keeps the window
// until its stdin closes (or it is killed).
#include <cstdio>
#include <string>

#include "platform/windows.h"

namespace {
LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}
}  // namespace

int main(int argc, char** argv) {
  const char* className = argc > 1 ? argv[1] : "TR";
  if (FindWindowA(className, nullptr)) {
    std::printf("found\n");
    return 1;
  }
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = Procedure;
  windowClass.lpszClassName = className;
  if (!RegisterClassA(&windowClass)) return 2;
  HWND window = CreateWindowExA(0, className, "holder", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                                nullptr);
  if (!window) return 3;
  std::printf("ready\n");
  std::fflush(stdout);
  int c;
  while ((c = std::getchar()) != EOF) {
  }
  DestroyWindow(window);
  return 0;
}
