// The ending. Only the battle's final stage leads here, and no battle can
// start yet (StartGame still fails), so this scene is never reached.
#include "screens/ending.h"

int RunEndingScene() { return 1; }
int UpdateEnding() { return 1; }
int CaptureScreenTexture() { return 0; }
