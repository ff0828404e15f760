// The three recorded demonstrations of the practice mode. They hold attack
// buttons only: taps, holds (charges) and releases of A, B and both.
#include <array>
#include <cstddef>
#include <cstdint>

#include "battle/battle_scene.h"
#include "shared/input_state.h"

namespace {

constexpr uint32_t A = INPUT_ATTACK_A;
constexpr uint32_t B = INPUT_ATTACK_B;
constexpr uint32_t AB = INPUT_ATTACK_A | INPUT_ATTACK_B;

// Ticks first..last (inclusive) hold `word`.
struct DemoRun {
  int first;
  int last;
  uint32_t word;
};

template <std::size_t N, std::size_t R>
constexpr std::array<uint32_t, N> Expand(const DemoRun (&runs)[R]) {
  std::array<uint32_t, N> table{};
  for (const DemoRun& run : runs)
    for (int t = run.first; t <= run.last; ++t) table[static_cast<std::size_t>(t)] = run.word;
  return table;
}

// A-B taps alternating with pauses, then both held for a charge.
constexpr DemoRun DEMO_0_RUNS[] = {
    {0, 9, B},   {10, 19, 0}, {20, 29, A}, {30, 39, 0}, {40, 49, B}, {50, 59, 0},
    {60, 69, A}, {70, 79, 0}, {80, 89, B}, {90, 99, 0}, {100, 199, AB},
};
// A held long, a pause, both held.
constexpr DemoRun DEMO_1_RUNS[] = {
    {0, 149, A},
    {150, 249, 0},
    {250, 399, AB},
};
// The taps of the first, A held, more A taps, B held.
constexpr DemoRun DEMO_2_RUNS[] = {
    {0, 9, B},     {10, 19, 0},    {20, 29, A},    {30, 39, 0},    {40, 49, B},
    {50, 59, 0},   {60, 69, A},    {70, 79, 0},    {80, 89, B},    {90, 99, 0},
    {100, 199, A}, {200, 249, 0},  {250, 259, A},  {260, 269, 0},  {270, 279, A},
    {280, 289, 0}, {290, 299, A},  {300, 309, 0},  {310, 359, B},
};

constexpr std::array<uint32_t, 200> DEMO_0 = Expand<200>(DEMO_0_RUNS);
constexpr std::array<uint32_t, 400> DEMO_1 = Expand<400>(DEMO_1_RUNS);
constexpr std::array<uint32_t, 360> DEMO_2 = Expand<360>(DEMO_2_RUNS);

}  // namespace

const DemoTable g_demoInputs[3] = {
    {DEMO_0.data(), static_cast<int>(DEMO_0.size())},
    {DEMO_1.data(), static_cast<int>(DEMO_1.size())},
    {DEMO_2.data(), static_cast<int>(DEMO_2.size())},
};
