// Starting a game from the title. The player, the stages and the battle are
// not built yet, so a game cannot start: the title's hand-over takes its
// failure road (everything released, then its box).
#include "battle/game_start.h"

int StartGame() { return 0; }
