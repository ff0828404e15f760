// What the effect updaters do to a record's frames and materials: recolour a
// part, park a root, spin a root, turn a part to the camera. Defined in
// battle/effects/effect_parts.cpp.
#pragma once

#include "shared/effects.h"

// Degrees to the radians a spin is set with.
constexpr double kRadiansPerDegree = 0.017453292519944444;

// 1 when record `index` is completely built and has at least `parts` parts.
int EffectReady(int index, int parts);

// A fresh material on the part with only the emissive colour set; values
// outside 0..1 are kept as they are.
void SetPartColour(const EffectPart& part, D3DVALUE r, D3DVALUE g, D3DVALUE b);

// Root 100 units above `reference`, out of view, and the record idle.
void ParkEffect(int index, IDirect3DRMFrame* reference);

// The root turns about its own y axis by `degrees` at every scene Move.
void SpinRoot(IDirect3DRMFrame* root, int degrees);

// Turns the frame to face the camera, without roll.
void FaceCamera(IDirect3DRMFrame* frame);
