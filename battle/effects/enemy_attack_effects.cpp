// The enemies' attack effects: boss flame, fireballs, bombs, cone blast.
// Not built yet: every routine is an empty placeholder.
#include "battle/effects/enemy_attack_effects.h"

void UpdateBossFlameEffect() {}
void UpdateFireballEffect() {}
void UpdateConeBlastEffect() {}
void UpdateBombEffect(int row) {}
