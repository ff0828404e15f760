// The enemies, extras and treasures each stage places.
// Not built yet: every routine is an empty placeholder.
#include "battle/stages/stage_population.h"

int PopulateStage() { return 1; }
