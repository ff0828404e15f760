// The enemies' state table: one handler per EnemyState, run once per tick for
// every active slot that is not in hit-stop.
#include "battle/enemies/enemy_states.h"
#include "shared/enemies.h"

EnemyStateHandler const g_enemyStateTable[8] = {
    UpdateEnemyStand, UpdateEnemyWalk,    UpdateEnemyVanish,  UpdateEnemyHurt,
    UpdateEnemyStagger, UpdateEnemyAttack1, UpdateEnemyAttack2, UpdateEnemyAttack3,
};
