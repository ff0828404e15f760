// What the Retained-Mode render draws with: lit mesh batches on a device,
// with states of their own so that whatever a user visual left set on the
// device does not leak into the meshes.
#include <cmath>

#include "d3d_objects.h"

namespace platform {
namespace d3d {
namespace {

// The negated test also sends NaN to 0, which a plain v <= 0 check would let through to the
// colours.
float Clamp01(float v) {
  if (!(v > 0.0f)) return 0.0f;
  return v < 1.0f ? v : 1.0f;
}

// A zero, NaN or overflowing vector becomes the zero vector. Its dot products are then 0, so such
// a normal gets ambient light only and such a light adds nothing.
D3DVECTOR Normalized(D3DVECTOR v) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (!(len > 1e-20f) || !std::isfinite(len)) return D3DVECTOR{0, 0, 0};
  return D3DVECTOR{v.x / len, v.y / len, v.z / len};
}

}  // namespace

HRESULT DrawMesh(IDirect3DDevice2* device, const D3DMATRIX& world, const SceneLights& lights, const MeshDraw& mesh) {
  DeviceImpl* d = AsDevice(device);
  if (!d) return E_INVALIDARG;
  // Tested before the pointers, so an empty mesh with null arrays succeeds.
  if (mesh.vertexCount == 0 || mesh.indexCount < 3) return D3D_OK;
  if (!mesh.vertices || !mesh.indices) return E_INVALIDARG;

  const bool transparent = mesh.color.a < 1.0f;
  raster::States st;
  st.depthTest = true;
  // Transparent triangles are still hidden by nearer depths but leave none behind, so whatever is
  // drawn after them can show through.
  st.depthWrite = !transparent;
  st.blendEnable = transparent;
  st.srcBlend = raster::BlendFactor::SrcAlpha;
  st.destBlend = raster::BlendFactor::InvSrcAlpha;
  st.cull = mesh.cullBackFaces ? raster::Cull::CounterClockwise : raster::Cull::None;
  st.perspective = true;
  st.filter = mesh.bilinear ? raster::Filter::Bilinear : raster::Filter::Nearest;
  st.texture = mesh.texture.get();
  raster::Rasterizer& r = d->Rasterizer();
  r.SetStates(st);
  d->PrepareViewport();

  // Lights reach the model through the world transform's turn; the light
  // directions are normalised once here.
  struct Light {
    D3DVECTOR toLight;
    D3DCOLORVALUE color;
  };
  Light dirs[8];
  int dirCount = 0;
  for (const DirectionalLight& l : lights.directional) {
    if (dirCount == 8) break;
    const D3DVECTOR n = Normalized(l.direction);
    // Negated to point back at the light: direction (0, 0, 1) is stored as (0, 0, -1), and a
    // normal of (0, 0, -1) then gives a dot of 1.
    dirs[dirCount++] = Light{D3DVECTOR{-n.x, -n.y, -n.z}, l.color};
  }

  const D3DMATRIX m = d->Combined(world);
  std::vector<raster::Vertex>& out = d->Scratch();
  // The device's buffer is reused between calls; the loop overwrites each element, so old contents
  // don't matter.
  out.resize(mesh.vertexCount);
  const float alpha = Clamp01(mesh.color.a);
  for (size_t i = 0; i < mesh.vertexCount; ++i) {
    const MeshVertex& v = mesh.vertices[i];
    const D3DVECTOR p = v.position;
    // The translation row is left out because a normal is a direction, and normalising again
    // removes uniform scale.
    const D3DVECTOR n = Normalized(D3DVECTOR{v.normal.x * world._11 + v.normal.y * world._21 + v.normal.z * world._31,
                                             v.normal.x * world._12 + v.normal.y * world._22 + v.normal.z * world._32,
                                             v.normal.x * world._13 + v.normal.y * world._23 + v.normal.z * world._33});
    float lr = lights.ambient.r, lg = lights.ambient.g, lb = lights.ambient.b;
    for (int k = 0; k < dirCount; ++k) {
      const float dot = n.x * dirs[k].toLight.x + n.y * dirs[k].toLight.y + n.z * dirs[k].toLight.z;
      if (dot > 0.0f) {
        lr += dirs[k].color.r * dot;
        lg += dirs[k].color.g * dot;
        lb += dirs[k].color.b * dot;
      }
    }
    out[i] = raster::Vertex{p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41,
                            p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
                            p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43,
                            p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44,
                            Clamp01(mesh.color.r * lr + mesh.emissive.r),
                            Clamp01(mesh.color.g * lg + mesh.emissive.g),
                            Clamp01(mesh.color.b * lb + mesh.emissive.b),
                            alpha,
                            v.tu,
                            v.tv};
  }
  // Leftover indices are ignored: 7 indices draw two triangles.
  for (size_t i = 0; i + 2 < mesh.indexCount; i += 3) {
    const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    // An index outside the vertices drops just its triangle, since out holds only vertexCount
    // entries.
    if (a >= mesh.vertexCount || b >= mesh.vertexCount || c >= mesh.vertexCount) continue;
    r.DrawClipTriangle(out[a], out[b], out[c]);
  }
  return D3D_OK;
}

}  // namespace d3d
}  // namespace platform
