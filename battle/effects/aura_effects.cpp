// The player's aura effects: charge aura, wind, heal, sparkles.
// Not built yet: every routine is an empty placeholder.
#include "battle/effects/aura_effects.h"

void UpdateChargeAura() {}
void UpdateWindEffect() {}
void UpdateHealEffect() {}
void UpdateSparkleEffect() {}
