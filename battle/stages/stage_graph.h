// The stage graph: exits, stage change and the actors of a stage. Defined in battle/stages/stage_graph.cpp.
#pragma once

#include "shared/platform_types.h"

int ResetStageActors();
int CheckStageExit();
void OpenStageExits();
int EnterNextStage();
