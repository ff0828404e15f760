// Starting a game from the title. Defined in battle/game_start.cpp.
#pragma once

#include "shared/platform_types.h"

// Builds (once per run) and resets the player, loads the stage meshes, sets up
// the screen quads, starts the fade-in, the play clock and the background
// loops, and enters the first stage; 1 on success, 0 when loading failed.
int StartGame();

// Builds the player's objects once per run and resets the player's values at
// every game start; 1 on success, 0 at the first failing step.
int LoadPlayer();

// The player's objects' start values: none built, g_playerLoaded 0.
void ResetPlayerObjects();
// Releases the player's model, hands, sword tips, afterimages and marker.
void ReleasePlayerObjects();

// The player's values as every game starts them: full HP, standing, the fire
// spell with one book, an empty item bar, no sword trails in use, and the
// stage set so that the first stage change enters stage 0.
void ResetPlayerValues();
