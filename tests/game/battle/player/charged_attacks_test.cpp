// The charged attacks run to their ends on their float steps, their chains
// and effect starts, the fire variant of the B blade, the spell cast by kind,
// item use, and the two states nothing enters.
#include "battle/player/charged_attacks.h"

#include "attack_state_fixture.h"

namespace {

using attack_test::AttackStateTest;
using attack_test::Runs;
using attack_test::StateRun;

class ChargedAttacksTest : public AttackStateTest {};

struct OwnCharge {
  int state, charge;
};

TEST_F(ChargedAttacksTest, EachChargedAttackRunsItsWindowsAndEndsOnItsCall) {
  const Timeline cases[] = {
      {"A1", UpdatePlayerChargeA1, PLAYER_CHARGE_A1, 145, 49, "19-23", "19-20", 3.0f, 0, TIP_RIGHT, 20, 1, -1, "", 0},
      {"A2", UpdatePlayerChargeA2, PLAYER_CHARGE_A2, 150, 34, "7-8,15-16,23-24", "7,15,23", 1.2f, 0, TIP_RIGHT, 15, 1,
       -1, "", 0},
      {"A3", UpdatePlayerChargeA3, PLAYER_CHARGE_A3, 160, 72, "48-51", "48-50", 2.8f, 0, TIP_RIGHT, 30, 5, FX_SPARKLE,
       "1", kSparkleGathering},
      {"B1", UpdatePlayerChargeB1, PLAYER_CHARGE_B1, 170, 47, "14-17", "14", 1.56f, 0, TIP_LEFT, 25, 3, FX_BOMB, "", 0},
      {"B2", UpdatePlayerChargeB2, PLAYER_CHARGE_B2, 180, 63, "31-32", "31", 2.44f, 0, TIP_LEFT, 30, 2, -1, "", 0},
      {"B3", UpdatePlayerChargeB3, PLAYER_CHARGE_B3, 190, 86, "49-52", "49-50", 2.1f, 0, TIP_LEFT, 50, 1, FX_SPARKLE,
       "13-38", kSparkleBurst},
      // The first two windows meet at 213.3: the blows run without a gap.
      {"AB2", UpdatePlayerChargeAB2, PLAYER_CHARGE_AB2, 210, 71, "15-22,24-26,29-31,33-35,38-40,43-45,48-51",
       "15-22,24-26,29-31,33-35,38-40,43-45,48-51", 0, 0, TIP_RIGHT_THEN_LEFT, 20, 1, FX_WIND, "15-17",
       FX_STATE_START},
      {"AB3", UpdatePlayerChargeAB3, PLAYER_CHARGE_AB3, 225, 169, "14-20,34-36,46-48,58-60,70-72,84-86,131-133",
       "14,34-35,46,58,70,84-85,131-132", 6.75f, 0, TIP_RIGHT, 15, 0, FX_CHARGE_AURA, "1", kChargeAuraBurst},
      {"AB1", UpdatePlayerChargeAB1, PLAYER_CHARGE_AB1, 260, 50, "24-26", "24-26", 0.55f, 0, TIP_RIGHT_THEN_LEFT, 30,
       2, -1, "", 0},
  };
  // While a charged state runs, the charge command still holds its own
  // value, which does not chain; the end drops it.
  for (const Timeline& c : cases) {
    const AttackTiming* timing = AttackTimingOf(g_chargedAttackTables, c.state);
    ASSERT_NE(timing, nullptr);
    CheckTimeline(c, g_chargedAttackTables, timing->ownCharge, CHARGE_NONE);
  }
}

TEST_F(ChargedAttacksTest, WhirlsLaterBlowsUseTheLeftBladeHarder) {
  for (float t : {237.2f, 245.3f}) {
    const AttackBlow* blow = AttackBlowAt(g_chargedAttackTables, PLAYER_CHARGE_AB3, t);
    ASSERT_NE(blow, nullptr);
    EXPECT_EQ(blow->tip, TIP_LEFT);
    EXPECT_EQ(AttackBlowPower(*blow), 20.0f);
    EXPECT_EQ(blow->hitKind, 3);
  }
}

// The attack input leaves the aura alone only while 225 <= t <= 228: the burst
// of the first tick runs through 31 ticks, then the buttons take it back.
TEST_F(ChargedAttacksTest, AuraBurstOutlivesOnlyThirtyOneTicks) {
  const StateRun run = Run(UpdatePlayerChargeAB3, PLAYER_CHARGE_AB3, 225);
  ASSERT_GT(run.calls, 31);
  EXPECT_LE(run.timeAfter[29], 228.0f);
  EXPECT_GT(run.timeAfter[30], 228.0f);
}

TEST_F(ChargedAttacksTest, FireSpellTurnsTheBSwingsIntoTheBomb) {
  const struct {
    const char* name;
    int (*handler)();
    int state;
    float start;
    const char* hitCalls;
  } cases[] = {
      {"B1", UpdatePlayerChargeB1, PLAYER_CHARGE_B1, 170, "14-17"},
      {"B2", UpdatePlayerChargeB2, PLAYER_CHARGE_B2, 180, "31-32"},
      {"B3", UpdatePlayerChargeB3, PLAYER_CHARGE_B3, 190, "49-52"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_effects[FX_FIRE].state = FX_STATE_START;
    g_chargeCommand = AttackTimingOf(g_chargedAttackTables, c.state)->ownCharge;
    const StateRun run = Run(c.handler, c.state, c.start, FX_BOMB);
    EXPECT_TRUE(run.playsOf[SOUND_SWING].empty());
    EXPECT_EQ(Runs(run.playsOf[SOUND_FIRE]), c.hitCalls);
    EXPECT_EQ(Runs(run.effectStarts), c.hitCalls);
  }
}

// The chain step runs on any charge but the state's own (with none it only
// clears the queue); the chained state lasts only when it starts before the
// current state's end, which reads t as the chain left it.
TEST_F(ChargedAttacksTest, ChainsIntoADifferentChargeThatStartsBeforeTheEnd) {
  const struct {
    int state;
    float t;
    int charge;
    int due;
  } due[] = {
      {PLAYER_CHARGE_A1, 147.99f, CHARGE_B1, 0}, {PLAYER_CHARGE_A1, 148.0f, CHARGE_B1, 1},
      {PLAYER_CHARGE_A1, 148.5f, CHARGE_A1, 0},  {PLAYER_CHARGE_A1, 148.5f, CHARGE_NONE, 1},
      {PLAYER_CHARGE_B3, 196.0f, CHARGE_B2, 1},  {PLAYER_CHARGE_AB3, 251.0f, CHARGE_AB3, 0},
      {PLAYER_CHARGE_AB1, 265.9f, CHARGE_A2, 0},
  };
  for (const auto& c : due) {
    SCOPED_TRACE(std::to_string(c.state) + " at " + std::to_string(c.t));
    g_chargeCommand = c.charge;
    EXPECT_EQ(AttackChainDue(*AttackTimingOf(g_chargedAttackTables, c.state), c.t), c.due);
  }

  // The start times the attack input gives each charge command.
  const float startOf[10] = {0, 145, 150, 160, 170, 180, 190, 260, 210, 225};
  const int stateOf[10] = {0,
                           PLAYER_CHARGE_A1,
                           PLAYER_CHARGE_A2,
                           PLAYER_CHARGE_A3,
                           PLAYER_CHARGE_B1,
                           PLAYER_CHARGE_B2,
                           PLAYER_CHARGE_B3,
                           PLAYER_CHARGE_AB1,
                           PLAYER_CHARGE_AB2,
                           PLAYER_CHARGE_AB3};
  const struct {
    const char* name;
    int from;
    const char* lasting;  // the charge commands whose chain lasts, as digits
  } chains[] = {
      {"A1", PLAYER_CHARGE_A1, ""},
      {"A2", PLAYER_CHARGE_A2, "1"},
      {"AB2", PLAYER_CHARGE_AB2, "123456"},
      {"AB3", PLAYER_CHARGE_AB3, "1234568"},
  };
  for (const auto& c : chains) {
    SCOPED_TRACE(c.name);
    const AttackTiming* timing = AttackTimingOf(g_chargedAttackTables, c.from);
    std::string lasting;
    for (int charge = CHARGE_A1; charge <= CHARGE_AB3; ++charge) {
      if (charge == timing->ownCharge) continue;
      g_playerState = stateOf[charge];
      g_playerAnimTime = startOf[charge];
      g_chargeCommand = charge;
      EndAttackIfDone(timing->endAt, timing->flags & ATTACK_CLEARS_CHARGE);
      if (g_playerState == stateOf[charge]) {
        lasting += std::to_string(charge);
      } else {
        EXPECT_EQ(g_chargeCommand, CHARGE_NONE);
      }
    }
    EXPECT_EQ(lasting, c.lasting);
  }
}

TEST_F(ChargedAttacksTest, CastLetsTheSpellOfItsKindLooseOnTicks32To39) {
  const struct {
    const char* name;
    int kind;
    int sound;  // kNoSound: none
    int record; // -1: none
  } cases[] = {
      {"fire", SPELL_FIRE, SOUND_FIRE, FX_FIRE},
      {"thunder", SPELL_THUNDER, SOUND_FIRE2, FX_THUNDER},
      {"explosion", SPELL_EXPLOSION, SOUND_EXPLOSION, FX_EXPLOSION},
      {"heal", SPELL_HEAL, kNoSound, FX_HEAL},
      {"unknown kind", 7, kNoSound, -1},
  };
  const int spellRecords[] = {FX_FIRE, FX_THUNDER, FX_EXPLOSION, FX_HEAL};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int record : spellRecords) g_effects[record].state = FX_STATE_IDLE;
    g_spellKind = c.kind;
    g_chargeCommand = CHARGE_A3;  // a charge made during the cast is dropped at its end
    g_commandQueue[3] = COMMAND_B;
    const StateRun run = Run(UpdatePlayerCastSpell, PLAYER_CAST_SPELL, 255, c.record);
    EXPECT_EQ(run.calls, 72);
    EXPECT_EQ(g_playerState, PLAYER_STAND);
    EXPECT_EQ(g_playerAnimTime, 5.0f);
    EXPECT_EQ(g_chargeCommand, CHARGE_NONE);
    EXPECT_EQ(g_commandQueue[3], COMMAND_NONE);
    EXPECT_EQ(g_spellStock, 3);  // spent where the cast began
    if (c.record >= 0) {
      EXPECT_EQ(Runs(run.effectStarts), "32-39");
    }
    for (int record : spellRecords) {
      if (record != c.record) {
        EXPECT_EQ(g_effects[record].state, FX_STATE_IDLE) << record;
      }
    }
    int plays = 0;
    for (int id = 0; id < SOUND_COUNT; ++id) {
      if (id == c.sound) {
        EXPECT_EQ(Runs(run.playsOf[id]), "32-39");
      } else {
        plays += static_cast<int>(run.playsOf[id].size());
      }
    }
    EXPECT_EQ(plays, 0);
    EXPECT_EQ(g_effects[FX_SPARKLE].state, kSparkleGathering);
  }
  g_spellKind = SPELL_FIRE;
  const StateRun sparkle = Run(UpdatePlayerCastSpell, PLAYER_CAST_SPELL, 255, FX_SPARKLE);
  EXPECT_EQ(Runs(sparkle.effectStarts), "1-8");
}

