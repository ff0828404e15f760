// The game-over screen. Defined in screens/game_over.cpp.
#pragma once

#include <cstdint>

// Start of the current game-over frame (timeGetTime).
extern uint32_t g_gameOverFrameTime;
// 0 load, 1 fade in, 2 wait for input, 3 fade out, 4 release; 0 between game overs.
extern int g_gameOverStep;

// Scene function SCENE_GAME_OVER: paces to 33.33 ms frames, polls the input,
// runs one frame of the steps and presents; always 1 (a failed load posts the
// quit message).
int RunGameOverScene();
// One frame of the game-over steps; 0 when the picture fails to load.
int UpdateGameOver();
