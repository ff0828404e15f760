// The player's basic states: stand, walk, run, fall, collapse, flinch, knock-down. Defined in battle/player/player_states.cpp.
#pragma once

#include "shared/platform_types.h"

int UpdatePlayerStand();
int UpdatePlayerWalk();
int UpdatePlayerRun();
int UpdatePlayerFall();
int UpdatePlayerCollapse();
int UpdatePlayerFlinch();
int UpdatePlayerKnockdown();
