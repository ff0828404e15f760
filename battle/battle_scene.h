// The battle scene. Defined in battle/battle_scene.cpp.
#pragma once

// Scene function SCENE_BATTLE: runs the fixed 16.66 ms logic ticks that are
// due and draws one frame when at least one ran; always 1.
int RunBattleScene();
