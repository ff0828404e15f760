// The enemies' attack effects: the boss's violet flame, the fireball stream,
// the bombs' lines of sparks (the player's too) and the cone blast.
#include "battle/effects/enemy_attack_effects.h"

#include <cstdlib>

#include "battle/effects/effect_parts.h"
#include "battle/effects/particle_paths.h"
#include "battle/world/hit_tests.h"
#include "platform/d3drm.h"
#include "shared/effects.h"
#include "shared/enemies.h"
#include "shared/graphics_slots.h"
#include "shared/player.h"

// Runs four attack effects as small state machines on their records: a start resets the timers and
// takes its first step in the same call, a stop parks the root and leaves the record idle. In the
// flame and the fireball a particle's timer is both its place on a Bezier path and its free mark,
// while bomb sparks drift from where they were launched. Timers and paths live here between calls,
// so each effect moves by call count, not by elapsed time.
float g_bossFlameTimers[40] = {};
// Points 0 to 3 are the control points drawn at launch; point 4 is overwritten with the particle's
// current place on every step.
D3DVECTOR g_bossFlamePaths[40][5] = {};
int g_fireballTicks = 0;
float g_fireballTimers[20] = {};
D3DVECTOR g_fireballPaths[20][5] = {};
float g_bombTimers[4] = {};
// By row, then spark. A value below kSparkLaunch marks a spark that is not burning.
float g_bombSparkTimers[4][10] = {};
float g_coneBlastTimer = 1.0f;

