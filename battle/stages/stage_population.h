// The enemies, extras and treasures each stage places. Defined in battle/stages/stage_population.cpp.
#pragma once

#include "shared/platform_types.h"

int PopulateStage();
