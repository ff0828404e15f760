// The battle scene. Defined in battle/battle_scene.cpp.
#pragma once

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
