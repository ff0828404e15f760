// The fire and thunder spells.
// Not built yet: every routine is an empty placeholder.
#include "battle/effects/fire_thunder.h"

void UpdateFireEffect() {}
void UpdateThunderEffect() {}
