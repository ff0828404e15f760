// The four meshes of a stage: drawn map, minimap, walkable ground, camera ground.
// Not built yet: every routine is an empty placeholder.
#include "battle/stages/stage_meshes.h"

int LoadStageMeshes() { return 0; }
