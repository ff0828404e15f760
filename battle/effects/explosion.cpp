// The explosion spell: burning particles thrown up and out along curves, two
// groups of tilted shock rings widening and fading, and a blow on every enemy
// near the centre on every tenth tick.
#include "battle/effects/explosion.h"

#include <cstdlib>

#include "battle/effects/effect_parts.h"
#include "battle/effects/particle_paths.h"
#include "battle/effects/vertex_tables.h"
#include "battle/world/hit_tests.h"
#include "platform/d3drm.h"
#include "shared/effects.h"
#include "shared/graphics_slots.h"

int g_explosionTicks = 0;
float g_explosionPartTimers[15] = {};
D3DVECTOR g_explosionPaths[5][5] = {};

namespace {

constexpr int kPartCount = 15;
constexpr int kFirstParticle = 0;
constexpr int kParticleCount = 5;
constexpr int kRingCount = 5;
constexpr int kRingsA = 5;
constexpr int kRingsB = 10;
constexpr int kRingVertices = 4;  // the floor quad the rings are made of

constexpr int kRunning = 2;
constexpr int kLastTick = 180;
constexpr int kSpawnTicks = 100;  // nothing new is thrown from this tick on

constexpr float kParticleStep = 0.04f;
constexpr float kParticleRespawn = 0.1f;
constexpr float kParticleEnd = 0.5f;
constexpr float kRingStep = 0.02f;
constexpr float kRingRespawn = 0.2f;
constexpr float kRingEnd = 1.0f;
constexpr float kGrowthA = 1.05f;
constexpr float kGrowthB = 1.03f;

constexpr float kPower = 10.0f;
constexpr int kHitKind = 4;  // never hit-locks: an enemy may be struck again and again
constexpr float kInnerReach = 1.5f;
constexpr float kOuterReach = 3.0f;

constexpr float kFifteenth = 0.06666667f;

float SpreadSign(float start) { return start < 0.0f ? -1.0f : 1.0f; }

// Twelve draws: the start, then per control point x, y, z. Each control point
// climbs, and spreads outward on the side of the start.
void DrawParticlePath(D3DVECTOR path[5]) {
  const int sx = std::rand() % 4;
  const int sy = std::rand() % 5;
  const int sz = std::rand() % 4;
  path[0].x = 0.1f * static_cast<float>(sx) - 0.2f;
  path[0].y = 0.2f + 0.1f * static_cast<float>(sy);
  path[0].z = 0.1f * static_cast<float>(sz) - 0.2f;
  const D3DVECTOR sign = {SpreadSign(path[0].x), SpreadSign(path[0].y), SpreadSign(path[0].z)};
  for (int j = 1; j <= 3; ++j) {
    const int m = 2 * j;
    const int dx = std::rand() % m;
    const int dy = std::rand() % m;
    const int dz = std::rand() % m;
    path[j].x = path[j - 1].x + sign.x * static_cast<float>(dx) * kFifteenth;
    path[j].y = path[j - 1].y + sign.y * static_cast<float>(dy) * kFifteenth;
    path[j].z = path[j - 1].z + sign.z * static_cast<float>(dz) * kFifteenth;
  }
}

int FirstBelow(int first, int count, float limit) {
  for (int k = first; k < first + count; ++k) {
    if (g_explosionPartTimers[k] < limit) return k;
  }
  return -1;
}

// Returns 0 when a particle ran out, which ends the call.
int UpdateParticles(const EffectRecord& fx, int n) {
  for (int k = kFirstParticle; k < kFirstParticle + kParticleCount; ++k) {
    float& timer = g_explosionPartTimers[k];
    if (!(timer >= kParticleRespawn || (n > kSpawnTicks && timer != 0.0f))) continue;
    const float t = timer + kParticleStep;
    timer = t;
    if (t > kParticleEnd) {
      timer = 0.0f;
      ParkPart(fx, k);
      return 0;
    }
    EffectPart& part = fx.parts[k];
    SetPartColour(part, 2.0f - 2.0f * t, 1.2f - 1.5f * t, 0.6f - t);
    D3DVECTOR* path = g_explosionPaths[k];
    path[4] = BezierPoint(path, t);
    part.frame->SetPosition(fx.frame, path[4].x, path[4].y, path[4].z);
    FaceCamera(part.frame);
  }
  return 1;
}

void SetRingSize(EffectPart& part, float factor) {
  const int count = part.visual.vertices ? part.visual.vertexCount : 0;
  for (int i = 0; i < count && i < kRingVertices; ++i) {
    part.visual.vertices[i].x = factor * g_floorQuad04Pos[i].x;
    part.visual.vertices[i].z = factor * g_floorQuad04Pos[i].z;
  }
}

void GrowRing(EffectPart& part, float growth) {
  const int count = part.visual.vertices ? part.visual.vertexCount : 0;
  for (int i = 0; i < count; ++i) {
    part.visual.vertices[i].x = part.visual.vertices[i].x * growth;
    part.visual.vertices[i].z = part.visual.vertices[i].z * growth;
  }
}

// The even rings lean forward or back; for a few draws their direction falls
// along their up, which gives no turn: the ring then keeps the one it had.
void TiltRing(IDirect3DRMFrame* frame, int k) {
  const int a = std::rand() % 20;
  const int b = std::rand() % 20;
  if (k % 2 == 1) {
    frame->SetOrientation(g_playerFrame, 0.0f, 0.0f, 1.0f, 0.1f * static_cast<float>(b) - 1.0f,
                          2.0f - 0.1f * static_cast<float>(a), 0.0f);
    return;
  }
  const int c = std::rand() % 20;
  const int d = std::rand() % 20;
  // Both lie in the y-z plane, as (d - 10, 20 - c) and (20 - b, a - 10) tenths.
  if ((d - 10) * (a - 10) == (20 - c) * (20 - b)) return;
  frame->SetOrientation(g_playerFrame, 0.0f, 0.1f * static_cast<float>(d) - 1.0f, 2.0f - 0.1f * static_cast<float>(c),
                        0.0f, 2.0f - 0.1f * static_cast<float>(b), 0.1f * static_cast<float>(a) - 1.0f);
}

// One ring group: a spawn while the blast is young, then the widening and
// fading. Returns 0 when a ring ran out, which ends the call.
int UpdateRingGroup(const EffectRecord& fx, int first, float growth, int n) {
  if (n < kSpawnTicks) {
    const int k = FirstBelow(first, kRingCount, kRingRespawn);
    if (k >= 0) {
      EffectPart& part = fx.parts[k];
      SetRingSize(part, 2.0f);
      part.frame->SetPosition(fx.frame, 0.0f, 0.5f, 0.0f);
      TiltRing(part.frame, k);
      g_explosionPartTimers[k] = g_explosionPartTimers[k] + kRingStep;
    }
  }
  for (int k = first; k < first + kRingCount; ++k) {
    float& timer = g_explosionPartTimers[k];
    if (!(timer > kRingRespawn || n > kSpawnTicks)) continue;
    const float t = timer + kRingStep;
    timer = t;
    EffectPart& part = fx.parts[k];
    if (t > kRingEnd) {
      timer = 0.0f;
      SetRingSize(part, 1.0f);
      ParkPart(fx, k);
      return 0;
    }
    SetPartColour(part, 2.0f - 2.0f * t, 1.4f - 1.5f * t, 0.6f - t);
    GrowRing(part, growth);
  }
  return 1;
}

void Start(EffectRecord& fx) {
  g_explosionTicks = 0;
  for (int p = 0; p < kPartCount; ++p) {
    g_explosionPartTimers[p] = 0.0f;
    ParkPart(fx, p);
  }
  fx.state = kRunning;
  // Placed only here: the blast stays where the player stood.
  fx.frame->SetPosition(g_playerFrame, 0.0f, 0.0f, 0.0f);
}

void Run(EffectRecord& fx) {
  if (g_explosionTicks > kLastTick) {
    g_explosionTicks = 0;
    fx.state = FX_STATE_IDLE;
    ParkEffectRoot(fx, g_playerFrame);
    return;
  }
  const float reach = ExplosionStrikeReach(g_explosionTicks);
  if (reach > 0.0f) PlayerAttackHits(fx.frame, reach, kPower, kHitKind);
  g_explosionTicks += 1;
  const int n = g_explosionTicks;

  if (n < kSpawnTicks) {
    // Not placed yet: it shows from its first update on.
    const int k = FirstBelow(kFirstParticle, kParticleCount, kParticleRespawn);
    if (k >= 0) {
      DrawParticlePath(g_explosionPaths[k]);
      g_explosionPartTimers[k] = g_explosionPartTimers[k] + kParticleStep;
    }
  }
  if (!UpdateParticles(fx, n)) return;
  if (!UpdateRingGroup(fx, kRingsA, kGrowthA, n)) return;
  UpdateRingGroup(fx, kRingsB, kGrowthB, n);
}

}  // namespace

float ExplosionStrikeReach(int ticks) {
  if (ticks % 10 != 0) return 0.0f;
  return ticks > 10 && ticks < kSpawnTicks ? kOuterReach : kInnerReach;
}

void UpdateExplosionEffect() {
  if (!BuiltParts(FX_EXPLOSION, kPartCount)) return;
  EffectRecord& fx = g_effects[FX_EXPLOSION];
  if (fx.state == FX_STATE_STOP) {
    g_explosionTicks = 0;
    fx.state = FX_STATE_IDLE;
    ParkEffectRoot(fx, g_playerFrame);
    return;
  }
  if (fx.state == FX_STATE_START) Start(fx);
  if (fx.state == kRunning) Run(fx);
}

void ResetExplosion() {
  g_explosionTicks = 0;
  for (float& t : g_explosionPartTimers) t = 0.0f;
  for (auto& path : g_explosionPaths)
    for (D3DVECTOR& point : path) point = D3DVECTOR{};
}
