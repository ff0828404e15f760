// The constant vertex tables the effect strips are made from. Each vertex
// table is drawn whole as one triangle strip; vertex k takes position k of
// its position table, the normal g_quadNormal and fixed texture coordinates.
// Defined with the effect system.
#pragma once

#include "shared/platform_types.h"

extern const D3DVECTOR g_quadNormal;  // (0, 0, 1)

// Lying quads: half-size 0.4 at height 0, 0.6 and 2.5 at height 0.01.
extern const D3DVECTOR g_floorQuad04Pos[4];
extern const D3DVECTOR g_floorQuad06Pos[4];
extern const D3DVECTOR g_floorQuad25Pos[4];
extern const D3DVERTEX g_floorQuad04[4];
extern const D3DVERTEX g_floorQuad06[4];
extern const D3DVERTEX g_floorQuad25[4];

// Upright quads in z = 0; the panel is 3.2 x 2.4.
extern const D3DVECTOR g_quad04Pos[4];
extern const D3DVECTOR g_quad06Pos[4];
extern const D3DVECTOR g_quad07Pos[4];
extern const D3DVECTOR g_quad08Pos[4];
extern const D3DVECTOR g_panelPos[4];
extern const D3DVERTEX g_quad04[4];
extern const D3DVERTEX g_quad06[4];
extern const D3DVERTEX g_quad07[4];
extern const D3DVERTEX g_quad08[4];
extern const D3DVERTEX g_panel[4];

// Upright band 1 wide and 3.5 high in five segments.
extern const D3DVECTOR g_ribbonPos[12];
extern const D3DVERTEX g_ribbon[12];

// Open 12-sided tubes: the cylinder radius 0.5, the cone 0.5 at the bottom
// and 1 at the top; the last two vertices close the tube.
extern const D3DVECTOR g_cylinderPos[26];
extern const D3DVECTOR g_conePos[26];
extern const D3DVERTEX g_cylinder[26];
extern const D3DVERTEX g_cone[26];

// Open three-sided tubes 0.5 high; B is A turned half a turn about y.
extern const D3DVECTOR g_prismAPos[8];
extern const D3DVECTOR g_prismBPos[8];
extern const D3DVERTEX g_prismA[8];
extern const D3DVERTEX g_prismB[8];
