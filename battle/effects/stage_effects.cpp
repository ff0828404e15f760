// Stage effects: magic circle, water zone, fog.
// Not built yet: every routine is an empty placeholder.
#include "battle/effects/stage_effects.h"

void UpdateMagicCircleEffect() {}
void UpdateWaterZoneEffect() {}
void UpdateFogEffect() {}
