// Starting a game from the title.
#include "battle/game_start.h"

// The player, the stage meshes and the battle are not built yet: every game
// start fails, and the title takes its failure road (full release, the box
// "シーンの作成に失敗しました。", quit).
int StartGame() { return 0; }
