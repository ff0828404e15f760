// Enemy spawning: the model, its attack points and its statistics.
// Not built yet: every routine is an empty placeholder.
#include "battle/enemies/enemy_spawning.h"

int SpawnEnemy(int slot, int kind, float x, float y, float z) { return 0; }
void InitEnemySlot(int slot, int kind) {}
