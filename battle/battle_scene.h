// The battle scene. Defined in battle/battle_scene.cpp; the recorded
// demonstrations in battle/demo_inputs_data.cpp.
#pragma once

#include <cstdint>

// Scene function SCENE_BATTLE: runs the fixed 16.66 ms logic ticks that are
// due and draws one frame when at least one ran; always 1.
int RunBattleScene();

// One logic tick of the whole battle, in its fixed order; always 1.
int BattleTick();
// One step of the light fade in (1) or out (0): 1 while it goes on, 0 once ended.
int StepLightFade(int fadeIn);
// Guard countdowns of the player and the enemy slots.
void TickCountdowns();
// Two-player game: keeps player 2 on an active enemy slot.
void SelectP2Enemy();
// Writes the next recorded demonstration word into player 1's input.
void PlayDemoInput();

// The length of one logic tick in milliseconds.
constexpr double TICK_MS = 16.66;

// Time still to simulate within one call of the scene function.
extern double g_tickLag;
// Ambient level of the running light fade, 0..0.3; the directional light gets twice it.
// Kept between games: after an ending or an Esc in play, where no fade-out
// came, the next opening fade-in starts from 0.3.
extern float g_lightLevel;

// The next entry of the demonstration that plays; kept when a battle ends first.
extern int g_demoStep;

// A recorded demonstration: one word per tick, player 1's input in the low 16 bits.
struct DemoTable {
  const uint32_t* entries;
  int length;
};
// Indexed by g_demoIndex.
extern const DemoTable g_demoInputs[3];

// The battle's values at program start: the first stage fades in, the camera
// stands 6 behind, no jolt, no best combo yet, the lights at 0, no tick lag,
// the demonstration from its start.
void ResetBattleState();
