// The play time and the best time, on the battle HUD and in the ending. Defined in battle/hud/play_time.cpp.
#pragma once

#include "shared/platform_types.h"

void DrawPlayTime();
void DrawBestTime();
