// Small moves shared by the spell, enemy-attack and stage effects: colouring,
// parking and turning their parts, the pulse of a glowing part and the curve
// a particle flies along. Defined in battle/effects/part_moves.cpp.
#pragma once

#include "shared/effects.h"
#include "shared/platform_types.h"

// The parts of record `index` when the record is completely built and has at
// least `count` parts; null otherwise, and the updater then does nothing.
EffectPart* BuiltParts(int index, int count);

// A fresh material with only the emissive colour; values outside 0..1 are
// passed as they are.
void SetPartColour(EffectPart& part, D3DVALUE r, D3DVALUE g, D3DVALUE b);

// 100 above the record's root, out of view.
void ParkPart(const EffectRecord& record, int k);
// 100 above the reference, out of view.
void ParkEffectRoot(const EffectRecord& record, IDirect3DRMFrame* reference);

// Turns the frame's +z toward the camera, without roll.
void TurnToCamera(IDirect3DRMFrame* frame);

// One step of a glow that swings between bottom and top: up by the step while
// rising, turning down once above the top; down while falling, turning up once
// below the bottom.
void StepPulse(float& value, int& falling, float step, float top, float bottom);

// The point at t (0..1) of the cubic Bezier curve with control points p[0..3].
D3DVECTOR ParticlePathPoint(const D3DVECTOR p[4], float t);
