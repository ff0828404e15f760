// Starting a game from the title.
#include "battle/game_start.h"

// The battle is not wired up yet: every game start fails, and the title takes
// its failure road (full release, the box "シーンの作成に失敗しました。", quit).
int StartGame() { return 0; }
int LoadPlayer() { return 0; }
void NameFramesRecursively(IDirect3DRMFrame2* frame) {}
