// Treasures lying in a stage, their pick-up, and the item bar. Defined in battle/stages/items.cpp.
#pragma once

#include "shared/platform_types.h"

int PlaceTreasure(int slot, int model, float x, float y, float z, int special);
void UpdateItemPickups();
void MoveItemCursor();
void UseSelectedItem();
