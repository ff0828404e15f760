// The rows of every stage's population, in script order.
#include "battle/stages/stage_population.h"
#include "shared/enemies.h"

namespace {
// These constant tables are what PopulateStage filters by stage number. Spawn and treasure rows
// carry their stage in the first column, so a stage without rows, such as 0, places nothing and
// still succeeds; g_stageExtras is indexed by stage instead. Spawn row order counts only between
// rows of one stage that fall into the same pass, as with the two slot 1 devils of stage 14.
constexpr int ZONBI = ENEMY_KIND_ZONBI;
constexpr int DEATH = ENEMY_KIND_DEATH;
constexpr int DEVIL = ENEMY_KIND_DEVIL;
constexpr int DEMON = ENEMY_KIND_DEMON;
constexpr int SATAN = ENEMY_KIND_SATAN;
// Goes in the last column of a spawn row: {5, 2, DEATH, 10, 0, 10, D2} adds a third enemy to stage
// 5 when g_difficulty is above 1, while 0 there means every difficulty.
constexpr int D2 = 1;  // only at difficulty 2

// These must match the model numbers of StageTreasure::kind, as PlaceTreasure gets them unchanged.
constexpr int BOOK = 0;
constexpr int LEEF = 1;
constexpr int LEEF2 = 2;
constexpr int MEDI = 3;
// Hidden treasures lie under the ground; only their magic circle shows them.
constexpr float HIDDEN = -99.49f;
}  // namespace

// clang-format off
const StageSpawn g_stageSpawns[] = {
    {1, 0, ZONBI, 8, 0, 6, 0},    {1, 1, ZONBI, 6, 0, 10, 0},
    {2, 0, ZONBI, 5, 0, 13, 0},   {2, 1, ZONBI, 11, 0, 6, 0},   {2, 2, ZONBI, 8, 0, 10, D2},
    {3, 0, ZONBI, 8, 0, 13, 0},   {3, 1, ZONBI, 8, 0, 7, 0},    {3, 2, ZONBI, 2, 0, 2, D2},
    {4, 0, ZONBI, 2, 0, 8, 0},    {4, 1, ZONBI, 8, 0, 8, 0},    {4, 2, ZONBI, 14, 0, 14, D2},
    {5, 0, ZONBI, 8, 0, 5, 0},    {5, 1, ZONBI, 2, 0, 14, 0},   {5, 2, DEATH, 10, 0, 10, D2},
    {6, 0, DEATH, 5, 0, 14, 0},   {6, 1, DEATH, 11, 0, 12, 0},  {6, 2, DEVIL, 8, 0.5f, 8, D2},
    {7, 0, DEMON, 8, 0, 14, 0},   {7, 1, ZONBI, 6, 0, 8, D2},   {7, 2, ZONBI, 10, 0, 8, D2},
    {8, 0, DEVIL, 8, 0, 13, 0},   {8, 1, ZONBI, 3, 0, 8, 0},    {8, 2, ZONBI, 13, 0, 8, D2},
    {9, 0, DEATH, 2, 0, 2, 0},    {9, 1, DEATH, 12, 0, 12, 0},  {9, 2, DEATH, 6, 0, 10, D2},
    {10, 0, DEMON, 8, 2, 11, 0},  {10, 1, DEATH, 12, 0, 6, D2}, {10, 2, DEATH, 4, 0, 6, D2},
    {11, 0, DEATH, 10, 0, 6, 0},  {11, 1, DEATH, 14, 0, 4, 0},  {11, 2, DEVIL, 7, 0, 4, 0},
    {12, 0, DEATH, 11, 0, 3, 0},  {12, 1, DEATH, 8, 2, 13, 0},  {12, 2, DEVIL, 6, 0, 6, D2},
    {13, 0, ZONBI, 1, 4, 8, 0},   {13, 1, DEATH, 8, 0, 15, 0},  {13, 2, ZONBI, 8, 2, 8, D2},
    // Slot 1 twice: the second devil replaces the first.
    {14, 0, DEMON, 8, 0, 14, 0},  {14, 1, DEVIL, 6, 0, 14, 0},  {14, 1, DEVIL, 10, 0, 14, 0},
    {15, 0, DEATH, 8, 2, 8, 0},   {15, 1, DEVIL, 8, 0, 15, 0},
    {16, 0, DEVIL, 2, 0, 14, 0},  {16, 1, DEATH, 14, 0, 8, 0},  {16, 2, DEATH, 6, 0, 7, D2},
    {17, 0, DEMON, 8, 0, 14, 0},  {17, 1, DEVIL, 6, 0, 10, D2}, {17, 2, DEVIL, 10, 0, 10, D2},
    {18, 0, DEVIL, 14, 0, 14, 0}, {18, 1, DEATH, 2, 0, 8, 0},   {18, 2, DEATH, 10, 0, 7, D2},
    {19, 0, DEMON, 8, 4, 15, 0},  {19, 1, DEVIL, 5, 0, 4, D2},  {19, 2, DEVIL, 11, 0, 4, D2},
    {20, 0, DEVIL, 8, 7, 14, 0},  {20, 1, DEVIL, 8, 5, 10, D2},
    {21, 0, DEVIL, 8, 16, 14, 0}, {21, 1, DEVIL, 8, 12, 6, D2},
    {22, 0, SATAN, 8, 0, 10, 0},  {22, 1, DEVIL, 6, 0, 8, D2},  {22, 2, DEVIL, 10, 0, 8, D2},
    {23, 0, DEVIL, 8, 4, 8, 0},
    {24, 0, ZONBI, 8, 0, 8, 0},
};
// Follows the array size, so a new row needs no other edit. The header's extern declaration gives
// this const external linkage, which the scanning loops in the other file rely on.
const int g_stageSpawnCount = sizeof(g_stageSpawns) / sizeof(g_stageSpawns[0]);

