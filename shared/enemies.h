// The three enemy slots of a stage.
#pragma once

#include "shared/platform_types.h"

enum EnemyKind {
  ENEMY_KIND_ZONBI = 0,
  ENEMY_KIND_DEATH = 1,
  ENEMY_KIND_DEVIL = 2,
  ENEMY_KIND_DEMON = 3,
  ENEMY_KIND_SATAN = 4,
};

// Index of g_enemyStateTable.
enum EnemyState {
  ENEMY_STAND = 0,
  ENEMY_WALK = 1,
  ENEMY_VANISH = 2,
  ENEMY_HURT = 3,
  ENEMY_STAGGER = 4,
  ENEMY_ATTACK1 = 5,
  ENEMY_ATTACK2 = 6,
  ENEMY_ATTACK3 = 7,
};

// Slot s uses character row 1 + s.
struct EnemySlot {
  IDirect3DRMFrame2* frame;          // child of g_worldFrame; its -z is the enemy's front
  IDirect3DRMAnimationSet* animSet;  // loaded under frame
  IDirect3DRMFrame2* attackPoints[3];  // children of frame: origins of attacks 1..3
  float speed;        // walking step per tick, also the sinking rate onto the ground
  int maxHp;
  int hp;             // below 0: beaten
  int attack;
  int defence;
  int knockedDown;    // down after a knock-down blow or beaten
  int strongHit;      // hit kind 2: extra push-back when hurt
  int hitReaction;    // hit kinds 1-4: the long hurt reaction
  int hitLock;        // already hit by the current swing
  int staggerRestart; // hit kind 5: the stagger restarts its count
  int recovering;     // second half of the short flinch
  int guardTicks;     // cannot be hit while non-zero
  int active;         // holds a live enemy; only active slots run, draw and are tested
  float animTime;     // animation time and clock of the enemy states
  int state;          // EnemyState
  float attackRadii[3];
  int hitStop;        // freeze ticks
  int aiRoll;         // the AI's last rand() % 20
  int kind;           // EnemyKind
  int aiTimer;        // ticks since the AI's last decision
};

extern EnemySlot g_enemySlots[3];

// A state handler takes the slot index and returns 1 (ignored).
typedef int (*EnemyStateHandler)(int slot);

// UpdateEnemyStand .. UpdateEnemyAttack3, indexed by EnemyState; defined with
// the enemy states.
extern EnemyStateHandler const g_enemyStateTable[8];
