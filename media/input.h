// Keyboard and joystick polling into the input words of both players
// (g_input and the InputBit layout are in "shared/input_state.h").
// Defined in media/input.cpp.
#pragma once

#include "platform/windows.h"
#include "platform/winmm.h"
#include "shared/input_state.h"

// Joystick 1's last reading; refreshed by every poll while a joystick is present.
extern JOYINFOEX g_joyInfo;

// 1 when joystick 1 answered at start-up, else 0; decided once.
extern int g_joystickPresent;

// Asks joystick 1 once whether it answers and records it in g_joystickPresent;
// always 1.
int ProbeJoystick();

// Shifts each player's current word into the previous one and reads the
// keyboard (and joystick 1 for player 1; player 2 only in a two-player game);
// always 1.
int PollInput();

// Program start: both players' words, current and previous, empty, and no
// joystick until the start-up probes for one.
void ResetInput();
