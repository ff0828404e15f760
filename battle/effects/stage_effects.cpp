// Stage effects: the magic circle over a hidden treasure, the water of the
// stages that have some, and the fog veil before the camera.
#include "battle/effects/stage_effects.h"

#include "battle/effects/effect_parts.h"
#include "battle/stages/items.h"
#include "platform/d3drm.h"
#include "shared/effects.h"
#include "shared/graphics_slots.h"
#include "shared/stages.h"

// Drives three stage effects, one updater call per tick, each acting on the state of its own
// record. While shown, each effect swings a brightness or size value through StepPulse and writes
// the result into its parts as colours, scales or texture coordinates. The circle also has a fade
// that borrows the pulse variable as its progress. The pulse values and their direction flags are
// globals that outlive a stop, so a restarted effect goes on from where they stand until
// ResetStageEffects sets them back.
float g_magicCirclePulse = 1.0f;
int g_magicCircleFalling = 0;
float g_waterZoneGlow = 0.3f;
int g_waterZoneFalling = 0;
float g_waterZoneScroll = 0.0f;
// Starts below the swing's bottom of 0.8. While rising only the top is checked, so the veil first
// brightens for about 600 ticks and from then on swings between 0.8 and 0.9.
float g_fogGlow = 0.3f;
int g_fogFalling = 0;

namespace {

constexpr int kRunning = 2;
constexpr int kQuadVertices = 4;

// ---------------------------------------------------------------------------
// Magic circle.

constexpr int kCircleParts = 4;
constexpr int kPrisms = 2;   // parts 0 and 1
constexpr int kZone = 2;     // the glowing ground
constexpr int kPicture = 3;  // the spell's picture, one cell of four
constexpr float kPulseStep = 0.05f;
constexpr float kPulseTop = 1.4f;
constexpr float kPulseBottom = 1.0f;
constexpr float kFadeStep = 0.02f;

struct TexCoord {
  float tu, tv;
};

// Corner order is right top, right bottom, left top, left bottom. Missing vertices are tolerated,
// and a shorter list is filled as far as it goes.
void SetTexCoords(EffectPart& part, const TexCoord (&coords)[kQuadVertices]) {
  if (!part.visual.vertices) return;
  for (int i = 0; i < kQuadVertices && i < part.visual.vertexCount; ++i) {
    part.visual.vertices[i].tu = coords[i].tu;
    part.visual.vertices[i].tv = coords[i].tv;
  }
}

// The cell of the picture for the spell kind of treasure slot 0: two by two,
// row by row from the top left.
void PickSpellCell(EffectPart& picture) {
  // Expects 1 to 4. For 3, the column is 2 % 2 = 0 and the row 2 / 2 = 1, which gives the bottom
  // left cell at (0, 0.5).
  const int s = g_treasureSlots[0].special;
  const float cu = 0.5f * static_cast<float>((s - 1) % 2);
  const float cv = 0.5f * static_cast<float>((s - 1) / 2);
  const TexCoord coords[kQuadVertices] = {{cu + 0.5f, cv}, {cu + 0.5f, cv + 0.5f}, {cu, cv}, {cu, cv + 0.5f}};
  SetTexCoords(picture, coords);
}

void ColourAll(const EffectRecord& fx, float r, float g, float b) {
  for (int k = 0; k < kCircleParts; ++k) SetPartColour(fx.parts[k], r, g, b);
}

void ScaleCircle(const EffectRecord& fx, float prismHeight, float zoneWidth) {
  // REPLACE swaps out the frame's whole transform, so the scales do not multiply from tick to
  // tick. It would also drop a position set earlier on that frame.
  for (int k = 0; k < kPrisms; ++k) fx.parts[k].frame->AddScale(D3DRMCOMBINE_REPLACE, 1.5f, prismHeight, 1.5f);
  fx.parts[kZone].frame->AddScale(D3DRMCOMBINE_REPLACE, zoneWidth, 1.0f, zoneWidth);
}

// The circle stands on the treasure's spot; a hidden treasure lies 100 below.
void PlaceCircle(const EffectRecord& fx, float pictureHeight) {
  IDirect3DRMFrame* picture = fx.parts[kPicture].frame;
  picture->SetPosition(fx.frame, 0.0f, pictureHeight, 0.0f);
  fx.frame->SetPosition(g_treasureSlots[0].frame, 0.0f, 100.0f, 0.0f);
  // Turned last, after both moves, so that the turn starts from this tick's place.
  FaceCamera(picture);
}

// ---------------------------------------------------------------------------
// Water zone.

struct WaterRect {
  // A corner (x0, z0), the width along x, the depth along z and the height, in scene coordinates.
  // Stage 6 has water from x 3 to 13 and z 5 to 11, at height -1.5.
  int stage;
  float x0, w, z0, d, y;
};
constexpr WaterRect kWaterRects[] = {
    {5, 2.5f, 3.0f, 9.5f, 3.0f, 0.0f},
    {6, 3.0f, 10.0f, 5.0f, 6.0f, -1.5f},
    {8, 5.5f, 5.0f, 4.5f, 5.0f, 0.0f},
};
constexpr float kWaterGlowStep = 0.005f;
constexpr float kWaterGlowTop = 0.5f;
constexpr float kWaterGlowBottom = 0.3f;
constexpr float kWaterDrift = 0.002f;
constexpr float kWaterRepeats = 2.5f;

const WaterRect* WaterOfStage(int stage) {
  for (const WaterRect& rect : kWaterRects) {
    if (rect.stage == stage) return &rect;
  }
  return nullptr;
}

void LayWater(EffectPart& part, const WaterRect& r) {
  if (!part.visual.vertices) return;
  // Same corner order as the texture coordinates, with larger z as the top; the two lists must
  // change together.
  const D3DVECTOR corners[kQuadVertices] = {
      {r.x0 + r.w, r.y, r.z0 + r.d}, {r.x0 + r.w, r.y, r.z0}, {r.x0, r.y, r.z0 + r.d}, {r.x0, r.y, r.z0}};
  for (int i = 0; i < kQuadVertices && i < part.visual.vertexCount; ++i) {
    part.visual.vertices[i].x = corners[i].x;
    part.visual.vertices[i].y = corners[i].y;
    part.visual.vertices[i].z = corners[i].z;
  }
}

// ---------------------------------------------------------------------------
// Fog.

constexpr float kFogGlowStep = 0.001f;
constexpr float kFogGlowTop = 0.9f;
constexpr float kFogGlowBottom = 0.8f;
constexpr float kFogDistance = 1.2f;

}  // namespace

