// The player's basic states: stand, walk, run, fall, collapse, flinch, knock-down.
// Not built yet: every routine is an empty placeholder.
#include "battle/player/player_states.h"

int UpdatePlayerStand() { return 1; }
int UpdatePlayerWalk() { return 1; }
int UpdatePlayerRun() { return 1; }
int UpdatePlayerFall() { return 1; }
int UpdatePlayerCollapse() { return 1; }
int UpdatePlayerFlinch() { return 1; }
int UpdatePlayerKnockdown() { return 1; }