namespace {

constexpr int kRunning = 2;

constexpr int kBossFlameParticles = 40;
constexpr int kFireballParticles = 20;
constexpr float kStreamRespawn = 0.03f;
constexpr float kStreamStep = 0.04f;
constexpr float kBossFlameSpawnStep = 0.04f;
constexpr float kFireballSpawnStep = 0.02f;
constexpr float kFireballHeadReach = 0.5f;
constexpr int kBossSlot = 0;  // demons and satans stand only in slot 0

constexpr int kBombRows = 4;
constexpr int kBombSparks = 10;
constexpr float kBombStep = 0.005f;
constexpr float kBombLaunchEnd = 0.9f;
constexpr float kSparkLaunch = 0.1f;
constexpr float kSparkStep = 0.02f;
constexpr float kPlayerBombReach = 0.7f;
constexpr float kEnemyBombReach = 0.5f;
constexpr int kPlayerBombHitKind = 0;  // hit-locks as a sword blow does

constexpr float kConeStart = 1.0f;
constexpr float kConeStep = 0.03f;
constexpr float kConeEnd = 3.0f;
constexpr float kConeHurts = 2.5f;

float Tenths(int draw) { return 0.1f * static_cast<float>(draw); }

float Twentieths(int draw) { return 0.05f * static_cast<float>(draw); }

// The lowest free index wins, which makes a cleared pool launch in index order; -1 when none is
// free.
int FirstBelow(const float* timers, int count, float limit) {
  for (int k = 0; k < count; ++k) {
    if (timers[k] < limit) return k;
  }
  return -1;
}

IDirect3DRMFrame* SlotFrame(int slot) { return g_enemySlots[slot].frame; }

// Fades with t: at 0.5 the colour is 0.4, 0.1, 0.525. Green goes below zero after 0.6 and red
// after 0.75.
void SetStreamColour(EffectPart& part, float t) { SetPartColour(part, 1.2f - 1.6f * t, 0.6f - t, 1.0f - 0.95f * t); }

// The particle at its place on its path, facing the camera.
void FlyParticle(const EffectRecord& fx, int k, D3DVECTOR path[5], float t) {
  IDirect3DRMFrame* frame = fx.parts[k].frame;
  path[4] = BezierPoint(path, t);
  frame->SetPosition(fx.frame, path[4].x, path[4].y, path[4].z);
  FaceCamera(frame);
}

// Control points 1..3, five draws each: two for x, one for y, two for z. The
// fireball spreads wider sideways (xSpread 2) than the flame (1).
void DrawStreamSteps(D3DVECTOR path[5], int xSpread, float xBack) {
  for (int j = 1; j <= 3; ++j) {
    // Separate statements fix the order of the draws, which C++ leaves open inside one expression.
    // At j = 1 some remainders are always 0, but the draws are still taken, so a path uses the
    // same number each time.
    const int xa = std::rand();
    const int xb = std::rand();
    const int ya = std::rand();
    const int za = std::rand();
    const int zb = std::rand();
    // Each point builds on the one before, so offsets add up: y can rise by 0.1, 0.3 and 0.5, at
    // most 0.9 above the start.
    path[j].x = path[j - 1].x + Tenths(xa % (xSpread * j)) - xBack * static_cast<float>(xb % j);
    path[j].y = path[j - 1].y + Tenths(ya % (2 * j));
    path[j].z = path[j - 1].z + Tenths(za % j) - Twentieths(zb % j);
  }
}

// ---------------------------------------------------------------------------
// Boss flame.

void DrawBossFlamePath(D3DVECTOR path[5]) {
  // The start lies in a box around the root: x -0.7 to 0.6, y 0.5 to 1.4, z -0.8 to 0.3, in steps
  // of a tenth.
  const int x = std::rand() % 14;
  const int y = std::rand() % 10;
  const int z = std::rand() % 12;
  path[0].x = Tenths(x) - 0.7f;
  path[0].y = 0.5f + Tenths(y);
  path[0].z = Tenths(z) - 0.8f;
  DrawStreamSteps(path, 1, 0.05f);
}

// Launches at most one particle per call. Its timer goes from 0 to 0.04, past the free limit, so
// the loop below already flies it in this call, at t = 0.08.
void RunBossFlame(const EffectRecord& fx) {
  const int spawn = FirstBelow(g_bossFlameTimers, kBossFlameParticles, kStreamRespawn);
  if (spawn >= 0) {
    DrawBossFlamePath(g_bossFlamePaths[spawn]);
    g_bossFlameTimers[spawn] = g_bossFlameTimers[spawn] + kBossFlameSpawnStep;
  }
  for (int k = 0; k < kBossFlameParticles; ++k) {
    float& timer = g_bossFlameTimers[k];
    if (timer < kStreamRespawn) {
      ParkPart(fx, k);
      continue;
    }
    const float t = timer + kStreamStep;
    timer = t;
    if (t > 1.0f) {
      // The part keeps its last place and colour until a later call parks it.
      timer = 0.0f;
      return;
    }
    SetStreamColour(fx.parts[k], t);
    // Placed again for every flying particle, so the flame follows the enemy in slot 0 as it
    // moves.
    fx.frame->SetPosition(SlotFrame(kBossSlot), 0.0f, 0.0f, 0.0f);
    FlyParticle(fx, k, g_bossFlamePaths[k], t);
  }
}

// ---------------------------------------------------------------------------
// Fireball.

void DrawFireballPath(D3DVECTOR path[5]) {
  const int x = std::rand() % 2;
  const int y = std::rand() % 2;
  path[0].x = Tenths(x) - 0.1f;
  path[0].y = 0.5f + Tenths(y);
  // Each new path starts further along the enemy's front.
  path[0].z = -1.0f - 0.05f * static_cast<float>(g_fireballTicks);
  DrawStreamSteps(path, 2, 0.1f);
}

// The root takes the enemy's place and facing only here, so the stream does not follow the enemy
// afterwards. The timers must be cleared because finished particles are held at 1.0 and would
// never count as free.
void StartFireball(EffectRecord& fx) {
  g_fireballTicks = 0;
  IDirect3DRMFrame* enemy = SlotFrame(kBossSlot);
  fx.frame->SetPosition(enemy, 0.0f, 0.0f, 0.0f);
  fx.frame->SetOrientation(enemy, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  for (float& timer : g_fireballTimers) timer = 0.0f;
  fx.state = kRunning;
}

void RunFireball(EffectRecord& fx) {
  g_fireballTicks += 1;
  // A particle is picked on two calls running: 0.02 is still free, 0.04 is not. The second call
  // draws its path anew, so particle 0 flies from z = -1.1 (tick 2) and particle 19 from z = -3.0
  // (tick 40).
  const int spawn = NextFireballParticle();
  if (spawn >= 0) {
    DrawFireballPath(g_fireballPaths[spawn]);
    g_fireballTimers[spawn] = g_fireballTimers[spawn] + kFireballSpawnStep;
    // The particle spawned before this one is the stream's head.
    if (spawn > 0) EnemyAttackHitsPlayer(fx.parts[spawn - 1].frame, kFireballHeadReach, kBossSlot);
  }
  for (int k = 0; k < kFireballParticles; ++k) {
    float& timer = g_fireballTimers[k];
    if (timer < kStreamRespawn) {
      ParkPart(fx, k);
      continue;
    }
    const float t = timer + kStreamStep;
    timer = t;
    if (t > 1.0f) {
      // Particles launch in index order and live equally long, so the last index is the last to
      // finish and can end the whole effect.
      if (k == kFireballParticles - 1) {
        fx.state = FX_STATE_IDLE;
        // Measured from the root itself, this lifts it 100 from where it stands, whatever the
        // player's position.
        fx.frame->SetPosition(fx.frame, 0.0f, 100.0f, 0.0f);
        return;
      }
      // Held past its end, so it is never taken again before a restart.
      ParkPart(fx, k);
      timer = 1.0f;
      continue;
    }
    SetStreamColour(fx.parts[k], t);
    FlyParticle(fx, k, g_fireballPaths[k], t);
  }
}

// ---------------------------------------------------------------------------
// Bombs.

void StartBomb(EffectRecord& fx, int row) {
  g_bombTimers[row] = 0.0f;
  // From where the thrower stands, along the way it faces now.
  IDirect3DRMFrame* thrower = row == 0 ? g_playerModelFrame : SlotFrame(row - 1);
  const float ahead = row == 0 ? -0.5f : -1.0f;
  fx.frame->SetPosition(thrower, 0.0f, 0.0f, ahead);
  fx.frame->SetOrientation(thrower, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  for (int k = 0; k < kBombSparks; ++k) {
    fx.parts[k].frame->SetPosition(g_playerModelFrame, 0.0f, 100.0f, 0.0f);
    g_bombSparkTimers[row][k] = 0.0f;
  }
  fx.state = kRunning;
}

// One of ten values from -0.005 to 0.004.
float Jitter() { return 0.001f * static_cast<float>(std::rand() % 10) - 0.005f; }

void RunBomb(EffectRecord& fx, int row) {
  const float flight = g_bombTimers[row] + kBombStep;
  g_bombTimers[row] = flight;
  // Reached after about 200 steps of 0.005. Sparks still burning go up with the root, and the next
  // StartBomb clears their timers.
  if (flight > 1.0f) {
    fx.state = FX_STATE_IDLE;
    ParkEffectRoot(fx, g_playerFrame);
    return;
  }
  if (flight < kBombLaunchEnd) {
    // Each spark is launched on a run of calls, carried along with the
    // launch point, before the next one takes over.
    const int k = static_cast<int>(50.0 * static_cast<double>(flight)) % kBombSparks;
    fx.parts[k].frame->SetPosition(fx.frame, 0.0f, 0.5f, -4.0f * flight);
    g_bombSparkTimers[row][k] = kSparkLaunch;
  }
  // Taken once per call, so all burning sparks strike together or not at all.
  const int strikes = BombStrikes(flight);
  for (int k = 0; k < kBombSparks; ++k) {
    float& timer = g_bombSparkTimers[row][k];
    EffectPart& part = fx.parts[k];
    if (timer < kSparkLaunch) {
      ParkPart(fx, k);
      continue;
    }
    const float t = timer + kSparkStep;
    timer = t;
    if (t >= 1.0f) {
      ParkPart(fx, k);
      timer = 0.0f;
      continue;
    }
    // Enemy bombs use the player's colours with red and blue swapped.
    if (row == 0) {
      SetPartColour(part, 1.5f - 1.5f * t, 0.8f - t, 0.4f - t);
    } else {
      SetPartColour(part, 0.4f - t, 0.8f - t, 1.5f - 1.5f * t);
    }
    const float dz = Jitter();
    const float dy = Jitter();
    const float dx = Jitter();
    // Relative to the spark's own frame, so the jitters add up into a drift from the launch point.
    part.frame->SetPosition(part.frame, dx, dy, dz);
    FaceCamera(part.frame);
    if (!strikes) continue;
    if (row == 0) {
      // Passes one and a half times g_playerAttack, so 20 becomes 30.
      PlayerAttackHits(part.frame, kPlayerBombReach, static_cast<float>(g_playerAttack) * 1.5f, kPlayerBombHitKind);
    } else {
      EnemyAttackHitsPlayer(part.frame, kEnemyBombReach, row - 1);
    }
  }
}

}  // namespace

int NextFireballParticle() { return FirstBelow(g_fireballTimers, kFireballParticles, kStreamRespawn); }

// True for 0.01 of flight in every 0.1, about two calls in twenty: 0.105 gives 10 and strikes,
// 0.115 gives 11 and does not.
int BombStrikes(float flight) {
  // The product is taken in double: in float, 100 x 0.01 rounds up to 1 and
  // the first window would close a call early.
  return static_cast<int>(100.0 * static_cast<double>(flight)) % 10 == 0 ? 1 : 0;
}

// Grows with the cone, 1.5 at growth 2.0, then drops to 0 from 2.5 on, so the blast is still seen
// up to 3.0 but no longer hits.
float ConeBlastReach(float growth) { return growth < kConeHurts ? (growth + 1.0f) * 0.5f : 0.0f; }

void UpdateBossFlameEffect() {
  if (!BuiltParts(FX_BOSS_FLAME, kBossFlameParticles)) return;
  EffectRecord& fx = g_effects[FX_BOSS_FLAME];
  if (fx.state == FX_STATE_STOP) {
    fx.state = FX_STATE_IDLE;
    ParkEffectRoot(fx, g_sceneFrame);
    return;
  }
  if (fx.state == FX_STATE_START) {
    // The root stays where it is until a particle places it.
    for (float& timer : g_bossFlameTimers) timer = 0.0f;
    fx.state = kRunning;
  }
  if (fx.state == kRunning) RunBossFlame(fx);
}

void UpdateFireballEffect() {
  if (!BuiltParts(FX_FIREBALL, kFireballParticles)) return;
  EffectRecord& fx = g_effects[FX_FIREBALL];
  if (fx.state == FX_STATE_STOP) {
    fx.state = FX_STATE_IDLE;
    ParkEffectRoot(fx, g_playerFrame);
    return;
  }
  if (fx.state == FX_STATE_START) StartFireball(fx);
  if (fx.state == kRunning) RunFireball(fx);
}

void UpdateBombEffect(int row) {
  // The row is checked first because it also indexes the bomb timers.
  if (row < 0 || row >= kBombRows || !BuiltParts(FX_BOMB + row, kBombSparks)) return;
  EffectRecord& fx = g_effects[FX_BOMB + row];
  if (fx.state == FX_STATE_STOP) {
    fx.state = FX_STATE_IDLE;
    ParkEffectRoot(fx, g_playerFrame);
    return;
  }
  if (fx.state == FX_STATE_START) StartBomb(fx, row);
  if (fx.state == kRunning) RunBomb(fx, row);
}

void UpdateConeBlastEffect() {
  constexpr int kCones = 5;
  if (!BuiltParts(FX_CONE_BLAST, kCones)) return;
  EffectRecord& fx = g_effects[FX_CONE_BLAST];
  if (fx.state == FX_STATE_START) {
    g_coneBlastTimer = kConeStart;
    fx.state = kRunning;
  }
  // A stop and a blast grown past kConeEnd share the one ending below, which also puts the timer
  // back to its start.
  bool end = fx.state == FX_STATE_STOP;
  if (fx.state == kRunning) {
    const float growth = g_coneBlastTimer + kConeStep;
    g_coneBlastTimer = growth;
    end = growth > kConeEnd;
    if (!end) {
      for (int k = 0; k < kCones; ++k) SetPartColour(fx.parts[k], 1.6f - 0.66f * growth, 1.6f - 0.66f * growth, 3.0f - growth);
      // The replace also clears the root's turn.
      const float size = 2.0f * growth;
      // Replacing keeps the scale from multiplying call after call, but it wipes the position too,
      // so SetPosition has to come after it.
      fx.frame->AddScale(D3DRMCOMBINE_REPLACE, size, size, size);
      fx.frame->SetPosition(SlotFrame(kBossSlot), 0.0f, 0.0f, 0.0f);
      const float reach = ConeBlastReach(growth);
      if (reach > 0.0f) EnemyAttackHitsPlayer(fx.frame, reach, kBossSlot);
    }
  }
  if (end) {
    g_coneBlastTimer = kConeStart;
    fx.state = FX_STATE_IDLE;
    ParkEffectRoot(fx, g_playerFrame);
  }
}

// Clears only the timers and paths kept here; the records' states are left alone. The cone's timer
// rests at 1.0, its starting growth, not at 0.
void ResetEnemyAttackEffects() {
  for (float& t : g_bossFlameTimers) t = 0.0f;
  for (auto& path : g_bossFlamePaths)
    for (D3DVECTOR& point : path) point = D3DVECTOR{};
  g_fireballTicks = 0;
  for (float& t : g_fireballTimers) t = 0.0f;
  for (auto& path : g_fireballPaths)
    for (D3DVECTOR& point : path) point = D3DVECTOR{};
  for (float& t : g_bombTimers) t = 0.0f;
  for (auto& sparks : g_bombSparkTimers)
    for (float& t : sparks) t = 0.0f;
  g_coneBlastTimer = 1.0f;
}
