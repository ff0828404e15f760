// The player's charged attacks, spell casting and item use.
// Not built yet: every routine is an empty placeholder.
#include "battle/player/charged_attacks.h"

int UpdatePlayerChargeA1() { return 1; }
int UpdatePlayerChargeA2() { return 1; }
int UpdatePlayerChargeA3() { return 1; }
int UpdatePlayerChargeB1() { return 1; }
int UpdatePlayerChargeB2() { return 1; }
int UpdatePlayerChargeB3() { return 1; }
int UpdatePlayerTwinCut() { return 1; }
int UpdatePlayerChargeAB2() { return 1; }
int UpdatePlayerChargeAB3() { return 1; }
int UpdatePlayerChargeAB1() { return 1; }
int UpdatePlayerCastSpell() { return 1; }
int UpdatePlayerUseItem() { return 1; }
int UpdatePlayerWindSpell() { return 1; }
