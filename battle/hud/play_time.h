// The play time and the best time, on the battle HUD and in the ending. Defined in battle/hud/play_time.cpp.
#pragma once

#include "shared/platform_types.h"

// Draws the play time of a timed game. In the battle it stamps g_playNowTime
// for the next frame; in the ending a time not longer than g_bestTime becomes
// the best and shows the record sign.
void DrawPlayTime();
// Draws the best-time label and g_bestTime.
void DrawBestTime();
