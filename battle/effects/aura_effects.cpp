// The player's aura effects. The heal is the only effect that changes the
// game: it gives HP back once the drop lands.
#include "battle/effects/aura_effects.h"

#include <cstdlib>

#include "battle/effects/effect_parts.h"
#include "battle/effects/particle_paths.h"
#include "media/sound.h"
#include "platform/d3drm.h"
#include "shared/effects.h"
#include "shared/graphics_slots.h"
#include "shared/player.h"

// Animates the player's charge aura, wind rings, heal and sparkles by moving, scaling and
// recolouring frames that are already built. Each updater returns if EffectReady refuses its
// record, then acts on the record's state, which holds both the request written from outside and
// the phase the updater has reached. A running phase advances its timer by a fixed step per call,
// drives the look from it and parks the root once the timer passes its limit; charging has no
// limit and lasts until the state changes. The heal starts the rising sparkles by writing the
// sparkle record's state.
int g_chargeAuraAngle = 0;
int g_chargeAuraShrinking = 0;
float g_chargeAuraPulse = 1.0f;
float g_windTimer = 0.0f;
int g_windAngle = 0;
float g_healColumnTimer = 0.0f;
float g_healDropTimer = 0.0f;
float g_healSplashTimer = 0.0f;
float g_sparkleTimer = 0.0f;
int g_sparkleFollowsPlayer = 0;
D3DVECTOR g_sparklePaths[20][5] = {};

