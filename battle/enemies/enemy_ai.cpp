// The enemies' table-driven AI and the second player's steering.
// Not built yet: every routine is an empty placeholder.
#include "battle/enemies/enemy_ai.h"

int ThinkEnemy(int slot) { return 1; }
int SteerEnemyByPlayer2(int slot) { return 1; }
