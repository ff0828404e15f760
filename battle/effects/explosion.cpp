// The explosion spell.
// Not built yet: every routine is an empty placeholder.
#include "battle/effects/explosion.h"

void UpdateExplosionEffect() {}
