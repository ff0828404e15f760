// Recolouring, parking and turning of the effect frames.
#include "battle/effects/effect_parts.h"

#include "battle/effects/effect_table.h"
#include "battle/world/angles.h"
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "shared/graphics_slots.h"

// Gives the effect updaters their shared steps on a record's frames and materials. BuiltParts and
// EffectReady are the checks; the colouring and parking functions follow the record's pointers
// without testing them, so one of the two has to succeed first.
EffectPart* BuiltParts(int index, int count) {
  if (!EffectRecordBuilt(index) || g_effects[index].partCount < count) return nullptr;
  return g_effects[index].parts;
}

int EffectReady(int index, int parts) { return BuiltParts(index, parts) ? 1 : 0; }

void SetPartColour(const EffectPart& part, D3DVALUE r, D3DVALUE g, D3DVALUE b) {
  // Zeroed first, so nothing of the part's earlier material carries over and the colours not set
  // here are black.
  D3DMATERIAL material = {};
  material.dwSize = sizeof(D3DMATERIAL);
  material.emissive.r = r;
  material.emissive.g = g;
  material.emissive.b = b;
  part.material->SetMaterial(&material);
}

void ParkEffect(int index, IDirect3DRMFrame* reference) {
  g_effects[index].frame->SetPosition(reference, 0.0f, 100.0f, 0.0f);
  g_effects[index].state = FX_STATE_IDLE;
}

void ParkPart(const EffectRecord& record, int k) {
  record.parts[k].frame->SetPosition(record.frame, 0.0f, 100.0f, 0.0f);
}

void ParkEffectRoot(const EffectRecord& record, IDirect3DRMFrame* reference) {
  record.frame->SetPosition(reference, 0.0f, 100.0f, 0.0f);
}

void SpinRoot(IDirect3DRMFrame* root, int degrees) {
  root->SetRotation(root, 0.0f, 1.0f, 0.0f, static_cast<D3DVALUE>(degrees * kRadiansPerDegree));
}

void FaceCamera(IDirect3DRMFrame* frame) { frame->LookAt(g_cameraFrame, g_sceneFrame, D3DRMCONSTRAIN_Z); }

void StepPulse(float& value, int& falling, float step, float top, float bottom) {
  if (!falling) {
    value = value + step;
    // The test is strict, so the value can pass the top by a step: with step 0.25 and top 1.0 it
    // goes 1.0, 1.25, then back to 1.0.
    if (value > top) falling = 1;
  } else {
    value = value - step;
    if (value < bottom) falling = 0;
  }
}
