// Items: the treasures lying in a stage, their pick-up, and the player's item
// bar. Defined in battle/stages/items.cpp.
#pragma once

#include "shared/platform_types.h"

// Item model index + 1; the values of g_itemSlots.
enum ItemKind {
  ITEM_NONE = 0,
  ITEM_BOOK = 1,
  ITEM_LEEF = 2,
  ITEM_LEEF2 = 3,
  ITEM_MEDI = 4,
};

struct TreasureSlot {
  IDirect3DRMFrame2* frame;       // child of g_worldFrame, kept for reuse
  IDirect3DRMMeshBuilder2* mesh;  // the item model, the frame's visual
  int special;  // 0 an ordinary item, else the SpellKind a hidden treasure selects
  int kind;     // ItemKind
  int taken;    // picked up: its rise-and-fade runs
  int active;   // lying or rising
};

extern TreasureSlot g_treasureSlots[2];

// The item bar: an ItemKind per slot, and the selected slot 0..4.
extern int g_itemSlots[5];
extern int g_itemCursor;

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

// The treasure slots' start values: no objects, none lying or taken.
void ResetTreasureSlots();
// Releases each treasure slot's frame and model.
void ReleaseTreasures();
