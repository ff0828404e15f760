// The walkable-ground file of every stage, as the spawner reads it. Weak, so
// that the stage meshes' own table wins wherever it is linked in.
#include "shared/stages.h"

__attribute__((weak)) extern const char STAGE_GROUND_FILES[25][14] = {
    "X/map/J0.X",  "X/map/J1.X",  "X/map/J2.X",  "X/map/J3.X",    "X/map/J4.X",  "X/map/J5.X",  "X/map/J6.X",
    "X/map/J7.X",  "X/map/J8.X",  "X/map/J9.X",  "X/map/J10.X",   "X/map/J11.X", "X/map/J12.X", "X/map/J13.X",
    "X/map/J14_1.X", "X/map/J15.X", "X/map/J16.X", "X/map/J17.X", "X/map/J18.X", "X/map/J19.X", "X/map/J20.X",
    "X/map/J21.X", "X/map/J22.X", "X/map/J14_2.X", "X/map/J22.X",
};
