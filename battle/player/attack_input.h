// Attack buttons: taps to commands, holds to charges, and the combo choice. Defined in battle/player/attack_input.cpp.
#pragma once

#include "shared/platform_types.h"

// Once per tick: the hold counters, the releases (commands and charges), the
// charge sound and aura, then SelectPlayerAction.
void ReadAttackButtons();
// Starts a combo from stand, walk or run, or switches a combo cut into its
// follow-up at the cut's window time.
void SelectPlayerAction();
// Empties the command queue and starts the charged state of g_chargeCommand.
void ContinueCombo();

// Set while a cut has seen its follow-up (or a pending charge) before its
// window time; cleared by the switch at the window. Shared by every state and
// never reset by a game start or a stage change.
extern int g_comboWindowLatch;

// The attack input as at program start: an empty command queue, no charge,
// both hold counters and the combo latch at 0.
void ResetAttackInput();
