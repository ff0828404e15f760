// Small moves shared by the spell, enemy-attack and stage effects.
#include "battle/effects/part_moves.h"

#include "battle/effects/effect_table.h"
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "shared/graphics_slots.h"

// Gives the effect updaters their shared steps: checking a record, colouring, parking and turning
// parts, and pulsing a glow. Whether the record is built is tested before its part count is read,
// so callers must check for null before they touch a part.
EffectPart* BuiltParts(int index, int count) {
  if (!EffectRecordBuilt(index) || g_effects[index].partCount < count) return nullptr;
  return g_effects[index].parts;
}

void SetPartColour(EffectPart& part, D3DVALUE r, D3DVALUE g, D3DVALUE b) {
  D3DMATERIAL material = {};
  // Everything but the size and the emissive colour stays zero, so each call also clears the
  // part's other material colours.
  material.dwSize = sizeof(D3DMATERIAL);
  material.emissive.r = r;
  material.emissive.g = g;
  material.emissive.b = b;
  part.material->SetMaterial(&material);
}

void ParkPart(const EffectRecord& record, int k) {
  record.parts[k].frame->SetPosition(record.frame, 0.0f, 100.0f, 0.0f);
}

void ParkEffectRoot(const EffectRecord& record, IDirect3DRMFrame* reference) {
  record.frame->SetPosition(reference, 0.0f, 100.0f, 0.0f);
}

void TurnToCamera(IDirect3DRMFrame* frame) {
  frame->LookAt(g_cameraFrame, g_sceneFrame, D3DRMCONSTRAIN_Z);
}

void StepPulse(float& value, int& falling, float step, float top, float bottom) {
  if (!falling) {
    // The value is not clamped: it may pass either limit by up to one step before it turns, so
    // colours and sizes made from it must allow for that.
    value = value + step;
    if (value > top) falling = 1;
  } else {
    value = value - step;
    if (value < bottom) falling = 0;
  }
}

D3DVECTOR ParticlePathPoint(const D3DVECTOR p[4], float t) {
  const float u = 1.0f - t;
  const float b0 = u * u * u;
  const float b1 = 3.0f * t * u * u;
  const float b2 = 3.0f * t * t * u;
  const float b3 = t * t * t;
  D3DVECTOR point;
  point.x = b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x;
  point.y = b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y;
  point.z = b0 * p[0].z + b1 * p[1].z + b2 * p[2].z + b3 * p[3].z;
  return point;
}
