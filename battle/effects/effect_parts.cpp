// Recolouring, parking and turning of the effect frames.
#include "battle/effects/effect_parts.h"

#include "battle/effects/effect_table.h"
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "shared/graphics_slots.h"

int EffectReady(int index, int parts) {
  return EffectRecordBuilt(index) && g_effects[index].partCount >= parts ? 1 : 0;
}

void SetPartColour(const EffectPart& part, D3DVALUE r, D3DVALUE g, D3DVALUE b) {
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

void SpinRoot(IDirect3DRMFrame* root, int degrees) {
  root->SetRotation(root, 0.0f, 1.0f, 0.0f, static_cast<D3DVALUE>(degrees * kRadiansPerDegree));
}

void FaceCamera(IDirect3DRMFrame* frame) { frame->LookAt(g_cameraFrame, g_sceneFrame, D3DRMCONSTRAIN_Z); }
