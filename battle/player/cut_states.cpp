// The player's cuts: the A, B and BA combos, the finisher and the dash slashes.
// Not built yet: every routine is an empty placeholder.
#include "battle/player/cut_states.h"

int UpdatePlayerSlashA1() { return 1; }
int UpdatePlayerSlashA2() { return 1; }
int UpdatePlayerSlashA3() { return 1; }
int UpdatePlayerSlashB1() { return 1; }
int UpdatePlayerSlashB2() { return 1; }
int UpdatePlayerSlashB3() { return 1; }
int UpdatePlayerSlashB4() { return 1; }
int UpdatePlayerSlashBA2() { return 1; }
int UpdatePlayerSlashBA3() { return 1; }
int UpdatePlayerSlashBA4() { return 1; }
int UpdatePlayerFinisher() { return 1; }
int UpdatePlayerDashSlashA() { return 1; }
int UpdatePlayerDashSlashB() { return 1; }
