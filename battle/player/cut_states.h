// The player's cuts: the A, B and BA combos, the finisher and the dash slashes. Defined in battle/player/cut_states.cpp.
#pragma once

#include "battle/player/attack_state.h"
#include "shared/platform_types.h"

int UpdatePlayerSlashA1();
int UpdatePlayerSlashA2();
int UpdatePlayerSlashA3();
int UpdatePlayerSlashB1();
int UpdatePlayerSlashB2();
int UpdatePlayerSlashB3();
int UpdatePlayerSlashB4();
int UpdatePlayerSlashBA2();
int UpdatePlayerSlashBA3();
int UpdatePlayerSlashBA4();
int UpdatePlayerFinisher();
int UpdatePlayerDashSlashA();
int UpdatePlayerDashSlashB();

// The cuts' rows, one timing row per cut; in battle/player/cut_states_data.cpp.
extern const AttackTables g_cutStateTables;
