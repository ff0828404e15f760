// The player's basic states: the stand, walk and run loops with the item and
// spell buttons, the fall and its landing, the flinch and the knock-down with
// their push-back, sounds and ends, counted in calls of the handler.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "battle/player/player_states.h"
#include "game/battle/player/player_test_support.h"

namespace {

using player_test::PlayerFixture;
namespace hooks = platform::hooks;

class PlayerStatesTest : public PlayerFixture {
 protected:
  // Calls the current state's handler with `word` held until `done` or the
  // limit; the number of calls made.
  static int CallsUntil(uint16_t word, const std::function<bool()>& done, int limit = 1000) {
    for (int n = 1; n <= limit; ++n) {
      Hold(word);
      g_playerStateTable[g_playerState]();
      if (done()) return n;
    }
    return -1;
  }
  static void Enter(int state, float t) {
    g_playerState = state;
    g_playerAnimTime = t;
  }
  static float PlayerZ() { return PositionIn(g_playerFrame, g_sceneFrame).z; }
};

TEST_F(PlayerStatesTest, LoopsOfStandWalkAndRun) {
  Enter(PLAYER_STAND, 5.0f);
  EXPECT_EQ(CallsUntil(0, [] { return g_playerAnimTime == 5.0f; }), 40);

  // A direction walks from t 7; the first walk tick jumps to the loop's start.
  UpdatePlayerStand();
  Hold(INPUT_LEFT);
  UpdatePlayerStand();
  EXPECT_EQ(g_playerState, PLAYER_WALK);
  EXPECT_EQ(g_playerAnimTime, 7.0f);
  UpdatePlayerWalk();
  EXPECT_EQ(g_playerAnimTime, 1.0f);
  for (int n = 0; n < 100; ++n) {
    UpdatePlayerWalk();
    ASSERT_GE(g_playerAnimTime, 1.0f);
    ASSERT_LT(g_playerAnimTime, 5.0f);
  }
  EXPECT_GT(CallsUntil(INPUT_LEFT, [] { return g_playerAnimTime == 1.0f; }), 0);  // wraps to exactly 1
  Hold(0);
  UpdatePlayerWalk();
  EXPECT_EQ(g_playerState, PLAYER_STAND);
  EXPECT_EQ(g_playerAnimTime, 5.0f);

  // The run plays 10 to 12 once, then loops 12 to 16.
  Enter(PLAYER_RUN, 10.0f);
  const int intro = CallsUntil(INPUT_UP, [] { return g_playerAnimTime >= 12.0f; });
  EXPECT_GE(intro, 19);
  EXPECT_LE(intro, 21);
  for (int n = 0; n < 100; ++n) {
    UpdatePlayerRun();
    ASSERT_GE(g_playerAnimTime, 12.0f);
    ASSERT_LT(g_playerAnimTime, 16.0f);
  }
  EXPECT_GT(CallsUntil(INPUT_UP, [] { return g_playerAnimTime == 12.0f; }), 0);  // wraps to exactly 12
  Hold(0);
  UpdatePlayerRun();
  EXPECT_EQ(g_playerState, PLAYER_STAND);
}

TEST_F(PlayerStatesTest, SpellButtonInStandWalkAndRun) {
  const struct {
    const char* name;
    int state;
    uint16_t word;
    int stock;
    int practice;
    int stateAfter;
    int stockAfter;
    int fade;
  } kCases[] = {
      {"stand", PLAYER_STAND, INPUT_SPELL, 2, 0, PLAYER_CAST_SPELL, 1, 0},
      {"walk", PLAYER_WALK, INPUT_SPELL | INPUT_UP, 1, 0, PLAYER_CAST_SPELL, 0, 0},
      {"run", PLAYER_RUN, INPUT_SPELL | INPUT_DOWN, 1, 0, PLAYER_CAST_SPELL, 0, 0},
      {"a direction in stand: walk, then the cast", PLAYER_STAND, INPUT_SPELL | INPUT_RIGHT, 1, 0, PLAYER_CAST_SPELL,
       0, 0},
      {"no stock", PLAYER_STAND, INPUT_SPELL, 0, 0, PLAYER_STAND, 0, 0},
      {"practice: back to the title, stock kept", PLAYER_STAND, INPUT_SPELL, 1, 1, PLAYER_STAND, 1, 2},
      {"practice without stock", PLAYER_STAND, INPUT_SPELL, 0, 1, PLAYER_STAND, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Enter(c.state, c.state == PLAYER_RUN ? 12.0f : c.state == PLAYER_WALK ? 2.0f : 5.0f);
    g_spellStock = c.stock;
    g_practiceMode = c.practice;
    g_fadeState = 0;
    g_playerGuardTicks = 0;
    g_effects[FX_GUARD_RING].state = FX_STATE_IDLE;
    hooks::ClearSoundLog();
    Hold(c.word);
    g_playerStateTable[g_playerState]();
    const bool cast = c.stateAfter == PLAYER_CAST_SPELL;
    EXPECT_EQ(g_playerState, c.stateAfter);
    if (cast) {
      EXPECT_EQ(g_playerAnimTime, 255.0f);
    }
    EXPECT_EQ(g_spellStock, c.stockAfter);
    EXPECT_EQ(g_fadeState, c.fade);
    EXPECT_EQ(Plays(SOUND_CHARGE2), cast ? 1 : 0);
    EXPECT_EQ(g_playerGuardTicks, cast ? 50 : 0);
    EXPECT_EQ(g_effects[FX_GUARD_RING].state, cast ? FX_STATE_START : FX_STATE_IDLE);
  }
}

TEST_F(PlayerStatesTest, ItemButton) {
  // In a game it uses the selected item.
  g_itemSlots[0] = ITEM_LEEF;
  g_playerHp = 30;
  Hold(INPUT_ITEM);
  UpdatePlayerStand();
  EXPECT_EQ(g_playerState, PLAYER_USE_ITEM);
  EXPECT_EQ(g_playerHp, 70);

  // In practice it starts the chosen demonstration instead.
  Enter(PLAYER_WALK, 2.0f);
  g_itemSlots[0] = ITEM_LEEF;
  g_practiceMode = 1;
  Hold(INPUT_ITEM | INPUT_UP);
  UpdatePlayerWalk();
  EXPECT_EQ(g_practiceMode, 2);
  EXPECT_EQ(g_playerState, PLAYER_WALK);
  EXPECT_EQ(g_itemSlots[0], ITEM_LEEF);
}

TEST_F(PlayerStatesTest, FallHeldInAirThenLands) {
  CharacterRow& body = g_characterRows[0];
  body.position.y = 3.0f;
  body.groundY = 0.0f;
  g_commandQueue[1] = COMMAND_A;
  g_chargeCommand = CHARGE_B1;
  Enter(PLAYER_FALL, 23.0f);
  EXPECT_EQ(CallsUntil(0, [] { return g_playerAnimTime == 24.0f; }), 21);
  for (int i = 0; i < 30; ++i) UpdatePlayerFall();
  EXPECT_EQ(g_playerAnimTime, 24.0f);

  body.position.y = 0.001f;  // not on the ground until the height equals it
  UpdatePlayerFall();
  EXPECT_EQ(g_playerAnimTime, 24.0f);
  body.position.y = 0.0f;
  UpdatePlayerFall();
  EXPECT_EQ(g_playerAnimTime, 25.0f);
  EXPECT_EQ(CallsUntil(0, [] { return g_playerState == PLAYER_STAND; }), 21);
  EXPECT_EQ(g_playerAnimTime, 5.0f);
  EXPECT_EQ(g_commandQueue[1], COMMAND_A);  // read by the stand that follows
  EXPECT_EQ(g_chargeCommand, CHARGE_B1);
}

TEST_F(PlayerStatesTest, FallLandedEarlyGoesOnWhenHeld) {
  g_characterRows[0].position.y = 0.0f;
  g_characterRows[0].groundY = 0.0f;
  Enter(PLAYER_FALL, 23.0f);
  // On the ground all along: the call that holds t at 24 lands at once.
  EXPECT_EQ(CallsUntil(0, [] { return g_playerAnimTime >= 25.0f; }), 21);
  EXPECT_EQ(g_playerAnimTime, 25.0f);
}

TEST_F(PlayerStatesTest, FallInterruptingCutLeavesUsedSlotZero) {
  g_commandQueue[0] = COMMAND_A;
  SelectPlayerAction();
  ASSERT_EQ(g_playerState, PLAYER_SLASH_A1);
  Enter(PLAYER_FALL, 23.0f);  // the body physics: the player left the ground
  g_characterRows[0].position.y = 0.0f;
  CallsUntil(0, [] { return g_playerState == PLAYER_STAND; });
  ASSERT_EQ(g_playerState, PLAYER_STAND);
  EXPECT_EQ(g_commandQueue[0], COMMAND_USED);

  // Taps after the landing go to the later slots, which stand does not read.
  for (int tap = 0; tap < 2; ++tap) {
    PlayerTick(INPUT_ATTACK_A);
    PlayerTick(0);
  }
  EXPECT_EQ(g_playerState, PLAYER_STAND);
  EXPECT_EQ(g_commandQueue[1], COMMAND_A);
  EXPECT_EQ(g_commandQueue[2], COMMAND_A);
}

TEST_F(PlayerStatesTest, FlinchPushesBackAndEnds) {
  g_commandQueue[0] = COMMAND_USED;
  g_commandQueue[1] = COMMAND_B;
  g_chargeCommand = CHARGE_A1;
  Enter(PLAYER_FLINCH, 7.0f);
  // The model faces the scene's -z: a push back is toward +z.
  float z = PlayerZ();
  for (int n = 1; n <= 19; ++n) {
    UpdatePlayerFlinch();
    SCOPED_TRACE(n);
    EXPECT_NEAR(PlayerZ() - z, n <= 10 ? 0.06f : 0.01f, 1e-4f);
    EXPECT_EQ(g_playerState, PLAYER_FLINCH);
    z = PlayerZ();
  }
  UpdatePlayerFlinch();
  EXPECT_EQ(g_playerState, PLAYER_STAND);
  EXPECT_EQ(g_playerAnimTime, 5.0f);
  for (int slot : g_commandQueue) EXPECT_EQ(slot, COMMAND_NONE);
  EXPECT_EQ(g_chargeCommand, CHARGE_NONE);
}

TEST_F(PlayerStatesTest, SpellDuringFlinchIsSpentWithoutCasting) {
  g_spellStock = 2;
  Enter(PLAYER_FLINCH, 7.0f);
  Hold(INPUT_SPELL);
  UpdatePlayerFlinch();
  EXPECT_EQ(g_playerState, PLAYER_STAND);
  EXPECT_EQ(g_playerAnimTime, 5.0f);
  EXPECT_EQ(g_spellStock, 1);
  EXPECT_EQ(Plays(SOUND_CHARGE2), 1);
  EXPECT_EQ(g_playerGuardTicks, 50);
  EXPECT_EQ(g_effects[FX_GUARD_RING].state, FX_STATE_START);

  // In practice: the fade-out, and the flinch goes on.
  g_practiceMode = 1;
  Enter(PLAYER_FLINCH, 7.0f);
  UpdatePlayerFlinch();
  EXPECT_EQ(g_fadeState, 2);
  EXPECT_EQ(g_playerState, PLAYER_FLINCH);
  EXPECT_EQ(g_spellStock, 1);
}

TEST_F(PlayerStatesTest, KnockdownGetsUpWithGuard) {
  g_commandQueue[0] = COMMAND_USED;
  g_chargeCommand = CHARGE_AB2;
  Enter(PLAYER_KNOCKDOWN, 30.0f);
  const float z0 = PlayerZ();
  EXPECT_EQ(CallsUntil(0, [] { return g_playerState != PLAYER_KNOCKDOWN; }), 101);
  EXPECT_EQ(g_playerState, PLAYER_STAND);
  EXPECT_EQ(g_playerAnimTime, 5.0f);
  EXPECT_EQ(g_playerGuardTicks, 100);
  EXPECT_EQ(g_effects[FX_GUARD_RING].state, FX_STATE_START);
  EXPECT_EQ(g_effects[FX_IMPACT_RING].state, FX_STATE_START);
  EXPECT_EQ(Plays(SOUND_DOWN), 5);  // on every tick of 34 < t < 34.5
  for (int slot : g_commandQueue) EXPECT_EQ(slot, COMMAND_NONE);
  EXPECT_EQ(g_chargeCommand, CHARGE_NONE);
  EXPECT_EQ(g_fadeState, 0);
  EXPECT_NEAR(PlayerZ() - z0, 60 * 0.05f, 0.05f);  // pushed while t < 36
}

TEST_F(PlayerStatesTest, BeatenPlayerLiesStillAndFadesOut) {
  g_playerHp = 0;
  Enter(PLAYER_KNOCKDOWN, 30.0f);
  EXPECT_EQ(CallsUntil(0, [] { return g_playerAnimTime == 36.0f; }), 121);
  EXPECT_EQ(g_fadeState, 2);
  EXPECT_EQ(Plays(SOUND_DOWN), 10);  // at the slower pace
  for (int i = 0; i < 50; ++i) {
    g_fadeState = 0;
    UpdatePlayerKnockdown();
    EXPECT_EQ(g_fadeState, 2);
  }
  EXPECT_EQ(g_playerState, PLAYER_KNOCKDOWN);
  EXPECT_EQ(g_playerAnimTime, 36.0f);
  EXPECT_EQ(g_playerGuardTicks, 0);
}

TEST_F(PlayerStatesTest, CollapseHoldsAtItsEnd) {
  Enter(PLAYER_COLLAPSE, 265.0f);
  for (int i = 0; i < 100; ++i) UpdatePlayerCollapse();
  EXPECT_EQ(g_playerAnimTime, 271.0f);
  EXPECT_EQ(g_playerState, PLAYER_COLLAPSE);
}

}  // namespace
