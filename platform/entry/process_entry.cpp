// The process entry: hands over to the game's WinMain as Windows would, with
// the command line as one string and the window shown normally.
#include <string>

#include "platform/winmain.h"

namespace {
constexpr int kShowNormal = 1;  // SW_SHOWNORMAL
}

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  static int instanceToken;
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(&instanceToken);
  return WinMain(instance, nullptr, commandLine.data(), kShowNormal);
}
