// The stage graph: exits, stage change and the actors of a stage. Defined in battle/stages/stage_graph.cpp.
#pragma once

#include "shared/platform_types.h"

// Which edge of the 16 x 16 stage square a StageExit row asks for.
enum ExitSide {
  EXIT_ANY = 0,
  EXIT_FAR = 1,    // z > 16, shown by the up arrow
  EXIT_LEFT = 2,   // x < 0
  EXIT_RIGHT = 3,  // x > 16
};

// A stage's rows are tried in table order; the first whose side holds gives
// the next stage. A stage left across an edge with no row is entered again.
struct StageExit {
  int stage;
  int side;  // ExitSide
  int next;
};
constexpr int STAGE_EXIT_COUNT = 28;
extern const StageExit STAGE_EXITS[STAGE_EXIT_COUNT];

// The exit arrows a stage shows once its exits open (1 shown).
struct StageArrows {
  int up;
  int left;
  int right;
};
extern const StageArrows STAGE_ARROWS[25];

// Clears the enemies, treasures, effects and the player's action state; always 1.
int ResetStageActors();
// Starts the fade-out once the player has left the stage square; always 1.
int CheckStageExit();
// Shows the stage's exit arrows and opens its exits.
void OpenStageExits();
// The stage change: the next stage by the side crossed, the player at the
// opposite edge, the stage's meshes and population, the camera; always 1.
int EnterNextStage();
