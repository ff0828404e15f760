// The game-over screen. Only the battle leads here, and no battle can start
// yet (StartGame still fails), so this scene is never reached.
#include "screens/game_over.h"

int RunGameOverScene() { return 1; }
int UpdateGameOver() { return 1; }