namespace {

constexpr int kAuraParts = 3;
constexpr int kWindParts = 3;
constexpr int kHealParts = 3;
constexpr int kSparkles = 20;

// State 2 lasts only within one call: UpdateChargeAura resets the pulse and moves the record on to
// 3 at once.
enum ChargeAuraPhase { CHARGE_AURA_CHARGING = 1, CHARGE_AURA_BURST = 2, CHARGE_AURA_BURSTING = 3 };
enum HealPhase { HEAL_RUNNING = 2 };
enum HealPart { HEAL_COLUMN = 0, HEAL_DROP = 1, HEAL_SPLASH = 2 };
// Values 1 to 3 choose a set of paths and start the flight; UpdateSparkleEffect then holds the
// record at 4 until it is stopped or times out.
enum SparkleVariant { SPARKLE_GATHER = 1, SPARKLE_BURST = 2, SPARKLE_RISE = 3, SPARKLE_FLIGHT = 4 };

constexpr int kHealHp = 30;
// Animation time of the charged B3 at which its sparkle leaves the blade.
constexpr float kChargeB3SparkleLeavesBlade = 194.0f;

void ParkAt(int index) { ParkEffect(index, g_playerFrame); }

// Gives 0 to n - 1, so n must be above 0: Draw(40) * 0.1f - 2.0f runs from -2.0 to 1.9.
int Draw(int n) { return std::rand() % n; }

// 360 is kept and only a larger value wraps: with step 5 the angle goes 355, 360, 0, so a round
// takes 73 calls.
void StepAngle(int& degrees, int step) {
  degrees += step;
  if (degrees > 360) degrees = 0;
}

// ---------------------------------------------------------------------------
// Charge aura.

void StepChargePulse() {
  // The direction turns only after a limit has been crossed, so the pulse can pass 1.0 or 1.4 by
  // up to one step. The flag outlives a charge: one that begins at 1.0 while shrinking dips to
  // 0.95 once, then grows.
  if (g_chargeAuraShrinking == 0) {
    g_chargeAuraPulse += 0.05f;
    if (g_chargeAuraPulse > 1.4f) g_chargeAuraShrinking = 1;
  } else {
    g_chargeAuraPulse -= 0.05f;
    if (g_chargeAuraPulse < 1.0f) g_chargeAuraShrinking = 0;
  }
}

void ColourAura(const EffectRecord& record, D3DVALUE r, D3DVALUE g, D3DVALUE b) {
  for (int k = 0; k < kAuraParts; ++k) SetPartColour(record.parts[k], r, g, b);
}

// ---------------------------------------------------------------------------
// Sparkle.

// Gathering: particles come in from around the player to nearly one point.
void StartGatherPaths() {
  for (D3DVECTOR* path : g_sparklePaths) {
    const float x = Draw(40) * 0.1f - 2.0f;
    const float y = Draw(50) * 0.1f - 2.0f;
    const float z = Draw(40) * 0.1f - 2.0f;
    path[0] = {x, y, z};
    // P1 to P3 take only -0.1 or 0 on each axis. path[4] is not set here, as the updater writes
    // the particle's current place there.
    for (int k = 1; k <= 3; ++k) {
      const float px = Draw(2) * 0.1f - 0.1f;
      const float py = Draw(2) * 0.1f - 0.1f;
      const float pz = Draw(2) * 0.1f - 0.1f;
      path[k] = {px, py, pz};
    }
  }
}

D3DVECTOR BurstStartPoint() {
  const float x = Draw(40) * 0.001f - 0.02f;
  const float y = Draw(30) * 0.01f - 0.15f;
  const float z = Draw(40) * 0.001f - 0.02f;
  return {x, y, z};
}

// Away from the centre on the side the coordinate already lies.
float Outward(float previous, int m) {
  // The step is never negative and 0 counts as the negative side, so a coordinate cannot cross
  // back through the centre: -0.01 with m = 6 ends between -0.01 and -0.51.
  const float step = Draw(m) * 0.1f;
  return previous > 0.0f ? previous + step : previous - step;
}

// m bounds the sideways step and n the rise: 6 and 12 allow up to 0.5 out and 1.1 up.
D3DVECTOR BurstNextPoint(const D3DVECTOR& previous, int m, int n) {
  const float x = Outward(previous.x, m);
  const float y = previous.y + Draw(n) * 0.1f;
  const float z = Outward(previous.z, m);
  return {x, y, z};
}

// Burst: particles fly outward and up from one point.
void StartBurstPaths() {
  for (D3DVECTOR* path : g_sparklePaths) {
    path[0] = BurstStartPoint();
    // P1 is a second draw from the same small box as P0. P2 builds on P1 and P3 on P2, so they
    // must be filled in this order.
    path[1] = BurstStartPoint();
    path[2] = BurstNextPoint(path[1], 6, 12);
    path[3] = BurstNextPoint(path[2], 9, 18);
  }
}

// Rising: particles go straight up around the player's feet.
void StartRisePaths() {
  static constexpr int kHeights[3] = {30, 60, 90};
  for (D3DVECTOR* path : g_sparklePaths) {
    const float x = Draw(80) * 0.01f - 0.4f;
    const float y = 0.1f + Draw(100) * 0.01f;
    const float z = Draw(80) * 0.01f - 0.4f;
    path[0] = {x, y, z};
    // Sharing x and z keeps the path vertical. The heights reach at most 1.45, 2.95 and 4.45, but
    // each is drawn on its own and can be 0.
    for (int k = 1; k <= 3; ++k) path[k] = {x, Draw(kHeights[k - 1]) * 0.05f, z};
  }
}

void PlaceSparkleRoot(IDirect3DRMFrame* root) {
  // Only the root moves here; the particles hang under it and come along. In other player states
  // it stays where it was last set. The follow flag is tested last, so a rising sparkle overrides
  // the hand positions.
  if (g_playerState == PLAYER_CHARGE_B3) {
    if (g_playerAnimTime < kChargeB3SparkleLeavesBlade) {
      root->SetPosition(g_leftHandFrame, 0.0f, 0.0f, -1.0f);
    } else {
      root->SetPosition(g_playerModelFrame, 0.0f, 0.2f, -1.5f);
    }
  } else if (g_playerState == PLAYER_CHARGE_A3) {
    root->SetPosition(g_rightHandFrame, 0.0f, 0.0f, -0.6f);
  }
  if (g_sparkleFollowsPlayer == 1) root->SetPosition(g_playerModelFrame, 0.0f, 0.0f, 0.0f);
}

void StopSparkle() {
  ParkAt(FX_SPARKLE);
  g_sparkleFollowsPlayer = 0;
  g_sparkleTimer = 0.0f;
}

}  // namespace

