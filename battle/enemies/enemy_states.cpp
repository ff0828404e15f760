// The enemies' eight states.
// Not built yet: every routine is an empty placeholder.
#include "battle/enemies/enemy_states.h"

int UpdateEnemyStand(int slot) { return 1; }
int UpdateEnemyWalk(int slot) { return 1; }
int UpdateEnemyVanish(int slot) { return 1; }
int UpdateEnemyHurt(int slot) { return 1; }
int UpdateEnemyStagger(int slot) { return 1; }
int UpdateEnemyAttack1(int slot) { return 1; }
int UpdateEnemyAttack2(int slot) { return 1; }
int UpdateEnemyAttack3(int slot) { return 1; }
