// Treasures lying in a stage, their pick-up, and the item bar.
#include "battle/stages/items.h"

#include "battle/world/characters.h"
#include "media/sound.h"
#include "platform/d3drm.h"
#include "shared/effects.h"
#include "shared/graphics_slots.h"
#include "shared/input_state.h"
#include "shared/player.h"
#include "shared/release_slot.h"

// Lays up to two treasures in a stage, lets the player collect them by walking close, and runs the
// five-slot item bar they go into. PlaceTreasure fills a slot, and UpdateItemPickups then tests it
// on each call until it is taken and plays its rise and fade. Hidden treasures bypass the bar and
// change the spell kind, while books add to the spell stock. UseSelectedItem spends a bar item by
// changing the player's health or guard and switching g_playerState, so the item state's handler
// takes over from there.
TreasureSlot g_treasureSlots[2];
int g_itemSlots[5];
int g_itemCursor;
int g_treasureFadeTicks[2];

namespace {

// By item model index; the kind is the index + 1.
constexpr const char* kItemModelFiles[] = {
    "X/item/book.X", "X/item/leef.X", "X/item/leef2.X", "X/item/medi.X", "X/item/leef.X",
};
constexpr int kItemModelCount = sizeof(kItemModelFiles) / sizeof(kItemModelFiles[0]);
constexpr int kTreasureCount = sizeof(g_treasureSlots) / sizeof(g_treasureSlots[0]);
constexpr int kBarSlots = sizeof(g_itemSlots) / sizeof(g_itemSlots[0]);

// Squared distance, about 0.71 units: offsets of 0.4 and 0.5 give 0.41 and are in reach, 0.5 and
// 0.5 give exactly 0.5 and are not.
constexpr float kReachSquared = 0.5f;
constexpr int kMaxSpellStock = 5;
constexpr int kRiseTicks = 99;  // parked when the count passes this
constexpr float kRiseStep = 0.02f;
constexpr float kTurnPerTick = 0.08726646f;  // 5 degrees
constexpr int kLeefHeal = 40;
constexpr int kLeef2Heal = 20;
constexpr int kMediGuardTicks = 100;
constexpr float kUseItemTime = 255.0f;

// The circle over a hidden treasure: shown when laid, faded when taken.
constexpr int kMagicCircleShow = FX_STATE_START;
constexpr int kMagicCircleFade = 3;

// Kinds that sit in the bar and can be used.
bool IsBarItem(int kind) { return kind > ITEM_BOOK && kind <= ITEM_MEDI; }
bool CursorOnBar() { return g_itemCursor >= 0 && g_itemCursor < kBarSlots; }

bool Pressed(int bit) { return (g_input.p1 & bit) && !(g_input.p1Prev & bit); }
bool Held(int bit) { return (g_input.p1 & bit) != 0; }

void TryPickUp(TreasureSlot& treasure) {
  D3DVECTOR at{};
  treasure.frame->GetPosition(g_sceneFrame, &at);
  const D3DVECTOR& player = g_characterRows[0].position;
  const float dx = at.x - player.x;
  const float dz = at.z - player.z;
  if (!(dx * dx + dz * dz < kReachSquared)) return;  // the height is not compared

  // Tested before the kind, so a hidden treasure never reaches the stock or the bar. Clearing
  // active without setting taken ends it at once, with no rise and fade.
  if (treasure.special > 0) {
    g_spellKind = treasure.special;
    treasure.active = 0;
    g_effects[FX_MAGIC_CIRCLE].state = kMagicCircleFade;
    return;
  }
  if (treasure.kind == ITEM_BOOK) {
    if (g_spellStock >= kMaxSpellStock) return;  // stays for later
    PlaySound(SOUND_CURSOR2);
    treasure.taken = 1;
    g_spellStock += 1;
    return;
  }
  if (!IsBarItem(treasure.kind)) return;
  // The first empty slot takes the item; with a full bar the loop runs out and the treasure stays
  // lying, to be tried again on the next call.
  for (int& slot : g_itemSlots) {
    if (slot != ITEM_NONE) continue;
    PlaySound(SOUND_CURSOR2);
    slot = treasure.kind;
    treasure.taken = 1;
    return;
  }
}

// Runs 100 times per treasure, lifting it 2 units in all.
void RiseAndFade(TreasureSlot& treasure, int& ticks) {
  ticks += 1;
  treasure.frame->SetPosition(treasure.frame, 0.0f, kRiseStep, 0.0f);
  // SetRotation gives the frame a lasting spin instead of turning it once, which is why parking
  // sets the angle to 0.
  treasure.frame->SetRotation(treasure.frame, 0.0f, 1.0f, 0.0f, kTurnPerTick);
  // Grey falls from 176 at tick 1 to 19 at tick 100; it stays positive, so no clamp is needed.
  const int g = static_cast<int>((0.7 - 0.00625 * ticks) * 255.0);
  const D3DCOLOR c = static_cast<D3DCOLOR>(g);
  treasure.mesh->SetColor(0xCC000000u | (c << 16) | (c << 8) | c);
  if (ticks > kRiseTicks) {
    treasure.taken = 0;
    treasure.active = 0;
    ticks = 0;
    treasure.frame->SetPosition(g_sceneFrame, 0.0f, 100.0f, 0.0f);
    treasure.frame->SetRotation(treasure.frame, 0.0f, 1.0f, 0.0f, 0.0f);
  }
}

int NearestBarItemBefore(int from) {
  for (int i = from - 1; i >= 0; --i)
    if (IsBarItem(g_itemSlots[i])) return i;
  return -1;
}

int FirstBarItemAfter(int from) {
  for (int i = from + 1; i < kBarSlots; ++i)
    if (IsBarItem(g_itemSlots[i])) return i;
  return -1;
}

}  // namespace

