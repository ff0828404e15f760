// The player's charged attacks, spell casting and item use. Defined in battle/player/charged_attacks.cpp.
#pragma once

#include "shared/platform_types.h"

int UpdatePlayerChargeA1();
int UpdatePlayerChargeA2();
int UpdatePlayerChargeA3();
int UpdatePlayerChargeB1();
int UpdatePlayerChargeB2();
int UpdatePlayerChargeB3();
int UpdatePlayerTwinCut();
int UpdatePlayerChargeAB2();
int UpdatePlayerChargeAB3();
int UpdatePlayerChargeAB1();
int UpdatePlayerCastSpell();
int UpdatePlayerUseItem();
int UpdatePlayerWindSpell();
