// The game-over screen. Defined in screens/game_over.cpp.
#pragma once

// Scene function SCENE_GAME_OVER: shows the game-over picture, then returns to
// the title; always 1.
int RunGameOverScene();
// One frame of the game-over steps; 0 when the picture fails to load.
int UpdateGameOver();