void UpdateMagicCircleEffect() {
  if (!BuiltParts(FX_MAGIC_CIRCLE, kCircleParts)) return;
  EffectRecord& fx = g_effects[FX_MAGIC_CIRCLE];
  // One call may pass through several states.
  if (fx.state == FX_STATE_START) {
    // The cell is chosen only at the start, so a later change of the slot's spell kind does not
    // alter a circle already shown.
    PickSpellCell(fx.parts[kPicture]);
    fx.state = MAGIC_CIRCLE_SHOWN;
  }
  if (fx.state == MAGIC_CIRCLE_SHOWN) {
    // The picture dips slightly as the prisms grow: at a pulse of 1.4 they are scaled to 2.1 in
    // height and it hangs at 1.13.
    StepPulse(g_magicCirclePulse, g_magicCircleFalling, kPulseStep, kPulseTop, kPulseBottom);
    const float p = g_magicCirclePulse;
    ColourAll(fx, 1.0f, 1.0f, 1.0f);
    ScaleCircle(fx, 1.5f * p, 1.4f);
    PlaceCircle(fx, 1.2f - 0.05f * p);
  }
  if (fx.state == MAGIC_CIRCLE_FADE) {
    // From here the pulse variable counts the fade from 0 to 1, and the first fade step follows in
    // this same call.
    g_magicCirclePulse = 0.0f;
    fx.state = MAGIC_CIRCLE_FADING;
  }
  if (fx.state == MAGIC_CIRCLE_FADING) {
    g_magicCirclePulse = g_magicCirclePulse + kFadeStep;
    const float f = g_magicCirclePulse;
    // This last step is still drawn, then the stop block parks the circle in the same call. The
    // pulse is left just above 1.0, the low end of the swing for the next showing.
    if (f > 1.0f) fx.state = FX_STATE_STOP;
    // The prisms shoot up, the zone widens and the picture rises as they fade.
    ColourAll(fx, 0.8f - 0.9f * f, 0.8f - 0.9f * f, 1.0f - 0.9f * f);
    ScaleCircle(fx, 1.0f + 9.0f * f, 1.4f + 2.0f * f);
    PlaceCircle(fx, 1.2f + f);
  }
  if (fx.state == FX_STATE_STOP) {
    fx.state = FX_STATE_IDLE;
    ParkEffectRoot(fx, g_playerFrame);
  }
}

