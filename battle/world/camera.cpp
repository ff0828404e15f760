// The camera rig that follows the player.
// Not built yet: every routine is an empty placeholder.
#include "battle/world/camera.h"

void UpdateCamera() {}
