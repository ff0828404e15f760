// The ending's ten screen panels (record FX_ENDING_PANELS). Not built yet.
#include "battle/effects/effect_builders.h"

int CreateEndingPanels() { return 0; }
