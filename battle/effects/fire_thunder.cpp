// The fire and thunder spells.
#include "battle/effects/fire_thunder.h"

#include <cstdlib>

#include "battle/effects/effect_parts.h"
#include "battle/effects/particle_paths.h"
#include "battle/effects/vertex_tables.h"
#include "battle/world/hit_tests.h"
#include "platform/d3drm.h"
#include "shared/effects.h"
#include "shared/graphics_slots.h"
#include "shared/player.h"

// Steps the flames on the left-hand sword and the bolts and sparks around the player, one tick per
// call. UpdateFireEffect and UpdateThunderEffect each read the state of their record and run the
// step for that phase, and a timer or tick counter ends the phase. Flames follow curves stored
// when they set out, while bolts and sparks jump to new random places on each tick they are drawn.
// Timers, counters and paths are globals that carry the progress from one call to the next.
int g_fireTicks = 0;
float g_fireProgress[20] = {};
D3DVECTOR g_firePaths[20][5] = {};
float g_thunderTimer = 0.0f;
int g_thunderTicks = 0;
ThunderHitTest g_thunderHitTest = PlayerAttackHits;

namespace {

constexpr int kFlames = 20;
constexpr int kBolts = 10;
constexpr int kFirstSpark = 10;
constexpr int kThunderParts = 30;
constexpr int kRibbonVertices = 12;
constexpr int kTrailFrames = 10;


constexpr int kFireTicks = 540;
constexpr int kFireEmissionTicks = 500;
// Below this a flame particle is free, or set out this tick and not yet drawn.
constexpr float kFlameWaiting = 0.03f;

constexpr int kThunderTicks = 500;
constexpr int kThunderStrikeEvery = 20;
constexpr float kThunderReach = 1.0f;
constexpr float kThunderPower = 3.0f;
constexpr int kThunderHitKind = 4;
constexpr int kThunderGuardTicks = 2;

int Draw(int n) { return std::rand() % n; }

// Puts the trail frames 100 above the scene origin; an empty slot is skipped.
void HideSwordAfterimages() {
  for (int k = 0; k < kTrailFrames; ++k) {
    if (g_rightTrailFrames[k]) g_rightTrailFrames[k]->SetPosition(g_sceneFrame, 0.0f, 100.0f, 0.0f);
    if (g_leftTrailFrames[k]) g_leftTrailFrames[k]->SetPosition(g_sceneFrame, 0.0f, 100.0f, 0.0f);
  }
}

// A flame's path starts on the blade and climbs in three jittered steps.
void StartFlamePath(D3DVECTOR* path) {
  // The three steps add at most 0.1, 0.3 and 0.5, so from 0.05 the last control point ends at 0.95
  // or lower. A draw of 0 leaves a step flat.
  static constexpr int kClimb[3] = {2, 4, 6};
  const float along = Draw(10) * 0.1f - 1.0f;
  path[0] = {0.1f, 0.05f, along};
  for (int k = 1; k <= 3; ++k) {
    const float x = Draw(10) * 0.01f - 0.05f;
    const float y = path[k - 1].y + Draw(kClimb[k - 1]) * 0.1f;
    path[k] = {x, y, along};
  }
}

void Burn(EffectRecord& record) {
  ++g_fireTicks;
  if (g_fireTicks > kFireTicks) {
    ParkEffect(FX_FIRE, g_sceneFrame);
    return;
  }
  // At most one flame sets out per tick: the first free one.
  for (int p = 0; p < kFlames; ++p) {
    // A free slot is picked on two ticks in a row: 0 becomes 0.02, still below 0.03, then 0.04
    // with its path drawn anew. The loop below then adds 0.04 and first shows it at 0.08.
    if (g_fireProgress[p] < kFlameWaiting) {
      if (g_fireTicks < kFireEmissionTicks) {
        StartFlamePath(g_firePaths[p]);
        g_fireProgress[p] += 0.02f;
      }
      // Leaves at the first free slot even once emission is over. Flames already in flight keep
      // moving until the tick count passes 540.
      break;
    }
  }
  for (int p = 0; p < kFlames; ++p) {
    const EffectPart& part = record.parts[p];
    if (g_fireProgress[p] < kFlameWaiting) {
      part.frame->SetPosition(record.frame, 0.0f, 100.0f, 0.0f);
      continue;
    }
    g_fireProgress[p] += 0.04f;
    const float v = g_fireProgress[p];
    if (v > 1.0f) {
      // A flame that ends frees itself and ends this tick's update; the
      // flames after it keep last tick's place and colour.
      g_fireProgress[p] = 0.0f;
      return;
    }
    // Blue runs out first, at 0.6, then green at 0.8 and red at 1.0. Halfway the colour is (1.0,
    // 0.45, 0.1).
    SetPartColour(part, 2.0f - 2.0f * v, 1.2f - 1.5f * v, 0.6f - v);
    D3DVECTOR* path = g_firePaths[p];
    path[4] = BezierPoint(path, v);
    // The path is in the left hand's axes and is applied again each tick, so the flames follow the
    // hand.
    part.frame->SetPosition(g_leftHandFrame, path[4].x, path[4].y, path[4].z);
    FaceCamera(part.frame);
  }
}

// The bolt ribbon jagged afresh from the shared ribbon on every tick.
void JagBolt(const EffectPart& bolt) {
  D3DVERTEX* vertices = bolt.visual.vertices;
  const bool hasCopy = vertices && bolt.visual.vertexCount >= kRibbonVertices;
  for (int k = 0; k < kRibbonVertices; ++k) {
    const float dx = Draw(6) * 0.1f - 0.3f;
    const float dy = Draw(2) * 0.1f - 0.1f;
    // Skipping only after the draws keeps the use of random numbers at 24 per bolt, with or
    // without vertices.
    if (!hasCopy) continue;
    // Offsets are added to the shared ribbon, not to last tick's shape, so the jags never pile up.
    vertices[k].x = g_ribbonPos[k].x + dx;
    vertices[k].y = g_ribbonPos[k].y + dy;
    vertices[k].z = g_ribbonPos[k].z;
  }
}

void PlaceSpark(const EffectPart& spark, int spread, float step, float offset) {
  const float z = Draw(spread) * step - offset;
  const float y = 0.3f + Draw(7) * 0.1f;
  const float x = Draw(spread) * step - offset;
  spark.frame->SetPosition(g_playerFrame, x, y, z);
  FaceCamera(spark.frame);
}

// Counts on the timer being 0 on entry, since no start step clears it; the end of a charge does.
// The charge takes about fifty ticks.
void ChargeThunder(EffectRecord& record) {
  g_thunderTimer += 0.02f;
  const float T = g_thunderTimer;
  if (T > 1.0f) {
    g_thunderTimer = 0.0f;
    record.state = THUNDER_CRACKLING;
    for (int i = 0; i < kBolts; ++i) record.parts[i].frame->SetPosition(g_playerFrame, 0.0f, 100.0f, 0.0f);
    return;
  }
  for (int i = 0; i < kBolts; ++i) {
    const EffectPart& bolt = record.parts[i];
    // Each bolt lags the one before by 0.04, so bolt 9 trails by 0.36 and is still bluish when
    // bolt 0 has gone dark.
    const float v = T - 0.04f * i;
    SetPartColour(bolt, 1.0f - 1.4f * v, 1.0f - 1.4f * v, 2.0f - 2.0f * v);
    JagBolt(bolt);
    const float z = Draw(60) * 0.01f - 0.3f;
    const float x = Draw(60) * 0.01f - 0.3f;
    bolt.frame->SetPosition(g_playerFrame, x, 0.5f, z);
    FaceCamera(bolt.frame);
  }
  for (int k = kFirstSpark; k < kThunderParts; ++k) PlaceSpark(record.parts[k], 80, 0.01f, 0.4f);
  record.frame->SetPosition(g_playerFrame, 0.0f, 0.5f, 0.0f);
}

void Crackle(EffectRecord& record) {
  // Tested before the count goes up, so the first blow lands at 0 and the last at 500, 26 in all.
  if (g_thunderTicks % kThunderStrikeEvery == 0 && g_thunderHitTest)
    g_thunderHitTest(g_playerFrame, kThunderReach, kThunderPower, kThunderHitKind);
  // The player stays unhittable while it crackles.
  g_playerGuardTicks = kThunderGuardTicks;
  ++g_thunderTicks;
  if (g_thunderTicks > kThunderTicks) record.state = FX_STATE_STOP;
  for (int k = kFirstSpark; k < kThunderParts; ++k) PlaceSpark(record.parts[k], 10, 0.1f, 0.5f);
}

}  // namespace

