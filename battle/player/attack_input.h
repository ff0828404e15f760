// Attack buttons: taps to commands, holds to charges, and the combo choice. Defined in battle/player/attack_input.cpp.
#pragma once

#include "shared/platform_types.h"

void ReadAttackButtons();
void SelectPlayerAction();
void ContinueCombo();
