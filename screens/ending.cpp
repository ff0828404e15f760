// The ending. Only the battle's final stage leads here, and no battle can
// start yet (StartGame still fails), so this scene is never reached; until it
// is built it only hands the idle pass back.
#include "screens/ending.h"

int RunEndingScene() { return 1; }
