// The two hit tests: the player's blows on the enemies, with damage, combo
// counting, the enemy's reaction, the hit-stop freeze and the camera jolt; and
// an enemy's blow on the player, with the flinch or the knock-down.
#include "battle/world/hit_tests.h"

#include <cmath>

#include "battle/world/characters.h"
#include "media/sound.h"
#include "platform/d3drm.h"
#include "shared/battle_state.h"
#include "shared/effects.h"
#include "shared/enemies.h"
#include "shared/graphics_slots.h"
#include "shared/options.h"
#include "shared/player.h"

namespace {

constexpr int kHitKinds = 6;
constexpr int kSpellHitKind = 4;   // repeated tests of a spell may hit again
constexpr int kStaggerHitKind = 5;
constexpr float kUnhittableFrom = 24.0f;  // an enemy in 24..30 lies on the ground
constexpr float kUnhittableTo = 30.0f;
constexpr float kHurtStart = 21.0f;
constexpr float kDownHurtStart = 22.2f;
constexpr float kStaggerStart = 15.0f;
constexpr float kPlayerReachSlack = 0.4f;

// What a blow of each kind sets once it connects: the jolt, the freeze of
// both fighters and the enemy's reaction flags.
struct HitKindEffect {
  int jolt;
  int freeze;
  int hitReaction;
  int strongHit;
  int knockedDown;
  int staggerRestart;
};

constexpr HitKindEffect kOnStanding[kHitKinds] = {
    {1, 4, 0, 0, 0, 0},   // 0
    {2, 6, 1, 0, 0, 0},   // 1
    {3, 10, 1, 1, 0, 0},  // 2
    {2, 6, 1, 0, 1, 0},   // 3
    {0, 0, 1, 0, 0, 0},   // 4
    {2, 8, 0, 0, 0, 1},   // 5
};

constexpr HitKindEffect kOnDown[kHitKinds] = {
    {1, 4, 0, 0, 0, 0},   // 0
    {2, 6, 1, 0, 0, 0},   // 1
    {3, 10, 1, 1, 0, 0},  // 2
    {2, 8, 1, 0, 1, 0},   // 3
    {0, 0, 1, 0, 0, 0},   // 4
    {1, 4, 0, 0, 0, 0},   // 5: as kind 0
};

float Distance(const D3DVECTOR& a, const D3DVECTOR& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  const float xx = dx * dx;
  const float yy = dy * dy;
  const float zz = dz * dz;
  return std::sqrt(xx + yy + zz);
}

// The player turns toward the enemy and the enemy toward the player. On the
// very same spot there is no direction: the player keeps its facing.
void FaceEachOther(int slot) {
  const D3DVECTOR& player = g_characterRows[0].position;
  const D3DVECTOR& enemy = g_characterRows[1 + slot].position;
  const float dx = player.x - enemy.x;
  const float dz = player.z - enemy.z;
  if (dx != 0.0f || dz != 0.0f) g_playerModelFrame->SetOrientation(g_sceneFrame, dx, 0.0f, dz, 0.0f, 1.0f, 0.0f);
  g_enemySlots[slot].frame->SetOrientation(g_playerModelFrame, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f);
}

int SoundOfAttackPoint(IDirect3DRMFrame* attackPoint) {
  if (attackPoint == g_leftSwordTip) return SOUND_LEFT_ATTACK;
  if (attackPoint == g_rightSwordTip) return SOUND_RIGHT_ATTACK;
  return SOUND_ATTACK;
}

bool CanBeHit(const EnemySlot& enemy) {
  if (enemy.hitLock != 0 || enemy.guardTicks != 0) return false;
  return enemy.animTime < kUnhittableFrom || enemy.animTime > kUnhittableTo;
}

void LandBlow(int slot, IDirect3DRMFrame* attackPoint, float power, int hitKind) {
  EnemySlot& enemy = g_enemySlots[slot];
  FaceEachOther(slot);

  const float over = power - static_cast<float>(enemy.defence);
  const int damage = static_cast<int>(over);
  const int dealt = damage > 0 ? damage : 1;
  if (enemy.state == ENEMY_HURT || enemy.state == ENEMY_STAGGER) {
    g_comboHits += 1;
    g_comboDamage += dealt;
  } else {
    g_comboHits = 1;
    g_comboDamage = dealt;
  }
  if (!g_practiceMode) enemy.hp -= dealt;

  const bool down = enemy.knockedDown != 0;
  const bool staggers = enemy.kind != ENEMY_KIND_DEMON && enemy.kind != ENEMY_KIND_SATAN;
  int kind = hitKind;
  if (down) {
    enemy.animTime = kDownHurtStart;
    enemy.state = ENEMY_HURT;
  } else if (kind == kStaggerHitKind && staggers) {
    if (enemy.state == ENEMY_STAGGER) {
      kind = 1;  // a second stagger blow turns into a plain hurt
      enemy.animTime = kHurtStart;
      enemy.state = ENEMY_HURT;
    } else {
      enemy.animTime = kStaggerStart;
      enemy.state = ENEMY_STAGGER;
    }
  } else {
    enemy.animTime = kHurtStart;
    enemy.state = ENEMY_HURT;
  }

  enemy.recovering = 0;
  g_effects[FX_HIT_FLASH + 1 + slot].state = FX_STATE_START;
  if (kind != kSpellHitKind) enemy.hitLock = 1;

  g_hitImpact = 1;
  g_playerHitStop = 4;
  enemy.hitStop = 4;
  PlaySound(SoundOfAttackPoint(attackPoint));

  if (kind < 0 || kind >= kHitKinds) return;  // no kind of its own: the base freeze and jolt
  const HitKindEffect& effect = down ? kOnDown[kind] : kOnStanding[kind];
  g_hitImpact = effect.jolt;
  g_playerHitStop = effect.freeze;
  enemy.hitStop = effect.freeze;
  if (effect.hitReaction) enemy.hitReaction = 1;
  if (effect.strongHit) enemy.strongHit = 1;
  if (effect.knockedDown) enemy.knockedDown = 1;
  if (effect.staggerRestart) enemy.staggerRestart = 1;
}

bool KnocksDown(const EnemySlot& enemy) {
  if (enemy.state == ENEMY_ATTACK2) return true;
  if (enemy.state == ENEMY_ATTACK3 && enemy.kind != ENEMY_KIND_SATAN) return true;
  if (g_playerHp < 1) return true;
  return enemy.animTime > 36.6f && enemy.animTime <= 37.5f;
}

}  // namespace

