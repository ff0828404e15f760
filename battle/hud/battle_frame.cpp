// One battle frame: clear, render, background, HUD, present.
// Not built yet: every routine is an empty placeholder.
#include "battle/hud/battle_frame.h"

int DrawBattleFrame() { return 1; }
void AttachForRender() {}
void DetachAfterRender() {}
