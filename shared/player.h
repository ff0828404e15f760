// The player: action states, attack commands, values and scene objects.
#pragma once

#include "shared/platform_types.h"

// The value of g_playerState and the index of g_playerStateTable. Twin cut
// and wind spell keep their slots but nothing enters them.
enum PlayerState {
  PLAYER_STAND = 0,
  PLAYER_WALK = 1,
  PLAYER_RUN = 2,
  PLAYER_FALL = 3,
  PLAYER_COLLAPSE = 4,
  PLAYER_FLINCH = 5,
  PLAYER_KNOCKDOWN = 6,
  PLAYER_SLASH_A1 = 7,
  PLAYER_SLASH_A2 = 8,
  PLAYER_SLASH_A3 = 9,
  PLAYER_SLASH_B1 = 10,
  PLAYER_SLASH_B2 = 11,
  PLAYER_SLASH_B3 = 12,
  PLAYER_SLASH_B4 = 13,
  PLAYER_SLASH_BA2 = 14,
  PLAYER_SLASH_BA3 = 15,
  PLAYER_SLASH_BA4 = 16,
  PLAYER_FINISHER = 17,
  PLAYER_CHARGE_A1 = 18,
  PLAYER_CHARGE_A2 = 19,
  PLAYER_CHARGE_A3 = 20,
  PLAYER_CHARGE_B1 = 21,
  PLAYER_CHARGE_B2 = 22,
  PLAYER_CHARGE_B3 = 23,
  PLAYER_TWIN_CUT = 24,
  PLAYER_CHARGE_AB2 = 25,
  PLAYER_CHARGE_AB3 = 26,
  PLAYER_CHARGE_AB1 = 27,
  PLAYER_CAST_SPELL = 28,
  PLAYER_USE_ITEM = 29,
  PLAYER_DASH_SLASH_A = 30,
  PLAYER_DASH_SLASH_B = 31,
  PLAYER_WIND_SPELL = 32,
};

// A player state handler runs one tick and returns 1 (ignored).
typedef int (*PlayerStateHandler)();

// UpdatePlayerStand .. UpdatePlayerWindSpell, indexed by PlayerState; defined
// with the player's states.
extern PlayerStateHandler const g_playerStateTable[33];

// Values of g_commandQueue slots.
enum AttackCommand {
  COMMAND_NONE = 0,
  COMMAND_A = 1,
  COMMAND_B = 2,
  COMMAND_BOTH = 3,  // both released on the same tick, at least one after a tap
  COMMAND_USED = 4,  // has started a state; the slot stays occupied
};

// Values of g_chargeCommand: the button(s) released and the hold level 1..3.
enum ChargeCommand {
  CHARGE_NONE = 0,
  CHARGE_A1 = 1,
  CHARGE_A2 = 2,
  CHARGE_A3 = 3,
  CHARGE_B1 = 4,
  CHARGE_B2 = 5,
  CHARGE_B3 = 6,
  CHARGE_AB1 = 7,
  CHARGE_AB2 = 8,
  CHARGE_AB3 = 9,
};

// The spell of the spell button; also a hidden treasure's special value.
enum SpellKind {
  SPELL_FIRE = 1,
  SPELL_THUNDER = 2,
  SPELL_EXPLOSION = 3,
  SPELL_HEAL = 4,
};

// Attack input. Slot 0 starts a combo, slot k is read by the cut waiting for
// the k-th follow-up; the whole queue is cleared at once.
extern int g_commandQueue[5];
extern int g_chargeCommand;  // ChargeCommand
extern int g_holdTicksA;     // hold counters of buttons A and B, 0..199
extern int g_holdTicksB;

// Player values, set at every game start by LoadPlayer.
extern int g_playerMaxHp;
extern int g_playerHp;       // below 1 at the end of a fade-out: game over
extern int g_playerAttack;
extern int g_playerDefence;
extern float g_playerSpeed;  // walking step per tick
extern int g_spellStock;     // at most 5
extern int g_spellKind;      // SpellKind
extern int g_playerState;    // PlayerState
extern float g_playerAnimTime;
// Reset at every stage entry: ticks during which the player cannot be hit.
extern int g_playerGuardTicks;

// Player objects, built once per run by LoadPlayer.
extern IDirect3DRMFrame* g_playerModelFrame;  // child of g_playerFrame, turned to the move direction
extern IDirect3DRMAnimationSet* g_playerAnimSet;
extern IDirect3DRMFrame* g_rightHandFrame;    // "AnimationFrame 4" of the model
extern IDirect3DRMFrame* g_leftHandFrame;     // "AnimationFrame 1"
extern IDirect3DRMFrame* g_rightSwordTip;     // the A cuts hit from here
extern IDirect3DRMFrame* g_leftSwordTip;      // the B cuts hit from here

// Sword afterimages: ten copies per blade under the scene root.
extern IDirect3DRMFrame* g_rightTrailFrames[10];
extern IDirect3DRMFrame* g_leftTrailFrames[10];
extern IDirect3DRMMeshBuilder* g_rightTrailMeshes[10];  // X/Ref_sword.x
extern IDirect3DRMMeshBuilder* g_leftTrailMeshes[10];   // X/Lef_sword.x
extern int g_rightTrailInUse[10];
extern int g_leftTrailInUse[10];

// Marks the enemy steered by player 2.
extern IDirect3DRMFrame* g_twoPlayerMarkerFrame;
extern IDirect3DRMMeshBuilder* g_twoPlayerMarkerMesh;  // X/2p.x

// 1 once every player object above exists.
extern int g_playerLoaded;
