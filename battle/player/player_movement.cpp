// The player's movement from the direction keys, and the sword afterimages.
// Not built yet: every routine is an empty placeholder.
#include "battle/player/player_movement.h"

void MovePlayerFromInput() {}
void UpdateSwordAfterimages() {}
