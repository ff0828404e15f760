// Battle globals that several parts of the battle and the screens touch.
#pragma once

#include <cstdint>

// Milliseconds (timeGetTime scale) up to which battle ticks have run; set to
// now at start-up, by the title's hand-over and at every stage change.
extern double g_tickClock;

// The light fade of a stage start or end; the world stands still while one runs.
enum FadeState {
  FADE_NONE = 0,  // playing
  FADE_IN = 1,
  FADE_OUT = 2,
};
extern int g_fadeState;  // FadeState

extern float g_cameraDistance;  // distance of the camera behind the player
extern int g_hitImpact;         // 0..3, camera jolt of the last blow, consumed by the camera

// Set by every PlayerAttackHits call, cleared when the player next acts;
// while 0 at the start of a tick, the enemies' hit locks are released.
extern int g_attackConnected;

// Hits and damage of the running combo and the best of the run.
extern int g_comboHits;
extern int g_comboDamage;
extern int g_bestComboHits;
extern int g_bestComboDamage;

// Ticks the player stays frozen after a hit.
extern int g_playerHitStop;

// The enemy slot whose bar and face the HUD shows.
extern int g_hudEnemy;

// The play clock (timeGetTime): started by StartGame, stamped by the HUD.
extern uint32_t g_playStartTime;
extern uint32_t g_playNowTime;
