// The timing, lunges, blows and effect starts of the charged attacks. A
// charged state chains into any newly charged attack but its own.
#include <iterator>

#include "battle/player/charged_attacks.h"
#include "shared/effects.h"
#include "shared/player.h"

namespace {

// Holds the constant rows from which RunAttackTick plays the charged attacks, and those by which a
// cast finds its sound and effect. Each tick looks up the state's timing row, moves t by baseStep
// and the adjustments, and compares t with that state's lunge, blow and effect rows. The windows
// share one animation-time scale, so a changed step also changes how many ticks a window lasts,
// and with it the distance moved and the number of hit tests. Lunges and effects apply each row
// that matches; of the blows just the first match strikes.
constexpr float kLow = kBelowAll;
constexpr float kHigh = kAboveAll;
constexpr TimeAdjustment kNoAdjustment = {0.0f, 0.0f, 0.0f};
constexpr AttackSkip kNoSkip = {0.0f, 0.0f, 0.0f};
// The end has to drop the charge command: a CHAIN_OTHER_CHARGE state plays past its chainAt only
// while g_chargeCommand holds its own value, and that value, left behind, would satisfy
// CHAIN_ANY_CHARGE in the next dash slash.
constexpr int kEnd = ATTACK_CLEARS_CHARGE;
// While g_effects[FX_FIRE].state is above 0, each tick of the blow window starts the bomb and
// plays SOUND_FIRE in place of the swing. The blade's own hit test still runs, so reach and
// multiplier count either way.
constexpr int kFire = ATTACK_CLEARS_CHARGE | ATTACK_FIRE_VARIANT;

constexpr AttackTiming kTimings[] = {
    {PLAYER_CHARGE_A1, 0.1f, {{kLow, 146.0f, -0.03f}, {148.0f, kHigh, -0.03f}, kNoAdjustment, kNoAdjustment},
     kNoSkip, CHAIN_OTHER_CHARGE, 148.0f, CHARGE_A1, 149.0f, kEnd},
    {PLAYER_CHARGE_A2, 0.25f, {{kLow, 151.0f, -0.03f}, {157.0f, kHigh, -0.03f}, kNoAdjustment, kNoAdjustment},
     kNoSkip, CHAIN_OTHER_CHARGE, 157.0f, CHARGE_A2, 158.0f, kEnd},
    {PLAYER_CHARGE_A3, 0.3f, {{kLow, 164.0f, -0.2f}, {168.0f, kHigh, -0.2f}, kNoAdjustment, kNoAdjustment},
     kNoSkip, CHAIN_OTHER_CHARGE, 169.0f, CHARGE_A3, 170.0f, kEnd},
    {PLAYER_CHARGE_B1, 0.25f, {{kLow, 171.0f, -0.07f}, {kLow, 172.0f, -0.05f}, {175.0f, kHigh, -0.07f}, kNoAdjustment},
     kNoSkip, CHAIN_OTHER_CHARGE, 178.0f, CHARGE_B1, 179.0f, kFire},
    {PLAYER_CHARGE_B2, 0.3f, {{kLow, 181.0f, -0.26f}, {185.0f, kHigh, -0.2f}, kNoAdjustment, kNoAdjustment},
     kNoSkip, CHAIN_OTHER_CHARGE, 186.0f, CHARGE_B2, 188.0f, kFire},
    {PLAYER_CHARGE_B3, 0.15f, {{kLow, 192.0f, -0.1f}, {195.0f, kHigh, -0.1f}, {195.5f, kHigh, 0.05f}, kNoAdjustment},
     kNoSkip, CHAIN_OTHER_CHARGE, 196.0f, CHARGE_B3, 197.0f, kFire},
    {PLAYER_CHARGE_AB2, 0.22f, {{kLow, 212.0f, -0.05f}, {219.0f, kHigh, -0.05f}, {221.0f, kHigh, -0.1f}, kNoAdjustment},
     kNoSkip, CHAIN_OTHER_CHARGE, 222.0f, CHARGE_AB2, 222.0f, kEnd},
    {PLAYER_CHARGE_AB3, 0.17f,
     {{kLow, 226.0f, -0.08f}, {226.8f, 227.0f, -0.15f}, {227.5f, 228.0f, -0.1f}, {250.0f, kHigh, -0.05f}},
     kNoSkip, CHAIN_OTHER_CHARGE, 251.0f, CHARGE_AB3, 251.0f, kEnd | ATTACK_EFFECTS_FIRST},
    // Its chain is made by the attack input from t 264 on, before this handler runs.
    {PLAYER_CHARGE_AB1, 0.2f, {{kLow, 262.0f, -0.1f}, {264.0f, kHigh, -0.1f}, kNoAdjustment, kNoAdjustment},
     kNoSkip, CHAIN_NONE, 0.0f, CHARGE_AB1, 266.0f, kEnd},
};

// Distances are per tick and, with timesSpeed 0, do not follow g_playerSpeed. Charged A1 crosses
// 146 to 147 at 0.1 a tick, so about ten moves of 0.3 carry the player some 3 units.
constexpr AttackLunge kLunges[] = {
    {PLAYER_CHARGE_A1, 146.0f, 147.0f, 0.3f, 0.0f, 0},
    {PLAYER_CHARGE_A2, 151.0f, 152.0f, 0.1f, 0.0f, 0},
    {PLAYER_CHARGE_A2, 153.0f, 154.0f, 0.1f, 0.0f, 0},
    {PLAYER_CHARGE_A2, 155.0f, 156.0f, 0.1f, 0.0f, 0},
    {PLAYER_CHARGE_A3, 164.0f, 168.0f, 0.2f, 0.0f, 0},
    {PLAYER_CHARGE_B1, 170.5f, 176.0f, 0.06f, 0.0f, 0},
    {PLAYER_CHARGE_B2, 181.0f, 184.5f, 0.1f, 0.0f, 0},
    {PLAYER_CHARGE_B2, 185.0f, kHigh, 0.04f, 0.0f, 0},
    {PLAYER_CHARGE_B3, 192.0f, 194.0f, 0.15f, 0.0f, 0},
    {PLAYER_CHARGE_AB3, 226.0f, 227.0f, 0.2f, 0.0f, 0},
    {PLAYER_CHARGE_AB3, 228.0f, 229.0f, 0.05f, 0.0f, 0},
    {PLAYER_CHARGE_AB3, 230.0f, 231.0f, 0.05f, 0.0f, 0},
    {PLAYER_CHARGE_AB3, 232.0f, 233.0f, 0.05f, 0.0f, 0},
    {PLAYER_CHARGE_AB3, 234.0f, 235.0f, 0.05f, 0.0f, 0},
    {PLAYER_CHARGE_AB3, 236.0f, 242.0f, 0.05f, 0.0f, 0},
    {PLAYER_CHARGE_AB3, 244.0f, 250.0f, 0.05f, 0.0f, 0},
    {PLAYER_CHARGE_AB1, 262.0f, 264.0f, 0.05f, 0.0f, 0},
};

// The both-button attacks strike with the right blade, then the left, on the
// same tick, with the swing on every tick of their windows. The second and
// third windows of the whirl meet at 213.3, so its blows run without a gap.
constexpr AttackBlow kBlows[] = {
    {PLAYER_CHARGE_A1, 146.5f, 147.0f, 146.65f, TIP_RIGHT, 0.5f, 2.0f, 1},
    {PLAYER_CHARGE_A2, 151.5f, 152.0f, 151.8f, TIP_RIGHT, 0.5f, 1.5f, 1},
    {PLAYER_CHARGE_A2, 153.5f, 154.0f, 153.8f, TIP_RIGHT, 0.5f, 1.5f, 1},
    {PLAYER_CHARGE_A2, 155.5f, 156.0f, 155.8f, TIP_RIGHT, 0.5f, 1.5f, 1},
    {PLAYER_CHARGE_A3, 167.0f, 168.0f, 167.9f, TIP_RIGHT, 0.5f, 3.0f, 5},
    {PLAYER_CHARGE_B1, 172.5f, 173.5f, 172.76f, TIP_LEFT, 0.5f, 2.5f, 3},
    {PLAYER_CHARGE_B2, 184.5f, 185.0f, 184.9f, TIP_LEFT, 0.5f, 3.0f, 2},
    {PLAYER_CHARGE_B3, 193.5f, 194.0f, 193.7f, TIP_LEFT, 0.7f, 5.0f, 1},
    {PLAYER_CHARGE_AB2, 212.7f, 213.3f, 213.3f, TIP_RIGHT_THEN_LEFT, 0.5f, 2.0f, 1},
    {PLAYER_CHARGE_AB2, 213.3f, 214.3f, 214.3f, TIP_RIGHT_THEN_LEFT, 0.5f, 2.0f, 1},
    {PLAYER_CHARGE_AB2, 214.7f, 215.3f, 215.3f, TIP_RIGHT_THEN_LEFT, 0.5f, 2.0f, 1},
    {PLAYER_CHARGE_AB2, 215.7f, 216.3f, 216.3f, TIP_RIGHT_THEN_LEFT, 0.5f, 2.0f, 1},
    {PLAYER_CHARGE_AB2, 216.7f, 217.3f, 217.3f, TIP_RIGHT_THEN_LEFT, 0.5f, 2.0f, 1},
    {PLAYER_CHARGE_AB2, 217.7f, 218.3f, 218.3f, TIP_RIGHT_THEN_LEFT, 0.5f, 2.0f, 1},
    {PLAYER_CHARGE_AB2, 218.7f, 219.3f, 219.3f, TIP_RIGHT_THEN_LEFT, 0.5f, 2.0f, 1},
    {PLAYER_CHARGE_AB2, 219.7f, 220.3f, 220.3f, TIP_RIGHT_THEN_LEFT, 0.5f, 2.0f, 1},
    {PLAYER_CHARGE_AB3, 226.5f, 227.0f, 226.7f, TIP_RIGHT, 0.5f, 1.5f, 0},
    {PLAYER_CHARGE_AB3, 228.5f, 229.0f, 228.7f, TIP_RIGHT, 0.5f, 1.5f, 0},
    {PLAYER_CHARGE_AB3, 230.5f, 231.0f, 230.7f, TIP_RIGHT, 0.5f, 1.5f, 0},
    {PLAYER_CHARGE_AB3, 232.5f, 233.0f, 232.7f, TIP_RIGHT, 0.5f, 1.5f, 0},
    {PLAYER_CHARGE_AB3, 234.5f, 235.0f, 234.7f, TIP_RIGHT, 0.5f, 1.5f, 0},
    {PLAYER_CHARGE_AB3, 237.0f, 237.5f, 237.2f, TIP_LEFT, 0.5f, 2.0f, 3},
    {PLAYER_CHARGE_AB3, 245.0f, 245.5f, 245.2f, TIP_LEFT, 0.5f, 2.0f, 3},
    {PLAYER_CHARGE_AB1, 263.0f, 263.5f, 263.5f, TIP_RIGHT_THEN_LEFT, 0.5f, 3.0f, 2},
};

// The aura burst is tested right after the base step, before the adjustments.
constexpr AttackEffectStart kEffects[] = {
    {PLAYER_CHARGE_A3, kLow, 160.2f, FX_SPARKLE, kSparkleGathering},
    {PLAYER_CHARGE_B3, 190.6f, 192.0f, FX_SPARKLE, kSparkleBurst},
    {PLAYER_CHARGE_AB2, 212.7f, 213.3f, FX_WIND, FX_STATE_START},
    {PLAYER_CHARGE_AB3, kLow, 225.2f, FX_CHARGE_AURA, kChargeAuraBurst},
};

}  // namespace

// The counts come from the arrays, so a new row needs no second edit here.
const AttackTables g_chargedAttackTables = {
    kTimings, static_cast<int>(std::size(kTimings)), kLunges,  static_cast<int>(std::size(kLunges)),
    kBlows,   static_cast<int>(std::size(kBlows)),   kEffects, static_cast<int>(std::size(kEffects)),
};

// A cast takes the first row whose kind is g_spellKind; without one it plays out with no spell
// effect. At 0.07 a tick the release window from 257.2 to 257.8 holds eight or nine ticks, so the
// sound and effect start that many times.
const SpellCast g_spellCasts[4] = {
    {SPELL_FIRE, SOUND_FIRE, FX_FIRE},
    {SPELL_THUNDER, SOUND_FIRE2, FX_THUNDER},
    {SPELL_EXPLOSION, SOUND_EXPLOSION, FX_EXPLOSION},
    {SPELL_HEAL, kNoSound, FX_HEAL},  // the heal effect plays its own sound
};