void UpdateFireEffect() {
  if (!EffectReady(FX_FIRE, kFlames)) return;
  EffectRecord& record = g_effects[FX_FIRE];
  if (record.state == FX_STATE_START) {
    g_fireTicks = 0;
    HideSwordAfterimages();
    record.frame->SetPosition(g_sceneFrame, 0.0f, 0.0f, 0.0f);
    // Paths need no clearing here, because a slot gets a new one before it is drawn.
    for (float& progress : g_fireProgress) progress = 0.0f;
    record.state = FIRE_BURNING;
  }
  if (record.state == FIRE_BURNING) {
    Burn(record);
  } else if (record.state == FX_STATE_STOP) {
    ParkEffect(FX_FIRE, g_sceneFrame);
  }
}

void UpdateThunderEffect() {
  if (!EffectReady(FX_THUNDER, kThunderParts)) return;
  EffectRecord& record = g_effects[FX_THUNDER];
  if (record.state == THUNDER_CHARGING) {
    ChargeThunder(record);
    return;
  }
  // Not an else chain: when the crackle sets the stop state, the block below parks the sparks in
  // the same call.
  if (record.state == THUNDER_CRACKLING) Crackle(record);
  if (record.state == FX_STATE_STOP) {
    g_thunderTicks = 0;
    record.state = FX_STATE_IDLE;
    for (int k = kFirstSpark; k < kThunderParts; ++k)
      record.parts[k].frame->SetPosition(g_playerFrame, 0.0f, 100.0f, 0.0f);
    record.frame->SetPosition(g_playerFrame, 0.0f, 100.0f, 0.0f);
  }
}

// Clears the progress values only; the states of the effect records stay as they are.
void ResetFireThunder() {
  g_fireTicks = 0;
  for (float& p : g_fireProgress) p = 0.0f;
  for (auto& path : g_firePaths)
    for (D3DVECTOR& point : path) point = D3DVECTOR{};
  g_thunderTimer = 0.0f;
  g_thunderTicks = 0;
  g_thunderHitTest = PlayerAttackHits;
}
