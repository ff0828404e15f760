// One battle frame: clear, render, background, HUD, present. Defined in battle/hud/battle_frame.cpp.
#pragma once

#include "shared/platform_types.h"

int DrawBattleFrame();
void AttachForRender();
void DetachAfterRender();
