// The player's cuts: the A, B and BA combos, the finisher and the dash slashes.
// A cut knows nothing of its follow-ups: the attack input switches them in
// before the cut's handler runs.
#include "battle/player/cut_states.h"

#include "shared/player.h"

int UpdatePlayerSlashA1() { return RunAttackTick(g_cutStateTables, PLAYER_SLASH_A1); }
int UpdatePlayerSlashA2() { return RunAttackTick(g_cutStateTables, PLAYER_SLASH_A2); }
int UpdatePlayerSlashA3() { return RunAttackTick(g_cutStateTables, PLAYER_SLASH_A3); }
int UpdatePlayerSlashB1() { return RunAttackTick(g_cutStateTables, PLAYER_SLASH_B1); }
int UpdatePlayerSlashB2() { return RunAttackTick(g_cutStateTables, PLAYER_SLASH_B2); }
int UpdatePlayerSlashB3() { return RunAttackTick(g_cutStateTables, PLAYER_SLASH_B3); }
int UpdatePlayerSlashB4() { return RunAttackTick(g_cutStateTables, PLAYER_SLASH_B4); }
int UpdatePlayerSlashBA2() { return RunAttackTick(g_cutStateTables, PLAYER_SLASH_BA2); }
int UpdatePlayerSlashBA3() { return RunAttackTick(g_cutStateTables, PLAYER_SLASH_BA3); }
int UpdatePlayerSlashBA4() { return RunAttackTick(g_cutStateTables, PLAYER_SLASH_BA4); }
int UpdatePlayerFinisher() { return RunAttackTick(g_cutStateTables, PLAYER_FINISHER); }
// A charge released during a dash ends the dash at its chain time.
int UpdatePlayerDashSlashA() { return RunAttackTick(g_cutStateTables, PLAYER_DASH_SLASH_A); }
int UpdatePlayerDashSlashB() { return RunAttackTick(g_cutStateTables, PLAYER_DASH_SLASH_B); }