void UpdateChargeAura() {
  if (!EffectReady(FX_CHARGE_AURA, kAuraParts)) return;
  EffectRecord& record = g_effects[FX_CHARGE_AURA];
  IDirect3DRMFrame* root = record.frame;
  // Hidden first on every tick: writing 0 puts the aura away.
  root->SetPosition(g_playerFrame, 0.0f, 100.0f, 0.0f);

  if (record.state == CHARGE_AURA_CHARGING) {
    StepAngle(g_chargeAuraAngle, 5);
    StepChargePulse();
    const float v = g_chargeAuraPulse;
    ColourAura(record, 0.7f, 0.7f, 1.0f);
    // A pulse of 1.0 gives 1.025 across and 1.067 high, 1.4 gives 1.075 and 1.133.
    const float across = 0.9f + 0.125f * v;
    root->AddScale(D3DRMCOMBINE_REPLACE, across, 0.9f + v * 0.16666667f, across);
    root->SetPosition(g_playerFrame, 0.0f, 0.0f, 0.0f);
    SpinRoot(root, g_chargeAuraAngle);
    return;
  }
  if (record.state == CHARGE_AURA_BURST) {
    // Charging can leave the pulse anywhere in its swing; starting from 1.0 gives each burst the
    // same length, about 40 ticks.
    g_chargeAuraPulse = 1.0f;
    record.state = CHARGE_AURA_BURSTING;
  }
  if (record.state == CHARGE_AURA_BURSTING) {
    g_chargeAuraPulse += 0.05f;
    const float v = g_chargeAuraPulse;
    if (v > 3.0f) {
      ParkAt(FX_CHARGE_AURA);
      g_chargeAuraPulse = 1.0f;
      return;
    }
    // Red and green reach 0 near v = 2.42 and blue at 3.0, so the burst turns blue before it ends.
    ColourAura(record, 1.6f - 0.66f * v, 1.6f - 0.66f * v, 3.0f - v);
    // The spin of the charge stays in force.
    const float across = 1.0f + v * 0.16666667f;
    root->AddScale(D3DRMCOMBINE_REPLACE, across, 2.0f * v, across);
    root->SetPosition(g_playerFrame, 0.0f, 0.0f, 0.0f);
    return;
  }
  if (record.state == FX_STATE_STOP) {
    ParkAt(FX_CHARGE_AURA);
    g_chargeAuraPulse = 1.0f;
  }
}

void UpdateWindEffect() {
  if (!EffectReady(FX_WIND, kWindParts)) return;
  EffectRecord& record = g_effects[FX_WIND];
  if (record.state == FX_STATE_START) {
    StepAngle(g_windAngle, 5);
    g_windTimer += 0.02f;
    const float t = g_windTimer;
    // Steps of 0.02 give about 50 ticks, and the colours below reach 0 at t = 1, just as the rings
    // are parked.
    if (t > 1.0f) {
      ParkAt(FX_WIND);
      g_windTimer = 0.0f;
      return;
    }
    for (int k = 0; k < kWindParts; ++k) SetPartColour(record.parts[k], 2.0f - 2.0f * t, 1.7f - 1.7f * t, 1.3f - 1.3f * t);
    // Three rings, each wider and higher than the one below it.
    const float widths[kWindParts] = {1.0f + 3.4f * t, 0.8f + 3.0f * t, 0.6f + 2.6f * t};
    // Index 0 is the top ring, rising from 0.5 to 1.0. The lowest starts at -0.1 and is level with
    // the player frame's origin at t = 0.2.
    const float heights[kWindParts] = {(t + 1.0f) * 0.5f, 0.2f + 0.5f * t, 0.5f * t - 0.1f};
    for (int k = 0; k < kWindParts; ++k) {
      IDirect3DRMFrame* part = record.parts[k].frame;
      part->AddScale(D3DRMCOMBINE_REPLACE, widths[k], 1.0f, widths[k]);
      part->SetPosition(g_playerFrame, 0.0f, heights[k], 0.0f);
    }
    SpinRoot(record.frame, g_windAngle);
    record.frame->SetPosition(g_playerFrame, 0.0f, 0.0f, 0.0f);
  } else if (record.state == FX_STATE_STOP) {
    ParkAt(FX_WIND);
    g_windTimer = 0.0f;
  }
}

void UpdateHealEffect() {
  if (!EffectReady(FX_HEAL, kHealParts)) return;
  EffectRecord& record = g_effects[FX_HEAL];
  float& a = g_healColumnTimer;
  float& b = g_healDropTimer;
  float& s = g_healSplashTimer;
  if (record.state == FX_STATE_START) {
    a = b = s = 0.0f;
    record.state = HEAL_RUNNING;
  }
  if (record.state == HEAL_RUNNING) {
    a += 0.02f;
    b += 0.02f;
    // The column's timer ends the whole heal after about 100 ticks, so the sound comes some 55
    // ticks after the HP.
    if (a > 2.0f) {
      PlaySound(SOUND_HEAL);
      ParkAt(FX_HEAL);
      a = b = s = 0.0f;
      return;
    }
    IDirect3DRMFrame* root = record.frame;
    const EffectPart& column = record.parts[HEAL_COLUMN];
    SetPartColour(column, 1.0f - 1.3f * a, 1.0f - 1.3f * a, 2.0f - 2.0f * a);
    column.frame->AddScale(D3DRMCOMBINE_REPLACE, 0.7f, 5.0f * a, 0.7f);
    column.frame->SetPosition(root, 0.0f, 0.0f, 0.0f);

    const EffectPart& drop = record.parts[HEAL_DROP];
    SetPartColour(drop, 0.7f * b, 0.7f * b, 3.0f * b);
    // The drop falls from about 2.94 above the root at b = 0.02 to 0.12 at b = 0.9.
    if (b <= 0.9f) drop.frame->SetPosition(root, 0.0f, 3.0f - 3.2f * b, 0.0f);
    if (b > 0.9f && b < 1.0f) {
      // The drop lands: once, since b jumps past the window.
      g_playerHp += kHealHp;
      if (g_playerHp > g_playerMaxHp) g_playerHp = g_playerMaxHp;
      // The next tick makes b 1.02, outside the window; without this jump the HP would be added on
      // several ticks.
      b = 1.0f;
      g_effects[FX_SPARKLE].state = SPARKLE_RISE;
      drop.frame->SetPosition(root, 0.0f, 100.0f, 0.0f);
    }
    FaceCamera(drop.frame);

    // The splash opens about five ticks before the landing and has its own timer, so it grows from
    // nothing.
    if (b > 0.8f) {
      const EffectPart& splash = record.parts[HEAL_SPLASH];
      s += 0.02f;
      SetPartColour(splash, 1.0f - 1.3f * s, 1.0f - 1.3f * s, 2.0f - 2.0f * s);
      splash.frame->AddScale(D3DRMCOMBINE_REPLACE, 3.0f * s, 0.0f, 3.0f * s);
      splash.frame->SetPosition(root, 0.0f, 0.01f, 0.0f);
    }
    root->SetPosition(g_playerFrame, 0.0f, 0.0f, 0.0f);
    return;
  }
  if (record.state == FX_STATE_STOP) {
    ParkAt(FX_HEAL);
    a = b = s = 0.0f;
  }
}