TEST_F(ChargedAttacksTest, ItemUseSparklesThenPlaysTheHealSound) {
  g_chargeCommand = CHARGE_B1;
  const StateRun run = Run(UpdatePlayerUseItem, PLAYER_USE_ITEM, 255, FX_SPARKLE);
  EXPECT_EQ(run.calls, 63);
  EXPECT_EQ(Runs(run.effectStarts), "13-16");
  EXPECT_EQ(run.lastEffectValue, kSparkleRising);
  EXPECT_EQ(Runs(run.playsOf[SOUND_HEAL]), "19-22");
  EXPECT_EQ(g_playerState, PLAYER_STAND);
  EXPECT_EQ(g_playerAnimTime, 5.0f);
  EXPECT_EQ(g_chargeCommand, CHARGE_NONE);
}

TEST_F(ChargedAttacksTest, StatesNothingEntersStandThePlayerUpAtOnce) {
  const struct {
    const char* name;
    int (*handler)();
    int state;
  } cases[] = {{"twin cut", UpdatePlayerTwinCut, PLAYER_TWIN_CUT}, {"wind spell", UpdatePlayerWindSpell, PLAYER_WIND_SPELL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_chargeCommand = CHARGE_A2;
    g_commandQueue[0] = COMMAND_A;
    const StateRun run = Run(c.handler, c.state, 0);
    EXPECT_EQ(run.calls, 1);
    EXPECT_EQ(g_playerState, PLAYER_STAND);
    EXPECT_EQ(g_playerAnimTime, 5.0f);
    EXPECT_EQ(g_commandQueue[0], COMMAND_NONE);
    EXPECT_EQ(g_chargeCommand, CHARGE_NONE);
  }
}

}  // namespace
