// The HUD's textured screen quads: spell icon, spell books, enemy face. Defined in battle/hud/screen_quads.cpp.
#pragma once

#include "shared/platform_types.h"

struct ScreenQuad {
  D3DTLVERTEX vertices[4];        // strip order: top-left, top-right, bottom-left, bottom-right
  IDirect3DMaterial2* material;   // emissive white, set on the device before the quad is drawn
};

// 0 the spell icon, 1..5 the spell books, 6 the face of the enemy the HUD
// shows. Zero until SetupScreenQuads fills them at game start.
extern ScreenQuad g_screenQuads[7];

int SetupScreenQuads();
void SetQuadTexturePart(int quad, int part);
void DrawScreenQuads();

// The quads' start value: no material.
void ResetScreenQuads();
// Releases the quads' materials.
void ReleaseScreenQuads();
