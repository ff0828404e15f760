// Items: laying treasures, picking them up with the rise-and-fade that
// follows, the hidden treasures that change the spell, the item bar's cursor
// and the use of each item.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/stages/items.h"
#include "game/battle/player/player_test_support.h"
#include "platform/test_hooks.h"

namespace {

using player_test::Near;
using player_test::PlayerFixture;
namespace hooks = platform::hooks;

// Checks the items from the ground to their use, by calling the item functions directly and
// reading the globals they change. PlaceTreasure fills a treasure slot, and UpdateItemPickups,
// called once per tick, compares the player's position with it and then either changes the spell
// or takes the item and runs its fade. What lands in g_itemSlots is then selected by
// MoveItemCursor and spent by UseSelectedItem. Treasure slots, fade counts and the bar persist
// between calls, so the table-driven tests reset what the previous row left behind.
class ItemsTest : public PlayerFixture {
 protected:
  void SetUp() override {
    PlayerFixture::SetUp();
    // Without a frame in the slot, the first PlaceTreasure of a test has to create one, which the
    // call counts and the CreateFrame failure depend on.
    for (TreasureSlot& t : g_treasureSlots) t = TreasureSlot{};
    for (int& n : g_treasureFadeTicks) n = 0;
    g_effects[FX_MAGIC_CIRCLE].state = FX_STATE_IDLE;
  }
  static void StandAt(float x, float y, float z) { g_characterRows[0].position = {x, y, z}; }
  static D3DVECTOR TreasureAt(int slot) { return PositionIn(g_treasureSlots[slot].frame, g_sceneFrame); }
  // A grey with alpha 0xCC: 176 gives 0xCCB0B0B0. g must be 0 to 255, or it spills into the next
  // channel.
  static D3DCOLOR Fade(int g) { return 0xCC000000u | (g << 16) | (g << 8) | g; }
  // Unlike Hold, this clears the previous word, so the same button counts as newly pressed in
  // successive table rows.
  static void Press(uint16_t word) {
    g_input.p1Prev = 0;
    g_input.p1 = word;
  }
};

TEST_F(ItemsTest, PlaceTreasureLaysEachModel) {
  // The kind is the model number plus one, so model 1 gives kind 2, ITEM_LEEF.
  const struct {
    int model;
    int kind;
  } kCases[] = {{0, ITEM_BOOK}, {1, ITEM_LEEF}, {2, ITEM_LEEF2}, {3, ITEM_MEDI}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.model);
    ASSERT_EQ(PlaceTreasure(1, c.model, 3.0f, 0.5f, -7.0f, 0), 1);
    const TreasureSlot& t = g_treasureSlots[1];
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.active, 1);
    EXPECT_EQ(t.taken, 0);
    EXPECT_EQ(t.special, 0);
    EXPECT_GT(t.mesh->GetFaceCount(), 0);
    // The treasure hangs under the world frame, which the fixture has just created at the scene's
    // origin, so its scene position equals the arguments.
    EXPECT_TRUE(Near(TreasureAt(1), {3.0f, 0.5f, -7.0f}));
    IDirect3DRMFrame* parent = nullptr;
    ASSERT_EQ(t.frame->GetParent(&parent), 0);
    EXPECT_EQ(parent, g_worldFrame);
    parent->Release();
  }
  EXPECT_EQ(g_effects[FX_MAGIC_CIRCLE].state, FX_STATE_IDLE);
}

TEST_F(ItemsTest, PlacingAgainReusesFrameAndReplacesMesh) {
  ASSERT_EQ(PlaceTreasure(0, 0, 1.0f, 0.0f, 1.0f, 0), 1);
  IDirect3DRMFrame2* frame = g_treasureSlots[0].frame;
  // Stands for an earlier pick-up, to show that placing again clears the flag.
  g_treasureSlots[0].taken = 1;
  IDirect3DRMMeshBuilder2* oldMesh = g_treasureSlots[0].mesh;
  // This extra reference keeps the old mesh alive, so the new one cannot get the same address and
  // the last Release returns a meaningful count.
  oldMesh->AddRef();
  const int frames = hooks::CallCount("CreateFrame");
  ASSERT_EQ(PlaceTreasure(0, 3, 2.0f, 0.0f, 2.0f, SPELL_THUNDER), 1);
  EXPECT_EQ(g_treasureSlots[0].frame, frame);
  EXPECT_EQ(g_treasureSlots[0].kind, ITEM_MEDI);
  EXPECT_EQ(g_treasureSlots[0].taken, 0);
  EXPECT_EQ(g_treasureSlots[0].special, SPELL_THUNDER);
  EXPECT_EQ(g_effects[FX_MAGIC_CIRCLE].state, FX_STATE_START);
  EXPECT_EQ(hooks::CallCount("CreateFrame"), frames);
  EXPECT_NE(g_treasureSlots[0].mesh, oldMesh);
  EXPECT_EQ(oldMesh->Release(), 0u);  // neither the slot nor the frame holds it any more
}

