// Effect strips: each effect part's textured triangle strip, drawn by the
// Retained-Mode render through a user visual with the Immediate-Mode device,
// additively and without depth writes, in its part material's emissive colour.
#include "media/effect_strips.h"

#include <cstring>

#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "shared/graphics_slots.h"
#include "shared/textures.h"

namespace {

// The material of the part a strip belongs to, or null when the record or the
// part was never built (a strip then draws nothing).
IDirect3DMaterial2* PartMaterial(const UserVisualParams& params) {
  const int records = static_cast<int>(sizeof(g_effects) / sizeof(g_effects[0]));
  if (params.effectIndex < 0 || params.effectIndex >= records) return nullptr;
  const EffectRecord& record = g_effects[params.effectIndex];
  if (!record.parts || params.partIndex < 0 || params.partIndex >= record.partCount) return nullptr;
  return record.parts[params.partIndex].material;
}

D3DTEXTUREHANDLE TextureHandle(int textureIndex) {
  const int slots = static_cast<int>(sizeof(g_effectTextures) / sizeof(g_effectTextures[0]));
  if (textureIndex < 0 || textureIndex >= slots) return 0;
  return g_effectTextures[textureIndex].handle;
}

}  // namespace

int AttachEffectVisual(IDirect3DRMFrame* partFrame, UserVisualParams* params, int effectIndex, int partIndex,
                       const D3DVERTEX* vertices, int vertexCount, int textureIndex, int zEnable) {
  params->vertexCount = vertexCount;
  params->effectIndex = effectIndex;
  params->partIndex = partIndex;
  params->textureIndex = textureIndex;
  params->zEnable = zEnable;
  IDirect3DRMUserVisual* visual = CreateEffectVisual(params, vertices, vertexCount);
  // Without a frame (its creation failed) the strip draws nowhere, but the
  // copy stays for the updaters that write into it; the owner frees it with
  // FreeEffectStripVertices.
  if (partFrame) {
    if (visual) partFrame->AddVisual(visual);
    partFrame->AddDestroyCallback(FreeEffectStripVertices, params);
  }
  if (visual) visual->Release();  // the frame keeps its own reference
  return 1;
}

IDirect3DRMUserVisual* CreateEffectVisual(UserVisualParams* params, const D3DVERTEX* vertices, int vertexCount) {
  CopyEffectVertices(params, vertices, vertexCount);
  if (!g_d3drm) return nullptr;
  IDirect3DRMUserVisual* visual = nullptr;
  if (g_d3drm->CreateUserVisual(EffectVisualCallback, params, &visual) != 0) return nullptr;
  return visual;
}

int CopyEffectVertices(UserVisualParams* params, const D3DVERTEX* vertices, int vertexCount) {
  const int count = vertexCount > 0 ? vertexCount : 0;
  params->vertices = new D3DVERTEX[count > 0 ? count : 1];
  for (int i = 0; i < count; ++i) {
    D3DVERTEX& copy = params->vertices[i];
    copy.x = vertices[i].x;
    copy.y = vertices[i].y;
    copy.z = vertices[i].z;
    copy.nx = 0.0f;  // lit by the material's emissive colour alone
    copy.ny = 0.0f;
    copy.nz = 0.0f;
    copy.tu = vertices[i].tu;
    copy.tv = vertices[i].tv;
  }
  return 1;
}

int EffectVisualCallback(IDirect3DRMUserVisual* visual, void* params, D3DRMUSERVISUALREASON reason,
                         IDirect3DRMDevice* device, IDirect3DRMViewport* viewport) {
  switch (reason) {
    case D3DRMUSERVISUAL_CANSEE:
      return 1;
    case D3DRMUSERVISUAL_RENDER:
      // The strip always draws with the game's own Immediate-Mode device.
      return RenderEffectStrip(static_cast<UserVisualParams*>(params), g_d3dDevice, viewport) != 0 ? 0 : E_FAIL;
    default:
      return 0;
  }
}

int RenderEffectStrip(UserVisualParams* params, IDirect3DDevice2* device, IDirect3DRMViewport* viewport) {
  if (!params || !device || !viewport || !params->vertices) return 0;
  IDirect3DMaterial2* material = PartMaterial(*params);
  if (!material) return 1;  // an unbuilt part has nothing to draw

  D3DCLIPSTATUS clip;
  std::memset(&clip, 0, sizeof(clip));
  clip.dwFlags = D3DCLIPSTATUS_EXTENTS2;
  clip.dwStatus = 0;
  clip.minx = 2048.0f;
  clip.maxx = 0.0f;
  clip.miny = 2048.0f;
  clip.maxy = 0.0f;
  clip.minz = 0.0f;
  clip.maxz = 0.0f;

  IDirect3DViewport* d3dViewport = nullptr;
  if (viewport->GetDirect3DViewport(&d3dViewport) != 0 || !d3dViewport) return 0;
  IDirect3DViewport2* d3dViewport2 = nullptr;
  d3dViewport->QueryInterface(IID_IDirect3DViewport2, reinterpret_cast<void**>(&d3dViewport2));
  d3dViewport->Release();
  if (!d3dViewport2) return 0;

  device->SetCurrentViewport(d3dViewport2);
  device->SetClipStatus(&clip);

  device->SetRenderState(D3DRENDERSTATE_ZENABLE, params->zEnable ? 1 : 0);
  device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE);
  device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
  device->SetRenderState(D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1);
  device->SetRenderState(D3DRENDERSTATE_SPECULARENABLE, 0);
  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, TextureHandle(params->textureIndex));

  D3DMATERIALHANDLE materialHandle = 0;
  material->GetHandle(device, &materialHandle);
  device->SetLightState(D3DLIGHTSTATE_MATERIAL, materialHandle);

  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_VERTEX, params->vertices,
                        static_cast<DWORD>(params->vertexCount > 0 ? params->vertexCount : 0), D3DDP_WAIT);

  if (device->GetClipStatus(&clip) != 0) {
    d3dViewport2->Release();
    return 0;
  }
  if (g_viewport) {
    g_viewport->ForceUpdate(static_cast<DWORD>(static_cast<LONG>(clip.minx)), static_cast<DWORD>(static_cast<LONG>(clip.miny)),
                            static_cast<DWORD>(static_cast<LONG>(clip.maxx)), static_cast<DWORD>(static_cast<LONG>(clip.maxy)));
  }
  device->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
  d3dViewport2->Release();
  return 1;
}

void FreeEffectStripVertices(IDirect3DRMObject* object, void* params) {
  UserVisualParams* strip = static_cast<UserVisualParams*>(params);
  if (strip && strip->vertices) {
    delete[] strip->vertices;
    strip->vertices = nullptr;  // a second destroy call finds nothing to free
  }
}
