// Treasures lying in a stage, their pick-up, and the item bar.
// Not built yet: every routine is an empty placeholder.
#include "battle/stages/items.h"

int PlaceTreasure(int slot, int model, float x, float y, float z, int special) { return 0; }
void UpdateItemPickups() {}
void MoveItemCursor() {}
void UseSelectedItem() {}
