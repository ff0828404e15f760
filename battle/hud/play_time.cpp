// The play time and the best time, on the battle HUD and in the ending.
// Not built yet: every routine is an empty placeholder.
#include "battle/hud/play_time.h"

void DrawPlayTime() {}
void DrawBestTime() {}
