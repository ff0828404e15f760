// The HUD's combo counters and power gauges.
// Not built yet: every routine is an empty placeholder.
#include "battle/hud/hud_counters.h"

void DrawDamageCounter() {}
void DrawHitCounter() {}
void DrawPowerGauges() {}
