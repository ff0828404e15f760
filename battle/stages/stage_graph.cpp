// The stage graph: which stage follows which across which edge, the exit
// arrows, and the stage change that rebuilds everything but the stage number.
#include "battle/enemies/enemy_spawning.h"
#include "battle/stages/stage_graph.h"

#include "battle/stages/items.h"
#include "battle/stages/stage_meshes.h"
#include "battle/stages/stage_population.h"
#include "battle/world/camera.h"
#include "battle/world/characters.h"
#include "platform/d3drm.h"
#include "platform/user32.h"
#include "platform/winmm.h"
#include "shared/battle_state.h"
#include "shared/effects.h"
#include "shared/enemies.h"
#include "shared/graphics_slots.h"
#include "shared/options.h"
#include "shared/player.h"
#include "shared/release_slot.h"
#include "shared/stages.h"

const StageExit STAGE_EXITS[STAGE_EXIT_COUNT] = {
    {0, EXIT_ANY, 1},    {1, EXIT_ANY, 2},    {2, EXIT_LEFT, 3},   {2, EXIT_FAR, 4},
    {3, EXIT_ANY, 5},    {4, EXIT_ANY, 5},    {5, EXIT_ANY, 6},    {6, EXIT_ANY, 7},
    {7, EXIT_ANY, 8},    {8, EXIT_LEFT, 9},   {8, EXIT_FAR, 10},   {9, EXIT_ANY, 11},
    {10, EXIT_FAR, 14},  {10, EXIT_RIGHT, 12}, {11, EXIT_ANY, 10}, {12, EXIT_ANY, 13},
    {13, EXIT_FAR, 18},  {13, EXIT_LEFT, 23}, {14, EXIT_ANY, 17},  {15, EXIT_ANY, 16},
    {16, EXIT_ANY, 17},  {17, EXIT_ANY, 19},  {18, EXIT_ANY, 17},  {19, EXIT_ANY, 20},
    {20, EXIT_ANY, 21},  {21, EXIT_ANY, 22},  {22, EXIT_ANY, 0},   {23, EXIT_ANY, 15},
};

const StageArrows STAGE_ARROWS[25] = {
    {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0},  // 0-4
    {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0},  // 5-9
    {1, 0, 1}, {0, 0, 1}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0},  // 10-14
    {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0},  // 15-19
    {1, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0},  // 20-24
};

namespace {

constexpr float STAGE_SIZE = 16.0f;
constexpr float REENTRY_STEP = 15.5f;
constexpr D3DCOLOR ARROW_COLOUR = 0xCCFFCC99;  // ARGB
constexpr int CAMERA_SETTLE_STEPS = 1000;

bool SideHolds(int side, const D3DVECTOR& p) {
  switch (side) {
    case EXIT_FAR: return p.z > STAGE_SIZE;
    case EXIT_LEFT: return p.x < 0.0f;
    case EXIT_RIGHT: return p.x > STAGE_SIZE;
    default: return true;
  }
}

int NextStage(int stage, const D3DVECTOR& p) {
  for (const StageExit& row : STAGE_EXITS)
    if (row.stage == stage && SideHolds(row.side, p)) return row.next;
  return stage;
}

void RefreshPlayerRow() {
  CharacterRow& row = g_characterRows[0];
  g_playerFrame->GetPosition(g_sceneFrame, &row.position);
  g_playerFrame->GetPosition(g_sceneFrame, &row.prevPosition);
}

void FaceModel(float dx, float dz) { g_playerModelFrame->SetOrientation(g_sceneFrame, dx, 0.0f, dz, 0.0f, 1.0f, 0.0f); }

// A step in the player frame's own axes, then the row and the model's facing.
void MovePlayer(float x, float y, float z, float dx, float dz) {
  g_playerFrame->SetPosition(g_playerFrame, x, y, z);
  RefreshPlayerRow();
  FaceModel(dx, dz);
}

void PlacePlayerAtStart() {
  g_playerFrame->SetPosition(g_sceneFrame, 8.0f, 0.0f, 4.0f);
  RefreshPlayerRow();
  FaceModel(0.0f, -1.0f);
}

// The player comes in at the edge opposite the one crossed; at a corner both
// moves apply, each tested on the position the one before left.
void ReenterAtOppositeEdge() {
  const D3DVECTOR& p = g_characterRows[0].position;
  if (p.z > STAGE_SIZE) MovePlayer(0.0f, 0.0f, -REENTRY_STEP, 0.0f, -1.0f);
  if (p.z < 0.0f) MovePlayer(0.0f, 0.0f, REENTRY_STEP, 0.0f, 1.0f);
  if (p.x > STAGE_SIZE) MovePlayer(-REENTRY_STEP, 0.0f, 0.0f, -1.0f, 0.0f);
  if (p.x < 0.0f) MovePlayer(REENTRY_STEP, 0.0f, 0.0f, 1.0f, 0.0f);
}

void ShowLoadFailure(const char* text) { MessageBoxA(NULL, text, "", MB_TOPMOST); }

// Objects of a spawn or a treasure that failed half-way may be missing: each
// is let go only when it is there, and its slot is cleared after.
void ClearEnemySlot(EnemySlot& enemy) {
  ReleaseEnemyObjects(enemy);
  ResetEnemyActionState(enemy);
  enemy.active = 0;
}

// The frame also leaves the world, as an enemy's does: released while still a
// child it would stay in the scene, and every stage with treasures would leave
// two more empty frames behind for the rest of the run.
void ClearTreasureSlot(TreasureSlot& treasure) {
  if (treasure.frame) {
    if (treasure.mesh) treasure.frame->DeleteVisual(treasure.mesh);
    ReleaseSlot(treasure.mesh);
    if (g_worldFrame) g_worldFrame->DeleteChild(treasure.frame);
    ReleaseSlot(treasure.frame);
  }
  treasure.active = 0;
  treasure.taken = 0;
  treasure.special = 0;
  treasure.kind = 0;
}

}  // namespace

