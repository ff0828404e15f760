// Game mode, the options (kept in memory only) and the best clear time.
// Start values are set by ResetGameGlobals.
#pragma once

#include <cstdint>

extern int g_twoPlayer;         // 1: player 2 steers one enemy
extern int g_p2EnemySlot;       // 0..2, the enemy slot player 2 steers
extern int g_practiceMode;      // 0 game, 1 practice, 2 a demonstration plays
extern int g_demoIndex;         // 0..2, the demonstration to play
extern int g_difficulty;        // 0..2; only 2 is timed
extern int g_effectDetail;      // 0..2: above 0 sword afterimages, 2 stage fog
extern int g_nearestTextures;   // 1 nearest filtering and no fog, 0 linear
extern int g_soundOff;          // no sound played and no buffer stopped
extern int g_soundUnavailable;  // DirectSound failed: sound cannot be switched on
extern uint32_t g_bestTime;     // milliseconds, kept in "se.dat"
