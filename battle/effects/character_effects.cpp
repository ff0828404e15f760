// Per-character effects: impact ring, guard ring, hit flash.
// Not built yet: every routine is an empty placeholder.
#include "battle/effects/character_effects.h"

void UpdateImpactRing(int row) {}
void UpdateGuardRing(int row) {}
void UpdateHitFlash(int row) {}