int PlayerAttackHits(IDirect3DRMFrame* attackPoint, float reach, float power, int hitKind) {
  g_attackConnected = 1;
  for (int s = 0; s < 3; ++s) {
    EnemySlot& enemy = g_enemySlots[s];
    if (!enemy.active) continue;
    D3DVECTOR point{};
    attackPoint->GetPosition(g_sceneFrame, &point);
    const CharacterRow& row = g_characterRows[1 + s];
    const D3DVECTOR centre{row.position.x, row.position.y + row.radius, row.position.z};
    const float d = Distance(point, centre);
    const float limit = reach + row.radius;
    if (d > limit || !CanBeHit(enemy)) continue;
    LandBlow(s, attackPoint, power, hitKind);
  }
  return 1;
}

int EnemyAttackHitsPlayer(IDirect3DRMFrame* attackPoint, float reach, int slot) {
  if (slot < 0 || slot >= 3) return 1;  // no such enemy
  EnemySlot& enemy = g_enemySlots[slot];
  // A bomb or fireball can outlive the enemy that threw it; a slot whose
  // spawn failed has no frame to turn toward.
  if (!enemy.frame || !attackPoint) return 1;
  D3DVECTOR point{};
  attackPoint->GetPosition(g_sceneFrame, &point);
  g_playerFrame->GetPosition(g_sceneFrame, &g_characterRows[0].position);
  enemy.frame->GetPosition(g_sceneFrame, &g_characterRows[1 + slot].position);

  const float d = Distance(point, g_characterRows[0].position);
  const float limit = reach + kPlayerReachSlack;
  if (d > limit || g_playerGuardTicks != 0) return 1;
  if (g_playerState == PLAYER_FLINCH || g_playerState == PLAYER_KNOCKDOWN) return 1;

  FaceEachOther(slot);
  if (!g_practiceMode) {
    const int damage = enemy.attack - g_playerDefence;
    g_playerHp -= damage >= 1 ? damage : 1;
  }
  g_effects[FX_HIT_FLASH].state = FX_STATE_START;
  PlaySound(SOUND_ATTACK);

  if (KnocksDown(enemy)) {
    g_hitImpact = 3;
    g_playerHitStop = 10;
    enemy.hitStop = 10;
    g_playerAnimTime = 30.0f;
    g_playerState = PLAYER_KNOCKDOWN;
  } else {
    g_hitImpact = 1;
    g_playerHitStop = 6;
    enemy.hitStop = 6;
    g_playerAnimTime = 7.0f;
    g_playerState = PLAYER_FLINCH;
  }
  return 1;
}
