// The HUD's textured screen quads: spell icon, spell books, enemy face. They
// are drawn with Immediate Mode after the blits, additively and without the
// depth test, so black texels leave the picture as it is.
#include "battle/hud/screen_quads.h"

#include "platform/d3d.h"
#include "shared/battle_state.h"
#include "shared/enemies.h"
#include "shared/graphics_slots.h"
#include "shared/player.h"
#include "shared/release_slot.h"
#include "shared/textures.h"

ScreenQuad g_screenQuads[7];

namespace {

constexpr int kQuadCount = 7;
constexpr int kSpellIconQuad = 0;
constexpr int kEnemyFaceQuad = 6;
constexpr int kMaxBooks = 5;

struct QuadPlace {
  D3DVALUE left, top, right, bottom;
};
// Quad 0 the spell icon, 1..5 the books in a row below it, 6 the enemy face.
constexpr QuadPlace kQuadPlaces[kQuadCount] = {
    {16, 16, 72, 72},    {80, 88, 120, 128},  {120, 88, 160, 128}, {160, 88, 200, 128},
    {200, 88, 240, 128}, {240, 88, 280, 128}, {568, 16, 624, 72},
};

struct TexturePart {
  D3DVALUE tu[4], tv[4];  // vertices top-left, top-right, bottom-left, bottom-right
};
// Part 0 shows one texel (nothing, the sheets have a black corner), 1..4 the
// quarters of a 2 x 2 sheet, 5 the whole texture.
constexpr TexturePart kTextureParts[6] = {
    {{0, 0, 0, 0}, {0, 0, 0, 0}},
    {{0, 0.5f, 0, 0.5f}, {0, 0, 0.5f, 0.5f}},
    {{0.5f, 1, 0.5f, 1}, {0, 0, 0.5f, 0.5f}},
    {{0, 0.5f, 0, 0.5f}, {0.5f, 0.5f, 1, 1}},
    {{0.5f, 1, 0.5f, 1}, {0.5f, 0.5f, 1, 1}},
    {{0, 1, 0, 1}, {0, 0, 1, 1}},
};

struct RenderState {
  D3DRENDERSTATETYPE state;
  DWORD value;
};
// Additive blending with the depth test off, then the device's usual states.
constexpr RenderState kQuadStates[] = {
    {D3DRENDERSTATE_ZENABLE, 0},
    {D3DRENDERSTATE_ZWRITEENABLE, 0},
    {D3DRENDERSTATE_ALPHABLENDENABLE, 1},
    {D3DRENDERSTATE_SRCBLEND, D3DBLEND_ONE},
    {D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE},
    {D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1},
    {D3DRENDERSTATE_SPECULARENABLE, 0},
    {D3DRENDERSTATE_CULLMODE, D3DCULL_NONE},
};
constexpr RenderState kRestoredStates[] = {
    {D3DRENDERSTATE_ZENABLE, 1},
    {D3DRENDERSTATE_ZWRITEENABLE, 1},
    {D3DRENDERSTATE_ALPHABLENDENABLE, 0},
    {D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRENDERSTATE_TEXTUREPERSPECTIVE, 0},
    {D3DRENDERSTATE_SPECULARENABLE, 1},
    {D3DRENDERSTATE_CULLMODE, D3DCULL_CCW},
};

template <int N>
void SetStates(const RenderState (&states)[N]) {
  for (const RenderState& s : states) g_d3dDevice->SetRenderState(s.state, s.value);
}

void DrawQuad(int quad, int texture) {
  ScreenQuad& q = g_screenQuads[quad];
  if (q.material) {
    D3DMATERIALHANDLE handle = 0;
    q.material->GetHandle(g_d3dDevice, &handle);
    g_d3dDevice->SetLightState(D3DLIGHTSTATE_MATERIAL, handle);
  }
  g_d3dDevice->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, g_effectTextures[texture].handle);
  g_d3dDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_TLVERTEX, q.vertices, 4, D3DDP_WAIT);
  g_d3dDevice->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, 0);
}

}  // namespace

int SetupScreenQuads() {
  for (int k = 0; k < kQuadCount; ++k) {
    ScreenQuad& q = g_screenQuads[k];
    if (q.material) {
      q.material->Release();
      q.material = nullptr;
    }
    if (g_d3d) g_d3d->CreateMaterial(&q.material, nullptr);
    if (q.material) {
      D3DMATERIAL material = {};
      material.dwSize = sizeof(D3DMATERIAL);
      material.emissive.r = 1.0f;
      material.emissive.g = 1.0f;
      material.emissive.b = 1.0f;
      material.hTexture = g_effectTextures[k].handle;
      q.material->SetMaterial(&material);
    }

    const QuadPlace& place = kQuadPlaces[k];
    const D3DVALUE xs[4] = {place.left, place.right, place.left, place.right};
    const D3DVALUE ys[4] = {place.top, place.top, place.bottom, place.bottom};
    for (int v = 0; v < 4; ++v) {
      D3DTLVERTEX& vertex = q.vertices[v];
      vertex.sx = xs[v];
      vertex.sy = ys[v];
      vertex.sz = 0.9f;
      vertex.rhw = 1.0f;
      vertex.color = 0xFFFFFFFFu;
      vertex.specular = 0;
    }
    SetQuadTexturePart(k, 5);
  }
  return 1;
}

void SetQuadTexturePart(int quad, int part) {
  if (quad < 0 || quad >= kQuadCount || part < 0 || part > 5) return;
  for (int v = 0; v < 4; ++v) {
    g_screenQuads[quad].vertices[v].tu = kTextureParts[part].tu[v];
    g_screenQuads[quad].vertices[v].tv = kTextureParts[part].tv[v];
  }
}

void DrawScreenQuads() {
  if (!g_d3dDevice) return;
  SetQuadTexturePart(kSpellIconQuad, g_spellKind);
  g_d3dDevice->BeginScene();
  SetStates(kQuadStates);

  // The icon, then one book per spell in stock; there are only five books.
  int books = g_spellStock;
  if (books < 0) books = 0;
  if (books > kMaxBooks) books = kMaxBooks;
  for (int i = 0; i <= books; ++i) DrawQuad(i, i == kSpellIconQuad ? TEX_MAGIC : TEX_BOOK);

  const int hudEnemy = g_hudEnemy >= 0 && g_hudEnemy < 3 ? g_hudEnemy : 0;
  const bool boss = g_enemySlots[hudEnemy].kind == ENEMY_KIND_SATAN;
  DrawQuad(kEnemyFaceQuad, boss ? TEX_SATAN : TEX_ENEMY_FACE);

  SetStates(kRestoredStates);
  g_d3dDevice->EndScene();
}

void ResetScreenQuads() {
  for (ScreenQuad& quad : g_screenQuads) quad.material = nullptr;
}

void ReleaseScreenQuads() {
  for (ScreenQuad& quad : g_screenQuads) ReleaseSlot(quad.material);
}
