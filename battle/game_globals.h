// Once-per-run reset of the game globals and content slots (with the best time
// read from "se.dat"), and the release of every loaded resource. The option
// globals themselves are in "shared/options.h". Defined in
// battle/game_globals.cpp.
#pragma once

#include "shared/options.h"

// Gives every game global and content slot its start value and reads the best
// time from "se.dat" (a missing file keeps the default); called only at
// graphics start-up.
void ResetGameGlobals();

// Stops and releases the sounds, 2D surfaces and their pixel copies, meshes,
// frames, animation sets, textures, materials and effect records; finds
// nothing to do on a second run.
void ReleaseAllContent();
