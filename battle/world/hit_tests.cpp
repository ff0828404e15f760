// The two hit tests: the player's blows on enemies, and an enemy's blow on the player.
// Not built yet: every routine is an empty placeholder.
#include "battle/world/hit_tests.h"

int PlayerAttackHits(IDirect3DRMFrame* attackPoint, float reach, float power, int hitKind) { return 1; }
int EnemyAttackHitsPlayer(IDirect3DRMFrame* attackPoint, float reach, int slot) { return 1; }