// The last column is the spell: the four HIDDEN rows carry 2, 4, 1 and 3 in stages 3, 9, 16 and
// 18, and the other rows 0.
const StageTreasure g_stageTreasures[] = {
    {2, 0, BOOK, 11, 0, 2, 0},
    {3, 0, LEEF, 5, HIDDEN, 5, 2},
    {4, 0, LEEF, 14, 0, 8, 0},
    {5, 0, BOOK, 2, 0, 8, 0},
    {6, 0, BOOK, 5, 0, 2, 0},
    {7, 0, LEEF2, 11, 0, 14, 0},
    {8, 0, LEEF2, 14, 0, 11, 0},
    {9, 0, LEEF, 5, HIDDEN, 5, 4},
    {10, 0, BOOK, 1, 4, 7, 0},    {10, 1, MEDI, 15, 4, 7, 0},
    {12, 0, LEEF2, 11, 0, 3, 0},
    {14, 0, BOOK, 5, 0, 11, 0},
    {15, 0, LEEF2, 7, 2, 7, 0},
    {16, 0, LEEF, 6, HIDDEN, 10, 1}, {16, 1, BOOK, 2, 0, 14, 0},
    {17, 0, LEEF, 6, 0, 14, 0},   {17, 1, BOOK, 10, 0, 14, 0},
    {18, 0, LEEF, 10, HIDDEN, 10, 3}, {18, 1, BOOK, 14, 0, 14, 0},
    {22, 0, LEEF2, 4, 0, 4, 0},   {22, 1, BOOK, 12, 0, 4, 0},
};
const int g_stageTreasureCount = sizeof(g_stageTreasures) / sizeof(g_stageTreasures[0]);

namespace {
constexpr int BOSS_SOUND = STAGE_EXTRA_BOSS_SOUND;
constexpr int LOOP_CHANGE = STAGE_EXTRA_LOOP_CHANGE;
constexpr int BOSS_FLAME = STAGE_EXTRA_BOSS_FLAME;
constexpr int WATER_ZONE = STAGE_EXTRA_WATER_ZONE;
}  // namespace

// Position is the stage number, so dropping a 0 would shift every later stage. Stage 7 holds 1 | 4
// = 5: the boss sound plays, the slot 0 demon spawns, then the flame starts.
const int g_stageExtras[25] = {
    0, 0, 0, 0, 0,
    WATER_ZONE,                      // 5
    WATER_ZONE,                      // 6
    BOSS_SOUND | BOSS_FLAME,         // 7
    WATER_ZONE,                      // 8
    0,
    LOOP_CHANGE | BOSS_FLAME,        // 10
    LOOP_CHANGE,                     // 11
    0, 0,
    BOSS_FLAME,                      // 14
    0, 0,
    BOSS_SOUND | BOSS_FLAME,         // 17
    0,
    BOSS_FLAME,                      // 19
    0, 0,
    BOSS_FLAME,                      // 22
    0, 0,
};
// clang-format on
