// What the effect updaters do to a record's frames and materials: find its
// parts, recolour a part, park a part or a root, spin a root, turn a part to
// the camera, swing a glow. Defined in battle/effects/effect_parts.cpp.
#pragma once

#include "shared/effects.h"

// The parts of record `index` when the record is completely built and has at
// least `count` parts; null otherwise, and the updater then does nothing.
EffectPart* BuiltParts(int index, int count);
// 1 when record `index` is completely built and has at least `parts` parts.
int EffectReady(int index, int parts);

// A fresh material on the part with only the emissive colour set; values
// outside 0..1 are kept as they are.
void SetPartColour(const EffectPart& part, D3DVALUE r, D3DVALUE g, D3DVALUE b);

// Root 100 units above `reference`, out of view, and the record idle.
void ParkEffect(int index, IDirect3DRMFrame* reference);
// Part k 100 above the record's root, out of view.
void ParkPart(const EffectRecord& record, int k);
// The root 100 above the reference, out of view; the state is left alone.
void ParkEffectRoot(const EffectRecord& record, IDirect3DRMFrame* reference);

// The root turns about its own y axis by `degrees` at every scene Move.
void SpinRoot(IDirect3DRMFrame* root, int degrees);

// Turns the frame to face the camera, without roll.
void FaceCamera(IDirect3DRMFrame* frame);

// One step of a glow that swings between bottom and top: up by the step while
// rising, turning down once above the top; down while falling, turning up once
// below the bottom.
void StepPulse(float& value, int& falling, float step, float top, float bottom);
