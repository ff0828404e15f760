// Starting a game from the title. Defined in battle/game_start.cpp.
#pragma once

// Builds (once per run) and resets the player, loads the stage meshes, sets up
// the screen quads, starts the fade-in, the play clock and the background
// loops, and enters the first stage; 1 on success, 0 when loading failed.
int StartGame();
