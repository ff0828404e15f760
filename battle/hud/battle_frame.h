// One battle frame: clear, render, background, HUD, present. Defined in battle/hud/battle_frame.cpp.
#pragma once

#include "shared/platform_types.h"

// Frames since an enemy was last seen held by the player's blow; 100 at
// program start, so no enemy bar shows before the first hit. Never reset.
extern int g_hudEnemyTimer;

// Draws and presents one picture of the battle; always 1.
int DrawBattleFrame();
// Moves the minimap, and the player, enemies and final map while they are
// drawn over the stage, under the scene root for the render.
void AttachForRender();
// Moves the same frames back to their own parents, with the same tests.
void DetachAfterRender();
