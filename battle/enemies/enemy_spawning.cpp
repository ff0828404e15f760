// Enemy spawning: the model, its attack points and its statistics.
#include "battle/enemies/enemy_spawning.h"

#include "battle/world/characters.h"
#include "media/frame_names.h"
#include "platform/d3drm.h"
#include "shared/enemies.h"
#include "shared/graphics_slots.h"
#include "shared/options.h"
#include "shared/release_slot.h"
#include "shared/stages.h"

const char ENEMY_MODEL_FILES[5][16] = {
    "X/enemy/zonbi.x", "X/enemy/death.x", "X/enemy/devil.x", "X/enemy/demon.x", "X/enemy/satan.x",
};

namespace {

struct EnemyStats {
  int hp;
  int attack;
  int defence;
  float speed;
  float attackPointZ[3];
  float attackRadii[3];
  float bodyRadius;
};

// By EnemyKind.
constexpr EnemyStats kEnemyStats[5] = {
    {120, 12, 3, 0.01f, {-0.7f, -1.0f, -0.7f}, {0.5f, 0.5f, 0.5f}, 0.5f},   // zonbi
    {150, 14, 1, 0.02f, {-0.8f, -2.0f, -0.8f}, {0.5f, 1.0f, 0.5f}, 0.5f},   // death
    {180, 16, 4, 0.015f, {-0.8f, -1.5f, -0.8f}, {0.5f, 0.5f, 0.5f}, 0.5f},  // devil
    {300, 30, 5, 0.015f, {-0.9f, -0.8f, -1.4f}, {0.5f, 0.5f, 0.5f}, 0.9f},  // demon
    {500, 16, 5, 0.015f, {-0.8f, -0.8f, 0.0f}, {0.5f, 0.5f, 0.5f}, 0.6f},   // satan: attack 3 from its own origin
};

// Hit points and attack by difficulty 0 and 1; 2 keeps them. The product is
// taken in double with the single-precision factor, so 120 HP at 0.7f gives
// 83 (0.7f lies just below 0.7).
constexpr float kDifficultyFactors[2] = {0.7f, 0.85f};

int Scaled(int value, float factor) {
  return static_cast<int>(static_cast<double>(value) * static_cast<double>(factor));
}

}  // namespace

void ResetEnemyActionState(EnemySlot& enemy) {
  enemy.guardTicks = 0;
  enemy.knockedDown = 0;
  enemy.strongHit = 0;
  enemy.hitReaction = 0;
  enemy.hitLock = 0;
  enemy.recovering = 0;
  enemy.animTime = kStandTime;
  enemy.state = ENEMY_STAND;
}

void ReleaseEnemyObjects(EnemySlot& enemy) {
  if (!enemy.frame) return;
  for (IDirect3DRMFrame2*& point : enemy.attackPoints) {
    if (!point) continue;
    enemy.frame->DeleteChild(point);
    ReleaseSlot(point);
  }
  ReleaseSlot(enemy.animSet);
  if (g_worldFrame) g_worldFrame->DeleteChild(enemy.frame);
  ReleaseSlot(enemy.frame);
}

int SpawnEnemy(int slot, int kind, float x, float y, float z) {
  if (slot < 0 || slot > 2 || kind < 0 || kind > 4) return 0;
  EnemySlot& enemy = g_enemySlots[slot];
  CharacterRow& row = g_characterRows[1 + slot];

  // Until the new enemy stands complete, the slot holds no live enemy.
  enemy.active = 0;
  ReleaseEnemyObjects(enemy);

  if (g_d3drm->CreateFrame(g_worldFrame, &enemy.frame) != 0) return 0;
  if (g_d3drm->CreateAnimationSet(&enemy.animSet) != 0) return 0;
  if (enemy.animSet->Load(const_cast<char*>(ENEMY_MODEL_FILES[kind]), nullptr, D3DRMLOAD_FROMFILE, nullptr,
                          nullptr, enemy.frame) != 0)
    return 0;
  NameFramesRecursively(enemy.frame);

  if (enemy.frame->SetPosition(g_sceneFrame, x, y, z) != 0) return 0;
  if (enemy.frame->SetOrientation(g_sceneFrame, -1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f) != 0) return 0;

  for (int k = 0; k < 3; ++k) {
    if (g_d3drm->CreateFrame(enemy.frame, &enemy.attackPoints[k]) != 0) return 0;
    IDirect3DRMFrame2* point = enemy.attackPoints[k];
    if (point->SetPosition(enemy.frame, 0.0f, 0.5f, 0.0f) != 0) return 0;
    if (point->SetOrientation(enemy.frame, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f) != 0) return 0;
    enemy.attackRadii[k] = 0.5f;
  }

  // The enemy's own copy of the stage's walkable ground. The old copy is
  // cleared as it goes, so a failure below cannot leave it to a second release.
  ReleaseSlot(row.groundMesh);
  if (g_d3drm->CreateMeshBuilder(&row.groundMesh) != 0) return 0;
  if (row.groundMesh->Load(const_cast<char*>(STAGE_GROUND_FILES[g_stageIndex]), nullptr, D3DRMLOAD_FROMFILE,
                           nullptr, nullptr) != 0)
    return 0;

  enemy.active = 1;
  InitEnemySlot(slot, kind);
  return 1;
}

void InitEnemySlot(int slot, int kind) {
  if (slot < 0 || slot > 2) return;
  EnemySlot& enemy = g_enemySlots[slot];
  if (kind >= 0 && kind <= 4) {
    const EnemyStats& stats = kEnemyStats[kind];
    enemy.kind = kind;
    enemy.maxHp = stats.hp;
    enemy.hp = stats.hp;
    enemy.attack = stats.attack;
    enemy.defence = stats.defence;
    enemy.speed = stats.speed;
    for (int k = 0; k < 3; ++k) {
      if (enemy.attackPoints[k]) enemy.attackPoints[k]->SetPosition(enemy.frame, 0.0f, 0.0f, stats.attackPointZ[k]);
      enemy.attackRadii[k] = stats.attackRadii[k];
    }
    g_characterRows[1 + slot].radius = stats.bodyRadius;
  }

  ResetEnemyActionState(enemy);

  if (g_difficulty == 0 || g_difficulty == 1) {
    const float factor = kDifficultyFactors[g_difficulty];
    enemy.maxHp = Scaled(enemy.maxHp, factor);
    enemy.hp = Scaled(enemy.hp, factor);
    enemy.attack = Scaled(enemy.attack, factor);
  }
}

void ResetEnemySlots() {
  for (EnemySlot& enemy : g_enemySlots) enemy = EnemySlot{};
}

void ReleaseEnemySlots() {
  for (EnemySlot& enemy : g_enemySlots) {
    ReleaseSlot(enemy.animSet);
    ReleaseSlot(enemy.frame);
    for (IDirect3DRMFrame2*& point : enemy.attackPoints) ReleaseSlot(point);
  }
}
