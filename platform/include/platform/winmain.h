// The game's entry point, called by the process entry of the platform.
#pragma once

#include "platform/wintypes.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
