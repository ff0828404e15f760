// Treasures lying in a stage, their pick-up, and the item bar. Defined in battle/stages/items.cpp.
#pragma once

#include "shared/platform_types.h"

// Lays item model `model` (0..4) in treasure slot `slot` (0..1) at (x, y, z);
// `special` above 0 makes it a hidden treasure that selects that spell.
// 1, or 0 for a slot or model outside the tables or at the first failing call.
int PlaceTreasure(int slot, int model, float x, float y, float z, int special);
// Picks up what the player stands on and runs the rise-and-fade of taken items.
void UpdateItemPickups();
// Moves the bar's selection with the item-left and item-right buttons.
void MoveItemCursor();
// Uses the selected bar item (leef, leef2, medi) and selects the next one.
void UseSelectedItem();

// Ticks of each treasure slot's rise-and-fade, 1..100; a stage change keeps them.
extern int g_treasureFadeTicks[2];
