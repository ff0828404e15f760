// The timing, lunges and blows of the thirteen cuts. Each combo cut's stretch
// of the animation is followed by its follow-up's; a cut that ends without one
// skips over that stretch to its own closing motion.
#include <iterator>

#include "battle/player/cut_states.h"
#include "shared/player.h"

namespace {

// Sets the pace, forward moves and blows of the cuts as constant rows that RunAttackTick looks up
// by state. After a combo cut's swing, either SelectPlayerAction switches the state before the
// handler runs, or t reaches the row's skip range and jumps to the closing motion, which ends in
// PLAYER_STAND. A3, B4, the finisher and the dashes have no skip and play straight to their end.
// The part of each blow window below swingUntil is wider than the step taken there, so at least
// one tick both sounds and strikes; retiming has to keep that.
constexpr float kLow = kBelowAll;
constexpr float kHigh = kAboveAll;
constexpr TimeAdjustment kNoAdjustment = {0.0f, 0.0f, 0.0f};
// A target of 0 is what turns the skip off, whatever from and to hold.
constexpr AttackSkip kNoSkip = {0.0f, 0.0f, 0.0f};

constexpr AttackTiming kTimings[] = {
    {PLAYER_SLASH_A1, 0.18f, {{kLow, 71.0f, -0.05f}, {72.0f, kHigh, -0.1f}, kNoAdjustment, kNoAdjustment},
     {73.0f, 79.0f, 79.0f}, CHAIN_NONE, 0.0f, CHARGE_NONE, 80.0f, 0},
    {PLAYER_SLASH_A2, 0.28f, {{kLow, 73.0f, -0.2f}, {76.0f, kHigh, -0.2f}, kNoAdjustment, kNoAdjustment},
     {77.0f, 79.0f, 79.0f}, CHAIN_NONE, 0.0f, CHARGE_NONE, 80.0f, 0},
    {PLAYER_SLASH_A3, 0.1f, {{78.0f, kHigh, -0.02f}, kNoAdjustment, kNoAdjustment, kNoAdjustment},
     kNoSkip, CHAIN_NONE, 0.0f, CHARGE_NONE, 80.0f, 0},
    {PLAYER_SLASH_B1, 0.17f, {{kLow, 82.0f, -0.02f}, {84.0f, kHigh, -0.12f}, kNoAdjustment, kNoAdjustment},
     {84.0f, 100.0f, 101.0f}, CHAIN_NONE, 0.0f, CHARGE_NONE, 102.0f, ATTACK_FIRE_VARIANT},
    {PLAYER_SLASH_B2, 0.17f, {{kLow, 86.0f, -0.08f}, {88.0f, kHigh, -0.13f}, kNoAdjustment, kNoAdjustment},
     {88.0f, 100.0f, 103.0f}, CHAIN_NONE, 0.0f, CHARGE_NONE, 104.0f, 0},
    {PLAYER_SLASH_B3, 0.19f, {{kLow, 88.5f, -0.15f}, {92.0f, kHigh, -0.02f}, {106.0f, kHigh, -0.08f}, kNoAdjustment},
     {92.0f, 100.0f, 105.0f}, CHAIN_NONE, 0.0f, CHARGE_NONE, 108.0f, 0},
    {PLAYER_SLASH_B4, 0.19f, {{93.0f, 95.0f, -0.04f}, {97.0f, kHigh, -0.04f}, {98.0f, kHigh, -0.1f}, kNoAdjustment},
     kNoSkip, CHAIN_NONE, 0.0f, CHARGE_NONE, 99.0f, 0},
    {PLAYER_SLASH_BA2, 0.18f, {{kLow, 115.0f, -0.1f}, {116.0f, kHigh, -0.1f}, kNoAdjustment, kNoAdjustment},
     {116.0f, 133.0f, 133.0f}, CHAIN_NONE, 0.0f, CHARGE_NONE, 135.0f, 0},
    {PLAYER_SLASH_BA3, 0.14f, {{kLow, 117.5f, -0.03f}, {120.0f, kHigh, -0.03f}, kNoAdjustment, kNoAdjustment},
     {120.0f, 136.0f, 136.0f}, CHAIN_NONE, 0.0f, CHARGE_NONE, 139.0f, 0},
    {PLAYER_SLASH_BA4, 0.14f, {{kLow, 122.0f, -0.03f}, {124.0f, kHigh, -0.06f}, kNoAdjustment, kNoAdjustment},
     {124.0f, 140.0f, 140.0f}, CHAIN_NONE, 0.0f, CHARGE_NONE, 141.0f, 0},
    {PLAYER_FINISHER, 0.14f, {{kLow, 126.0f, -0.03f}, {128.0f, kHigh, -0.01f}, kNoAdjustment, kNoAdjustment},
     kNoSkip, CHAIN_NONE, 0.0f, CHARGE_NONE, 132.0f, 0},
    {PLAYER_DASH_SLASH_A, 0.2f, {{42.7f, 43.0f, -0.18f}, {43.0f, kHigh, -0.1f}, kNoAdjustment, kNoAdjustment},
     kNoSkip, CHAIN_ANY_CHARGE, 43.5f, CHARGE_NONE, 44.0f, ATTACK_CLEARS_CHARGE},
    {PLAYER_DASH_SLASH_B, 0.15f, {{49.0f, kHigh, -0.1f}, kNoAdjustment, kNoAdjustment, kNoAdjustment},
     kNoSkip, CHAIN_ANY_CHARGE, 49.0f, CHARGE_NONE, 50.0f, ATTACK_CLEARS_CHARGE},
};

// The two rising lunges lift the player by 0.5 a tick; the body physics sets
// the height again later in the tick. The dash lunges overlap below their
// first limit, so the player moves twice there.
constexpr AttackLunge kLunges[] = {
    {PLAYER_SLASH_A1, 71.0f, 72.0f, 0.05f, 0.0f, 0},
    {PLAYER_SLASH_A2, 73.0f, 74.0f, 0.05f, 0.0f, 0},
    {PLAYER_SLASH_A2, 75.0f, 76.0f, 0.05f, 0.0f, 0},
    {PLAYER_SLASH_A3, 77.0f, 78.0f, 0.2f, 0.0f, 0},
    {PLAYER_SLASH_B1, 82.0f, 84.0f, 0.08f, 0.0f, 0},
    {PLAYER_SLASH_B2, 86.0f, 88.0f, 0.08f, 0.5f, 0},
    {PLAYER_SLASH_B3, 89.0f, 92.0f, 0.05f, 0.5f, 0},
    {PLAYER_SLASH_B4, 95.0f, 97.0f, 0.1f, 0.0f, 0},
    {PLAYER_SLASH_BA2, 115.0f, 116.0f, 0.05f, 0.0f, 0},
    {PLAYER_SLASH_BA3, 117.5f, 120.0f, 0.05f, 0.0f, 0},
    {PLAYER_SLASH_BA4, 122.5f, 124.0f, 0.05f, 0.0f, 0},
    {PLAYER_FINISHER, 125.5f, 128.0f, 0.07f, 0.0f, 0},
    {PLAYER_DASH_SLASH_A, kLow, 43.0f, 3.0f, 0.0f, 1},
    {PLAYER_DASH_SLASH_A, kLow, 43.5f, 2.0f, 0.0f, 1},
    {PLAYER_DASH_SLASH_B, kLow, 48.0f, 3.0f, 0.0f, 1},
    {PLAYER_DASH_SLASH_B, kLow, 49.5f, 2.0f, 0.0f, 1},
};

// The A cuts strike with the right blade, the B cuts with the left; every reach is 0.5.
constexpr AttackBlow kBlows[] = {
    {PLAYER_SLASH_A1, 71.5f, 72.0f, 71.7f, TIP_RIGHT, 0.5f, 1.0f, 0},
    {PLAYER_SLASH_A2, 73.5f, 74.0f, 73.8f, TIP_RIGHT, 0.5f, 1.0f, 0},
    {PLAYER_SLASH_A2, 75.5f, 76.0f, 75.8f, TIP_RIGHT, 0.5f, 1.0f, 0},
    {PLAYER_SLASH_A3, 77.5f, 78.0f, 77.65f, TIP_RIGHT, 0.5f, 1.2f, 1},
    {PLAYER_SLASH_B1, 83.5f, 84.0f, 83.7f, TIP_LEFT, 0.5f, 1.5f, 0},
    {PLAYER_SLASH_B2, 86.5f, 87.5f, 86.7f, TIP_LEFT, 0.5f, 1.5f, 0},
    {PLAYER_SLASH_B3, 90.5f, 91.5f, 90.7f, TIP_LEFT, 0.5f, 1.5f, 0},
    {PLAYER_SLASH_B4, 96.5f, 97.0f, 96.7f, TIP_LEFT, 0.5f, 2.0f, 1},
    {PLAYER_SLASH_BA2, 115.5f, 116.0f, 115.7f, TIP_RIGHT, 0.5f, 1.0f, 0},
    {PLAYER_SLASH_BA3, 118.5f, 120.0f, 118.7f, TIP_LEFT, 0.5f, 1.5f, 0},
    {PLAYER_SLASH_BA4, 122.5f, 124.0f, 122.7f, TIP_RIGHT, 0.5f, 1.5f, 0},
    {PLAYER_FINISHER, 126.5f, 128.0f, 126.7f, TIP_LEFT, 0.5f, 2.0f, 3},
    {PLAYER_DASH_SLASH_A, 42.7f, 43.2f, 43.0f, TIP_RIGHT, 0.5f, 1.2f, 0},
    {PLAYER_DASH_SLASH_B, 47.5f, 48.5f, 47.7f, TIP_LEFT, 0.5f, 2.0f, 1},
};

}  // namespace

// The effect count of 0 keeps StartEffects from ever reading the null pointer. Among the lunges,
// dash A's two kLow rows add up to 3 + 2 = 5 times g_playerSpeed a tick below 43, the pace of a
// run with no attack button held, and then leave 2, the walking pace, up to 43.5.
const AttackTables g_cutStateTables = {
    kTimings, static_cast<int>(std::size(kTimings)), kLunges, static_cast<int>(std::size(kLunges)),
    kBlows,   static_cast<int>(std::size(kBlows)),   nullptr, 0,
};
