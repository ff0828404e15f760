// The battle scene.
#include "battle/battle_scene.h"

// Placeholder until the battle exists. The scene table needs its entry, but
// the title only switches to the battle after StartGame succeeds, which it
// does not yet, so this never runs.
int RunBattleScene() { return 1; }