void UpdateSparkleEffect() {
  if (!EffectReady(FX_SPARKLE, kSparkles)) return;
  EffectRecord& record = g_effects[FX_SPARKLE];
  IDirect3DRMFrame* root = record.frame;
  switch (record.state) {
    case SPARKLE_GATHER:
      g_sparkleFollowsPlayer = 0;
      StartGatherPaths();
      // The root hangs under the scene and is placed once, so it stays behind when the player
      // moves, unless PlaceSparkleRoot moves it.
      root->SetPosition(g_playerModelFrame, 0.0f, 1.3f, 0.0f);
      break;
    case SPARKLE_BURST:
      g_sparkleFollowsPlayer = 0;
      StartBurstPaths();
      root->SetPosition(g_playerModelFrame, 0.0f, 0.0f, 0.0f);
      break;
    case SPARKLE_RISE:
      g_sparkleFollowsPlayer = 1;
      StartRisePaths();
      root->SetPosition(g_playerModelFrame, 0.0f, 0.0f, 0.0f);
      break;
    case SPARKLE_FLIGHT:
      break;
    case FX_STATE_STOP:
      StopSparkle();
      return;
    default:
      return;
  }
  // A variant written during a flight restarts the clock, so its particles set out one by one
  // again.
  if (record.state != SPARKLE_FLIGHT) {
    g_sparkleTimer = 0.0f;
    record.state = SPARKLE_FLIGHT;
  }

  g_sparkleTimer += 0.02f;
  const float T = g_sparkleTimer;
  if (T > 6.0f) {
    StopSparkle();
    return;
  }
  // The paths are laid out in the model's axes, so their offsets turn with the player.
  root->SetOrientation(g_playerModelFrame, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  // One particle sets out per tick.
  for (int i = 0; i < kSparkles; ++i) {
    const EffectPart& part = record.parts[i];
    // Particle i runs 0.02 * i behind the clock: at T = 0.10, particle 3 is at u = 0.04 while
    // particle 7 still waits above the root. u is not held at 1.
    const float u = T - 0.02f * i;
    if (u <= 0.0f) {
      part.frame->SetPosition(root, 0.0f, 100.0f, 0.0f);
      continue;
    }
    SetPartColour(part, 1.0f - 1.4f * u, 1.0f - 1.4f * u, 2.0f - 2.0f * u);
    D3DVECTOR* path = g_sparklePaths[i];
    path[4] = BezierPoint(path, u);
    part.frame->SetPosition(root, path[4].x, path[4].y, path[4].z);
    FaceCamera(part.frame);
  }
  PlaceSparkleRoot(root);
}

void ResetAuraEffects() {
  // Only the values are restored; the records' states and frames stay as they are.
  g_chargeAuraAngle = 0;
  g_chargeAuraShrinking = 0;
  g_chargeAuraPulse = 1.0f;
  g_windTimer = 0.0f;
  g_windAngle = 0;
  g_healColumnTimer = g_healDropTimer = g_healSplashTimer = 0.0f;
  g_sparkleTimer = 0.0f;
  g_sparkleFollowsPlayer = 0;
  for (auto& path : g_sparklePaths)
    for (D3DVECTOR& point : path) point = D3DVECTOR{};
}
