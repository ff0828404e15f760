// The stage graph: exits, stage change and the actors of a stage.
// Not built yet: every routine is an empty placeholder.
#include "battle/stages/stage_graph.h"

int ResetStageActors() { return 1; }
int CheckStageExit() { return 1; }
void OpenStageExits() {}
int EnterNextStage() { return 1; }