TEST_F(ItemsTest, PlaceTreasureFailures) {
  // The CreateFrame row must come before the rows that get past that call: once slot 0 has a frame
  // it is reused, and the fault would not be met.
  const struct {
    const char* name;
    int slot, model;
    const char* failing;  // the platform call made to fail, or null
  } kCases[] = {
      {"slot past the table", 2, 0, nullptr},
      {"negative slot", -1, 0, nullptr},
      {"model past the table", 0, 5, nullptr},
      {"negative model", 0, -1, nullptr},
      {"frame", 0, 0, "CreateFrame"},
      {"mesh", 0, 0, "CreateMeshBuilder"},
      {"model file", 0, 0, "Load"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Clears the previous row's fault, so that each row fails for its own reason.
    hooks::ResetFaults();
    if (c.failing) hooks::FailCall(c.failing);
    // A nonzero special is passed so that a magic circle started before the failure would show in
    // the state check below.
    EXPECT_EQ(PlaceTreasure(c.slot, c.model, 0.0f, 0.0f, 0.0f, SPELL_HEAL), 0);
    EXPECT_EQ(g_treasureSlots[0].active, 0);
    EXPECT_EQ(g_treasureSlots[1].active, 0);
    EXPECT_EQ(g_effects[FX_MAGIC_CIRCLE].state, FX_STATE_IDLE);
  }
}

TEST_F(ItemsTest, FifthModelIsLaidButNeverEntersTheBar) {
  ASSERT_EQ(PlaceTreasure(0, 4, 1.0f, 0.0f, 1.0f, 0), 1);
  EXPECT_EQ(g_treasureSlots[0].kind, 5);
  // The player stands exactly on it, so distance cannot be why it is left lying.
  StandAt(1.0f, 0.0f, 1.0f);
  UpdateItemPickups();
  EXPECT_EQ(g_treasureSlots[0].taken, 0);
  for (int kind : g_itemSlots) EXPECT_EQ(kind, ITEM_NONE);
}

// A book adds one to the spell stock, up to 5, while the other kinds need an empty bar slot. With
// no room the treasure stays, without sound or fade.
TEST_F(ItemsTest, PickUp) {
  const struct {
    const char* name;
    int model;
    int stock;
    int filledSlots;  // bar slots 0..n-1 already hold a leef
    float dx;
    bool taken;
    int stockAfter;
    int barSlot;  // where the item went, or -1
  } kCases[] = {
      {"book", 0, 4, 0, 0.0f, true, 5, -1},
      {"book at full stock stays", 0, 5, 0, 0.0f, false, 5, -1},
      {"leef into the first empty slot", 1, 1, 2, 0.3f, true, 1, 2},
      {"leef2", 2, 1, 0, 0.0f, true, 1, 0},
      {"medi into the last slot", 3, 1, 4, 0.0f, true, 1, 4},
      {"full bar: it stays", 3, 1, 5, 0.0f, false, 1, -1},
      {"out of reach", 1, 1, 0, 0.71f, false, 1, -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 5; ++i) g_itemSlots[i] = i < c.filledSlots ? ITEM_LEEF : ITEM_NONE;
    g_spellStock = c.stock;
    // PlaceTreasure does not reset this count, and a row that took its item leaves it at 1.
    g_treasureFadeTicks[0] = 0;
    hooks::ClearSoundLog();
    ASSERT_EQ(PlaceTreasure(0, c.model, 4.0f, 0.0f, 4.0f, 0), 1);
    // The offset is diagonal, so the distance is dx times 1.414: 0.3 gives 0.42 and is taken, 0.71
    // gives 1.004 and is not.
    StandAt(4.0f + c.dx, 1.5f, 4.0f - c.dx);  // the height is not compared
    UpdateItemPickups();
    EXPECT_EQ(g_treasureSlots[0].taken, c.taken ? 1 : 0);
    // A taken treasure stays active, because the slot is still needed for the rise and fade.
    EXPECT_EQ(g_treasureSlots[0].active, 1);
    EXPECT_EQ(g_spellStock, c.stockAfter);
    EXPECT_EQ(Plays(SOUND_CURSOR2), c.taken ? 1 : 0);
    EXPECT_EQ(g_treasureFadeTicks[0], c.taken ? 1 : 0);
    if (c.barSlot >= 0) {
      EXPECT_EQ(g_itemSlots[c.barSlot], c.model + 1);
    }
  }
}

// A refused treasure is tried again on each call, so it is taken once there is room. The player is
// at the origin from the fixture.
TEST_F(ItemsTest, LeftItemCanBeTakenLater) {
  g_spellStock = 5;
  ASSERT_EQ(PlaceTreasure(1, 0, 0.0f, 0.0f, 0.0f, 0), 1);
  UpdateItemPickups();
  EXPECT_EQ(g_treasureSlots[1].taken, 0);
  g_spellStock = 3;  // a spell was cast meanwhile
  UpdateItemPickups();
  EXPECT_EQ(g_treasureSlots[1].taken, 1);
  EXPECT_EQ(g_spellStock, 4);
}

TEST_F(ItemsTest, HiddenTreasureChangesSpell) {
  ASSERT_EQ(PlaceTreasure(1, 0, 6.0f, -99.49f, 2.0f, SPELL_EXPLOSION), 1);
  EXPECT_EQ(g_effects[FX_MAGIC_CIRCLE].state, FX_STATE_START);
  // About 0.22 away in x and z, but 99 units above the treasure, which does not matter for the
  // reach.
  StandAt(6.2f, 0.0f, 2.1f);
  UpdateItemPickups();
  EXPECT_EQ(g_spellKind, SPELL_EXPLOSION);
  EXPECT_EQ(g_treasureSlots[1].active, 0);
  EXPECT_EQ(g_treasureSlots[1].taken, 0);
  EXPECT_EQ(g_effects[FX_MAGIC_CIRCLE].state, 3);
  // The model is a book, yet the stock keeps the fixture's 1: a special treasure only swaps the
  // spell and skips sound, fade and stock.
  EXPECT_EQ(g_spellStock, 1);
  EXPECT_EQ(g_treasureFadeTicks[1], 0);
  EXPECT_TRUE(hooks::SoundLog().empty());
}

TEST_F(ItemsTest, TakenItemRisesTurnsFadesAndIsParked) {
  ASSERT_EQ(PlaceTreasure(0, 1, 2.0f, 0.0f, 3.0f, 0), 1);
  StandAt(2.0f, 0.0f, 3.0f);
  // The call that picks the item up already counts as the first tick, so after call n the count is
  // n.
  for (int n = 1; n <= 99; ++n) {
    UpdateItemPickups();
    SCOPED_TRACE(n);
    ASSERT_EQ(g_treasureFadeTicks[0], n);
    // At n = 1 this is 0.69375 * 255 = 176.9, cut to 176; at n = 99 it is 20.7, cut to 20.
    ASSERT_EQ(MeshColor(g_treasureSlots[0].mesh), Fade(static_cast<int>((0.7 - 0.00625 * n) * 255.0)));
    if (n == 1) {
      EXPECT_EQ(MeshColor(g_treasureSlots[0].mesh), Fade(176));
      D3DVECTOR dir{}, up{};
      // The turn is a rotation set on the frame, which Direct3DRM applies only when Move runs. The
      // else branch moves too, so the item turns once per tick.
      g_sceneFrame->Move(1.0f);
      g_treasureSlots[0].frame->GetOrientation(g_sceneFrame, &dir, &up);
      EXPECT_NEAR(std::atan2(dir.x, dir.z), 0.08726646f, 1e-4f);  // 5 degrees a tick
    } else {
      g_sceneFrame->Move(1.0f);
    }
  }
  EXPECT_NEAR(TreasureAt(0).y, 99 * 0.02f, 1e-3f);
  EXPECT_EQ(Plays(SOUND_CURSOR2), 1);
  D3DVECTOR dirBefore{}, up{};
  g_treasureSlots[0].frame->GetOrientation(g_sceneFrame, &dirBefore, &up);

  UpdateItemPickups();  // the 100th: faded to 19 and parked, its turn stopped
  EXPECT_EQ(MeshColor(g_treasureSlots[0].mesh), Fade(19));
  EXPECT_EQ(g_treasureSlots[0].active, 0);
  EXPECT_EQ(g_treasureSlots[0].taken, 0);
  EXPECT_EQ(g_treasureFadeTicks[0], 0);
  EXPECT_TRUE(Near(TreasureAt(0), {0, 100, 0}));
  // If the rotation were still set, this Move would turn the frame another 5 degrees and the
  // comparison with dirBefore would fail.
  g_sceneFrame->Move(1.0f);
  D3DVECTOR dirAfter{};
  g_treasureSlots[0].frame->GetOrientation(g_sceneFrame, &dirAfter, &up);
  EXPECT_TRUE(Near(dirAfter, dirBefore));
  EXPECT_EQ(g_itemSlots[0], ITEM_LEEF);
}

// The rise ends when the count reaches 100. Starting from 60, the first call makes it 61 and the
// 40th makes it 100. The limit of 200 keeps a rise that never ends from hanging the test.
TEST_F(ItemsTest, FadeCountLeftByStageChangeShortensNextRise) {
  g_treasureFadeTicks[1] = 60;  // a stage change stopped a rise here
  ASSERT_EQ(PlaceTreasure(1, 0, 0.0f, 0.0f, 0.0f, 0), 1);
  int ticks = 0;
  do {
    UpdateItemPickups();
    ++ticks;
  } while (g_treasureSlots[1].active && ticks < 200);
  EXPECT_EQ(ticks, 40);
}

// Only leef, leef2 and medi stop the cursor; empty slots, books and unknown kinds are passed over.
// With both buttons it ends where it began, even with items on either side, and a cursor outside 0
// to 4 is left as it is, not clamped.
TEST_F(ItemsTest, CursorMovesToItemsOnly) {
  const struct {
    const char* name;
    int bar[5];
    int cursor;
    uint16_t word;
    int after;
  } kCases[] = {
      {"right to the next item", {ITEM_LEEF, 0, 0, ITEM_MEDI, 0}, 2, INPUT_ITEM_RIGHT, 3},
      {"left to the nearest item", {ITEM_LEEF, 0, 0, ITEM_MEDI, 0}, 2, INPUT_ITEM_LEFT, 0},
      {"right past empty slots", {ITEM_LEEF, 0, 0, 0, ITEM_LEEF2}, 0, INPUT_ITEM_RIGHT, 4},
      {"right with nothing after", {ITEM_LEEF, ITEM_LEEF, 0, 0, 0}, 1, INPUT_ITEM_RIGHT, 1},
      {"right at the end", {ITEM_LEEF, 0, 0, 0, ITEM_LEEF}, 4, INPUT_ITEM_RIGHT, 4},
      {"left with nothing before", {0, 0, ITEM_LEEF, 0, 0}, 2, INPUT_ITEM_LEFT, 2},
      {"a book is no bar item", {0, 0, ITEM_LEEF, ITEM_BOOK, 0}, 2, INPUT_ITEM_RIGHT, 2},
      {"a kind past the table is no bar item", {0, 0, ITEM_LEEF, 7, 0}, 2, INPUT_ITEM_RIGHT, 2},
      {"both together", {ITEM_LEEF, 0, ITEM_LEEF, 0, ITEM_LEEF}, 2, INPUT_ITEM_LEFT | INPUT_ITEM_RIGHT, 2},
      {"cursor outside the bar", {ITEM_LEEF, 0, 0, 0, 0}, 5, INPUT_ITEM_LEFT, 5},
      {"negative cursor", {0, 0, 0, 0, ITEM_LEEF}, -1, INPUT_ITEM_RIGHT, -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 5; ++i) g_itemSlots[i] = c.bar[i];
    g_itemCursor = c.cursor;
    Press(c.word);
    MoveItemCursor();
    EXPECT_EQ(g_itemCursor, c.after);
    // Held on, not pressed again: it stays.
    g_input.p1Prev = c.word;
    MoveItemCursor();
    EXPECT_EQ(g_itemCursor, c.after);
  }
}

// Leef heals 40 and leef2 heals 20, both capped at 100: 75 + 40 = 115 becomes 100. Medi heals
// nothing but gives 100 guard ticks and starts the guard ring.
TEST_F(ItemsTest, UseEachItem) {
  const struct {
    const char* name;
    int kind;
    int hp;
    int hpAfter;
    int guard;
  } kCases[] = {
      {"leef", ITEM_LEEF, 50, 90, 0},       {"leef capped", ITEM_LEEF, 75, 100, 0},
      {"leef2", ITEM_LEEF2, 50, 70, 0},     {"leef2 capped", ITEM_LEEF2, 95, 100, 0},
      {"medi", ITEM_MEDI, 50, 50, 100},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (int& kind : g_itemSlots) kind = ITEM_NONE;
    g_itemSlots[1] = c.kind;
    g_itemCursor = 1;
    g_playerHp = c.hp;
    g_playerGuardTicks = 0;
    g_effects[FX_GUARD_RING].state = FX_STATE_IDLE;
    // The previous row ended in PLAYER_USE_ITEM, which would hide a use that failed to change the
    // state.
    g_playerState = PLAYER_STAND;
    UseSelectedItem();
    EXPECT_EQ(g_playerHp, c.hpAfter);
    EXPECT_EQ(g_playerGuardTicks, c.guard);
    EXPECT_EQ(g_effects[FX_GUARD_RING].state, c.guard ? FX_STATE_START : FX_STATE_IDLE);
    EXPECT_EQ(g_playerState, PLAYER_USE_ITEM);
    EXPECT_EQ(g_playerAnimTime, 255.0f);
    EXPECT_EQ(g_itemSlots[1], ITEM_NONE);
    // The used item was the only one, so with nothing left to select the cursor goes from 1 to 0.
    EXPECT_EQ(g_itemCursor, 0);
  }
}

// After a use the cursor takes the nearest item to the right, and only if there is none the
// nearest to the left: from 2 with items at 0 and 4 it goes to 4.
TEST_F(ItemsTest, UseSelectsNextItem) {
  const struct {
    const char* name;
    int bar[5];
    int cursor;
    int after;
    int state;
  } kCases[] = {
      {"nearest before when none after", {ITEM_LEEF, 0, 0, ITEM_MEDI, 0}, 3, 0, PLAYER_USE_ITEM},
      {"nearest after wins", {ITEM_LEEF, 0, ITEM_LEEF2, 0, ITEM_MEDI}, 2, 4, PLAYER_USE_ITEM},
      {"the next after, not the last", {0, ITEM_LEEF, ITEM_LEEF, ITEM_LEEF, 0}, 1, 2, PLAYER_USE_ITEM},
      {"empty slot: nothing", {ITEM_LEEF, 0, 0, 0, 0}, 2, 2, PLAYER_STAND},
      {"a book: nothing", {0, ITEM_BOOK, 0, 0, 0}, 1, 1, PLAYER_STAND},
      {"a kind past the table: nothing", {0, 9, 0, 0, 0}, 1, 1, PLAYER_STAND},
      {"cursor outside the bar: nothing", {ITEM_LEEF, 0, 0, 0, 0}, 5, 5, PLAYER_STAND},
      {"negative cursor: nothing", {ITEM_LEEF, 0, 0, 0, 0}, -3, -3, PLAYER_STAND},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 5; ++i) g_itemSlots[i] = c.bar[i];
    g_itemCursor = c.cursor;
    g_playerState = PLAYER_STAND;
    g_playerAnimTime = 5.0f;
    // Low enough that a heal in a refused row would show; at full health the cap would hide it.
    g_playerHp = 10;
    UseSelectedItem();
    EXPECT_EQ(g_itemCursor, c.after);
    EXPECT_EQ(g_playerState, c.state);
    if (c.state == PLAYER_STAND) {
      EXPECT_EQ(g_playerHp, 10);
      for (int i = 0; i < 5; ++i) EXPECT_EQ(g_itemSlots[i], c.bar[i]);
    }
  }
}

}  // namespace
