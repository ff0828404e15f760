// The player's movement from the direction keys, and the sword afterimages. Defined in battle/player/player_movement.cpp.
#pragma once

#include "shared/platform_types.h"

// Once per tick after the state handler: the practice keys, the double tap
// that starts a run, and steering and stepping while walking, running or in
// the air.
void MovePlayerFromInput();
// Places one fading copy per attacking blade at its hand and ages every copy
// in use; a copy is parked again at age 10.
void UpdateSwordAfterimages();

// Ticks since every direction was let go; 100 when idle. Not reset by a game start.
extern int g_doubleTapCounter;
// The double tap as at program start: idle.
void ResetDoubleTap();
// Age 0..10 of each afterimage copy; kept across games.
extern int g_rightTrailAges[10];
extern int g_leftTrailAges[10];