int ResetStageActors() {
  for (IDirect3DRMFrame* arrow : g_exitArrowFrames)
    if (arrow) arrow->SetPosition(g_playerFrame, 0.0f, 100.0f, 0.0f);

  for (int r = 1; r <= 3; ++r) {
    CharacterRow& row = g_characterRows[r];
    row.position = {0.0f, 0.0f, 0.0f};
    row.prevPosition = {0.0f, 0.0f, 0.0f};
    row.fallTime = 0.0f;
    row.radius = 0.5f;
  }

  for (EnemySlot& enemy : g_enemySlots) ClearEnemySlot(enemy);
  for (TreasureSlot& treasure : g_treasureSlots) ClearTreasureSlot(treasure);
  for (EffectRecord& record : g_effects) record.state = FX_STATE_STOP;

  g_playerState = PLAYER_STAND;
  g_playerAnimTime = kStandTime;
  for (int& command : g_commandQueue) command = COMMAND_NONE;
  g_chargeCommand = CHARGE_NONE;
  g_holdTicksA = 0;
  g_holdTicksB = 0;
  g_playerGuardTicks = 0;
  g_playerHitStop = 0;
  g_comboHits = 0;
  g_comboDamage = 0;
  return 1;
}

int CheckStageExit() {
  const D3DVECTOR& p = g_characterRows[0].position;
  if (p.z > STAGE_SIZE || p.z < 0.0f || p.x > STAGE_SIZE || p.x < 0.0f) g_fadeState = FADE_OUT;
  return 1;
}

void OpenStageExits() {
  const StageArrows& shown = STAGE_ARROWS[g_stageIndex];
  const int show[3] = {shown.up, shown.left, shown.right};
  for (int k = 0; k < 3; ++k)
    if (show[k]) g_exitArrowFrames[k]->SetPosition(g_playerFrame, 0.0f, 1.0f, 0.0f);
  for (int k = 0; k < 3; ++k) {
    g_exitArrowFrames[k]->SetOrientation(g_mapFrame, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    g_exitArrowMeshes[k]->SetColor(ARROW_COLOUR);
  }
  g_stageClear = STAGE_EXITS_OPEN;
}

int EnterNextStage() {
  ResetStageActors();
  g_rmDevice->SetTextureQuality(g_nearestTextures ? D3DRMTEXTURE_NEAREST : D3DRMTEXTURE_LINEAR);

  g_stageIndex = NextStage(g_stageIndex, g_characterRows[0].position);
  ReenterAtOppositeEdge();
  if (g_stageIndex == 21) MovePlayer(0.0f, 0.5f, 0.0f, 0.0f, -1.0f);
  if (g_stageIndex == STAGE_FINAL) PlacePlayerAtStart();
  if (g_practiceMode > 0) g_stageIndex = STAGE_PRACTICE;
  if (g_stageIndex == STAGE_PRACTICE) PlacePlayerAtStart();
  g_stageClear = STAGE_FIGHTING;

  if (g_effectDetail > 1 && g_stageIndex < 10 && g_nearestTextures == 0) g_effects[FX_FOG].state = FX_STATE_START;

  if (!LoadStageMeshes()) ShowLoadFailure("マップ切り替えの失敗");
  if (!PopulateStage()) ShowLoadFailure("データの読み込みの失敗");

  g_cameraRig->SetPosition(g_playerModelFrame, 0.0f, 20.0f, 8.0f);
  for (int i = 0; i < CAMERA_SETTLE_STEPS; ++i) UpdateCamera();

  // Loading time is not caught up by the battle's ticks.
  g_tickClock = static_cast<double>(timeGetTime());
  return 1;
}