int PlaceTreasure(int slot, int model, float x, float y, float z, int special) {
  if (slot < 0 || slot >= kTreasureCount || model < 0 || model >= kItemModelCount) return 0;
  TreasureSlot& treasure = g_treasureSlots[slot];
  // The frame is made once and reused by later calls while the slot still holds it; only the model
  // is replaced.
  if (!treasure.frame && g_d3drm->CreateFrame(g_worldFrame, &treasure.frame) != 0) return 0;
  if (treasure.mesh) {
    // The old model has to leave the frame first, because the frame keeps its own reference to its
    // visual.
    if (treasure.frame->DeleteVisual(treasure.mesh) != 0) return 0;
    treasure.mesh->Release();
    treasure.mesh = nullptr;
  }
  if (g_d3drm->CreateMeshBuilder(&treasure.mesh) != 0) return 0;
  if (treasure.mesh->Load(const_cast<char*>(kItemModelFiles[model]), nullptr, D3DRMLOAD_FROMFILE, nullptr,
                          nullptr) != 0)
    return 0;
  if (treasure.frame->AddVisual(treasure.mesh) != 0) return 0;
  if (treasure.frame->SetPosition(g_sceneFrame, x, y, z) != 0) return 0;
  if (treasure.frame->SetOrientation(g_sceneFrame, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f) != 0) return 0;
  if (special > 0) g_effects[FX_MAGIC_CIRCLE].state = kMagicCircleShow;
  // Set only after every call has succeeded, so a failed load does not mark the slot as lying.
  treasure.active = 1;
  treasure.special = special;
  treasure.taken = 0;
  treasure.kind = model + 1;
  return 1;
}

void UpdateItemPickups() {
  for (int s = 0; s < kTreasureCount; ++s) {
    TreasureSlot& treasure = g_treasureSlots[s];
    if (!treasure.active) continue;
    if (!treasure.taken) TryPickUp(treasure);
    // Not an else: an item taken just above starts rising in the same call.
    if (treasure.taken) RiseAndFade(treasure, g_treasureFadeTicks[s]);
  }
}

void MoveItemCursor() {
  if (!CursorOnBar()) return;
  // Each direction requires the other button to be up, so the cursor moves one way at most per
  // call. Empty slots are skipped, and with no item on that side it stays put.
  if (Pressed(INPUT_ITEM_RIGHT) && !Held(INPUT_ITEM_LEFT)) {
    const int next = FirstBarItemAfter(g_itemCursor);
    if (next >= 0) g_itemCursor = next;
  }
  if (Pressed(INPUT_ITEM_LEFT) && !Held(INPUT_ITEM_RIGHT)) {
    const int previous = NearestBarItemBefore(g_itemCursor);
    if (previous >= 0) g_itemCursor = previous;
  }
}

void UseSelectedItem() {
  if (!CursorOnBar()) return;
  int& slot = g_itemSlots[g_itemCursor];
  switch (slot) {
    case ITEM_LEEF:
    case ITEM_LEEF2:
      g_playerHp += slot == ITEM_LEEF ? kLeefHeal : kLeef2Heal;
      // Healing stops at the maximum: 90 of 100 plus 40 gives 100, and the item is spent all the
      // same.
      if (g_playerHp > g_playerMaxHp) g_playerHp = g_playerMaxHp;
      break;
    case ITEM_MEDI:
      g_effects[FX_GUARD_RING + 0].state = FX_STATE_START;
      g_playerGuardTicks = kMediGuardTicks;
      break;
    default:
      return;  // an empty slot, a book or a kind that is no bar item
  }
  g_playerAnimTime = kUseItemTime;
  g_playerState = PLAYER_USE_ITEM;
  // Must come before the search below, which would otherwise find the used item again.
  slot = ITEM_NONE;

  // The nearest item after the used slot, else the nearest before it, else slot 0.
  bool found = false;
  const int before = NearestBarItemBefore(g_itemCursor);
  if (before >= 0) {
    g_itemCursor = before;
    found = true;
  }
  // Starts from the moved cursor, yet gives the same answer, as the slots between are empty. With
  // items in 1 and 4 and slot 2 just used, the cursor goes to 1 and then to 4; without the item in
  // 4 it stays at 1.
  const int after = FirstBarItemAfter(g_itemCursor);
  if (after >= 0) {
    g_itemCursor = after;
    found = true;
  }
  if (!found) g_itemCursor = 0;
}

// Forgets the pointers without releasing them, so objects still held must be released beforehand.
void ResetTreasureSlots() {
  for (TreasureSlot& treasure : g_treasureSlots) {
    treasure.frame = nullptr;
    treasure.mesh = nullptr;
    treasure.taken = 0;
    treasure.active = 0;
  }
}

// Leaves active and taken as they are; UpdateItemPickups must not run on such a slot until they
// are cleared, since it uses the frame of any active one.
void ReleaseTreasures() {
  for (TreasureSlot& treasure : g_treasureSlots) {
    ReleaseSlot(treasure.frame);
    ReleaseSlot(treasure.mesh);
  }
}
