// The player's movement from the direction keys, and the sword afterimages. Defined in battle/player/player_movement.cpp.
#pragma once

#include "shared/platform_types.h"

void MovePlayerFromInput();
void UpdateSwordAfterimages();
