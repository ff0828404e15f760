// Items: the treasures lying in a stage and the player's item bar.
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
