// The player's action-state table: one handler per PlayerState, run once per
// tick by the battle tick and by the ending's finale.
#include "battle/player/charged_attacks.h"
#include "battle/player/cut_states.h"
#include "battle/player/player_states.h"
#include "shared/player.h"

PlayerStateHandler const g_playerStateTable[33] = {
    UpdatePlayerStand,      UpdatePlayerWalk,       UpdatePlayerRun,        UpdatePlayerFall,
    UpdatePlayerCollapse,   UpdatePlayerFlinch,     UpdatePlayerKnockdown,  UpdatePlayerSlashA1,
    UpdatePlayerSlashA2,    UpdatePlayerSlashA3,    UpdatePlayerSlashB1,    UpdatePlayerSlashB2,
    UpdatePlayerSlashB3,    UpdatePlayerSlashB4,    UpdatePlayerSlashBA2,   UpdatePlayerSlashBA3,
    UpdatePlayerSlashBA4,   UpdatePlayerFinisher,   UpdatePlayerChargeA1,   UpdatePlayerChargeA2,
    UpdatePlayerChargeA3,   UpdatePlayerChargeB1,   UpdatePlayerChargeB2,   UpdatePlayerChargeB3,
    UpdatePlayerTwinCut,    UpdatePlayerChargeAB2,  UpdatePlayerChargeAB3,  UpdatePlayerChargeAB1,
    UpdatePlayerCastSpell,  UpdatePlayerUseItem,    UpdatePlayerDashSlashA, UpdatePlayerDashSlashB,
    UpdatePlayerWindSpell,
};
