// The whole program's resets: the once-per-run start values of the game
// globals and content slots (with the best time read from "se.dat"), and the
// release of every loaded resource. The option globals themselves are in
// "shared/options.h". Defined in game/program_resets.cpp.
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

// Points the graphics' content resets (g_contentResets) at ResetGameGlobals
// and ReleaseAllContent; WinMain does it before anything starts.
void ConnectProgramResets();
