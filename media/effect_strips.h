// Effect strips: textured triangle strips that the Retained-Mode scene draws
// as user visuals, additively, through the Immediate-Mode device
// (UserVisualParams is in "shared/effects.h"). Defined in media/effect_strips.cpp.
#pragma once

#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "shared/effects.h"
#include "shared/platform_types.h"

// Fills `params`, makes the strip's own vertex copy and user visual, adds it
// to `partFrame` with a destroy callback that frees the copy; always 1.
int AttachEffectVisual(IDirect3DRMFrame* partFrame, UserVisualParams* params, int effectIndex,
                       int partIndex, const D3DVERTEX* vertices, int vertexCount,
                       int textureIndex, int zEnable);

// Copies the vertices into `params` and creates the user visual that draws
// them; null when the visual cannot be created.
IDirect3DRMUserVisual* CreateEffectVisual(UserVisualParams* params, const D3DVERTEX* vertices,
                                          int vertexCount);

// Allocates the strip's vertex copy in params->vertices with positions and
// texture coordinates of `vertices` and zero normals; always 1.
int CopyEffectVertices(UserVisualParams* params, const D3DVERTEX* vertices, int vertexCount);

// The user-visual callback: always visible; on render draws the strip with
// the game's device (0 when drawn, E_FAIL when not); 0 for other reasons.
int EffectVisualCallback(IDirect3DRMUserVisual* visual, void* params, D3DRMUSERVISUALREASON reason,
                         IDirect3DRMDevice* device, IDirect3DRMViewport* viewport);

// Draws one strip additively with its part's material and effect texture and
// reports the changed area to g_viewport; 1 after drawing, 0 when the clip
// status cannot be read back.
int RenderEffectStrip(UserVisualParams* params, IDirect3DDevice2* device, IDirect3DRMViewport* viewport);

// Destroy callback of a part frame: deletes the strip's vertex copy.
void FreeEffectStripVertices(IDirect3DRMObject* object, void* params);