void UpdateWaterZoneEffect() {
  if (!BuiltParts(FX_WATER_ZONE, 1)) return;
  EffectRecord& fx = g_effects[FX_WATER_ZONE];
  EffectPart& water = fx.parts[0];
  if (fx.state == FX_STATE_START) {
    // Only the stages that have water have a rectangle; elsewhere the start
    // lays nothing and shows nothing.
    const WaterRect* rect = WaterOfStage(g_stageIndex);
    // The state stays at start, so the stage is looked up again on every tick until it has a
    // rectangle.
    if (!rect) return;
    LayWater(water, *rect);
    fx.state = kRunning;
  }
  if (fx.state == kRunning) {
    StepPulse(g_waterZoneGlow, g_waterZoneFalling, kWaterGlowStep, kWaterGlowTop, kWaterGlowBottom);
    const float g = g_waterZoneGlow;
    g_waterZoneScroll = g_waterZoneScroll + kWaterDrift;
    // Falling back by about one whole texture width keeps the jump hard to see on a repeating
    // texture.
    if (g_waterZoneScroll > 1.0f) g_waterZoneScroll = 0.0f;
    const float s = g_waterZoneScroll;
    // 2.5 repeats on both axes whatever the rectangle's size, so larger water shows a more
    // stretched texture. Both axes share the scroll, which makes the drift diagonal.
    const float e = s + kWaterRepeats;
    const TexCoord coords[kQuadVertices] = {{e, s}, {e, e}, {s, s}, {s, e}};
    SetTexCoords(water, coords);
    SetPartColour(water, g, g, g);
    // The vertices already hold scene coordinates, so the root belongs at the scene origin; this
    // also brings it back after parking.
    fx.frame->SetPosition(g_sceneFrame, 0.0f, 0.0f, 0.0f);
  } else if (fx.state == FX_STATE_STOP) {
    fx.state = FX_STATE_IDLE;
    ParkEffectRoot(fx, g_playerFrame);
  }
}

void UpdateFogEffect() {
  if (!BuiltParts(FX_FOG, 1)) return;
  EffectRecord& fx = g_effects[FX_FOG];
  EffectPart& veil = fx.parts[0];
  // There is no separate running state: the record stays at start for as long as the fog shows.
  if (fx.state == FX_STATE_START) {
    StepPulse(g_fogGlow, g_fogFalling, kFogGlowStep, kFogGlowTop, kFogGlowBottom);
    const float g = g_fogGlow;
    // The texture slides with the glow, from 0.4 to 0.45 as it swings from 0.8 to 0.9, always
    // showing one full width.
    const float left = 0.5f * g;
    const TexCoord coords[kQuadVertices] = {{1.0f + left, 0.0f}, {1.0f + left, 1.0f}, {left, 0.0f}, {left, 1.0f}};
    SetTexCoords(veil, coords);
    SetPartColour(veil, g, g, g);
    fx.frame->SetPosition(g_cameraFrame, 0.0f, 0.0f, kFogDistance);
    FaceCamera(fx.frame);
  } else if (fx.state == FX_STATE_STOP) {
    fx.state = FX_STATE_IDLE;
    ParkEffectRoot(fx, g_playerFrame);
  }
}

// Sets the pulses, flags and scroll to the same values as their definitions above; record states
// are not touched.
void ResetStageEffects() {
  g_magicCirclePulse = 1.0f;
  g_magicCircleFalling = 0;
  g_waterZoneGlow = 0.3f;
  g_waterZoneFalling = 0;
  g_waterZoneScroll = 0.0f;
  g_fogGlow = 0.3f;
  g_fogFalling = 0;
}
