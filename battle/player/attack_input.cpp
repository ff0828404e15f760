// Attack buttons: taps to commands, holds to charges, and the combo choice.
// Not built yet: every routine is an empty placeholder.
#include "battle/player/attack_input.h"

void ReadAttackButtons() {}
void SelectPlayerAction() {}
void ContinueCombo() {}
