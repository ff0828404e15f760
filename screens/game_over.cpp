// The game-over screen. Only the battle leads here, and no battle can start
// yet (StartGame still fails), so this scene is never reached; until it is
// built it only hands the idle pass back.
#include "screens/game_over.h"

int RunGameOverScene() { return 1; }
