// The builders of the effect records: everything the battle's effects draw is
// made here once, at start-up, and only moved and recoloured afterwards.
//
// A builder that fails keeps what it made (part array, count, the objects it
// got to), so the release finds exactly those objects. A part whose material
// could not be made gets no frame and no strip either: every strip in the
// scene has a material to draw with, and a record missing any of its objects
// is never handed to an updater (EffectRecordBuilt).
#include "battle/effects/effect_builders.h"
#include "battle/effects/effect_build_steps.h"

#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "media/effect_strips.h"
#include "shared/graphics_slots.h"
#include "shared/textures.h"

namespace effect_build {

// The empty part array and its count come first, so that a release after a
// failed root finds the count it needs; then the root.
bool StartRecord(int index, int partCount, IDirect3DRMFrame* parent) {
  EffectRecord& record = g_effects[index];
  record.parts = new EffectPart[partCount]();
  record.partCount = partCount;
  if (!g_d3drm || !parent) return false;
  return g_d3drm->CreateFrame(parent, &record.frame) == 0 && record.frame;
}

// The part's material with only its emissive colour, then its frame under the
// root. No frame is made for a part without a material.
bool MakePartFrame(int index, int k, Colour colour) {
  EffectRecord& record = g_effects[index];
  EffectPart& part = record.parts[k];
  if (!g_d3d || g_d3d->CreateMaterial(&part.material, nullptr) != 0 || !part.material) {
    part.material = nullptr;
    return false;
  }
  D3DMATERIAL material = {};
  material.dwSize = sizeof(D3DMATERIAL);
  material.emissive.r = colour.r;
  material.emissive.g = colour.g;
  material.emissive.b = colour.b;
  part.material->SetMaterial(&material);
  if (g_d3drm->CreateFrame(record.frame, &part.frame) != 0 || !part.frame) {
    part.frame = nullptr;
    return false;
  }
  return true;
}

void AttachStrip(int index, int k, Strip strip, int zEnable) {
  EffectPart& part = g_effects[index].parts[k];
  AttachEffectVisual(part.frame, &part.visual, index, k, strip.vertices, strip.vertexCount, strip.texture, zEnable);
}

bool MakePart(int index, int k, Strip strip, int zEnable, Colour colour) {
  if (!MakePartFrame(index, k, colour)) return false;
  AttachStrip(index, k, strip, zEnable);
  return true;
}

IDirect3DRMFrame* PartFrame(int index, int k) { return g_effects[index].parts[k].frame; }

// Parks the root 100 units above the reference, with the reference's axes.
bool ParkRoot(int index, IDirect3DRMFrame* reference) {
  IDirect3DRMFrame* root = g_effects[index].frame;
  if (root->SetPosition(reference, 0.0f, 100.0f, 0.0f) != 0) return false;
  return root->SetOrientation(reference, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f) == 0;
}

// A builder that stopped still parks whatever root it made, so the strips it
// got to stay out of view instead of showing at the scene's origin.
int Finish(int built, int index, IDirect3DRMFrame* reference) {
  if (built) return 1;
  if (IDirect3DRMFrame* root = g_effects[index].frame) {
    root->SetPosition(reference, 0.0f, 100.0f, 0.0f);
    root->SetOrientation(reference, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  }
  return 0;
}

}  // namespace effect_build

using namespace effect_build;

namespace {

// A record of identical parts.
int BuildUniform(int index, int partCount, Strip strip, Colour colour) {
  if (!StartRecord(index, partCount, g_sceneFrame)) return 0;
  for (int k = 0; k < partCount; ++k) {
    if (!MakePart(index, k, strip, kDepthTest, colour)) return 0;
  }
  return ParkRoot(index, g_playerFrame) ? 1 : 0;
}

// A record of identical parts, each given the same scale.
int BuildUniformScaled(int index, int partCount, Strip strip, Colour colour, D3DVALUE sx, D3DVALUE sy,
                       D3DVALUE sz) {
  if (!StartRecord(index, partCount, g_sceneFrame)) return 0;
  for (int k = 0; k < partCount; ++k) {
    if (!MakePart(index, k, strip, kDepthTest, colour)) return 0;
    PartFrame(index, k)->AddScale(D3DRMCOMBINE_REPLACE, sx, sy, sz);
  }
  return ParkRoot(index, g_playerFrame) ? 1 : 0;
}

bool ValidRow(int row) { return row >= 0 && row < 4; }

int BuildChargeAura() {
  constexpr int index = FX_CHARGE_AURA;
  static const D3DVALUE kScales[3][3] = {{0.7f, 1.0f, 0.7f}, {0.85f, 0.7f, 0.85f}, {1.0f, 0.5f, 1.0f}};
  if (!StartRecord(index, 3, g_sceneFrame)) return 0;
  for (int k = 0; k < 3; ++k) {
    if (!MakePart(index, k, MakeStrip(g_cylinder, TEX_FLASH), kDepthTest, kDimBlue)) return 0;
    PartFrame(index, k)->AddScale(D3DRMCOMBINE_REPLACE, kScales[k][0], kScales[k][1], kScales[k][2]);
  }
  return ParkRoot(index, g_playerFrame) ? 1 : 0;
}

int BuildImpactRing(int row) {
  return BuildUniform(FX_IMPACT_RING + row, 1, MakeStrip(g_floorQuad04, TEX_IMPACT), kPaleBlue);
}

int BuildGuardRing(int row) {
  const int index = FX_GUARD_RING + row;
  // Four upright quads 45 degrees apart, crossing on the root's vertical axis.
  static const D3DVALUE kUp[4][3] = {{0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}};
  if (!StartRecord(index, 4, g_sceneFrame)) return 0;
  for (int k = 0; k < 4; ++k) {
    if (!MakePart(index, k, MakeStrip(g_floorQuad04, TEX_RING), kDepthTest, kDimBlue)) return 0;
  }
  if (!ParkRoot(index, g_playerFrame)) return 0;
  IDirect3DRMFrame* root = g_effects[index].frame;
  for (int k = 0; k < 4; ++k) {
    if (PartFrame(index, k)->SetOrientation(root, 0.0f, 1.0f, 0.0f, kUp[k][0], kUp[k][1], kUp[k][2]) != 0) return 0;
  }
  return 1;
}

int BuildHitFlash(int row) {
  const int index = FX_HIT_FLASH + row;
  // One quad in each plane through the root's origin: lying, z = 0, x = 0.
  static const D3DVALUE kDirUp[3][6] = {
      {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f},
      {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f},
      {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f},
  };
  if (!StartRecord(index, 3, g_sceneFrame)) return 0;
  for (int k = 0; k < 3; ++k) {
    if (!MakePart(index, k, MakeStrip(g_floorQuad04, TEX_ATTACK), kNoDepthTest, kWhite)) return 0;
  }
  if (!ParkRoot(index, g_playerFrame)) return 0;
  IDirect3DRMFrame* root = g_effects[index].frame;
  for (int k = 0; k < 3; ++k) {
    const D3DVALUE* o = kDirUp[k];
    if (PartFrame(index, k)->SetOrientation(root, o[0], o[1], o[2], o[3], o[4], o[5]) != 0) return 0;
  }
  return 1;
}

int BuildHealEffect() {
  constexpr int index = FX_HEAL;
  const Strip strips[3] = {MakeStrip(g_cylinder, TEX_FLASH), MakeStrip(g_quad04, TEX_WATER),
                           MakeStrip(g_floorQuad04, TEX_WATER2)};
  if (!StartRecord(index, 3, g_sceneFrame)) return 0;
  for (int k = 0; k < 3; ++k) {
    if (!MakePart(index, k, strips[k], kDepthTest, kPaleBlue)) return 0;
  }
  return ParkRoot(index, g_playerFrame) ? 1 : 0;
}

int BuildWindEffect() {
  return BuildUniformScaled(FX_WIND, 3, MakeStrip(g_floorQuad04, TEX_WIND), kDimBlue, 1.5f, 1.0f, 1.5f);
}

int BuildSparkleEffect() {
  return BuildUniformScaled(FX_SPARKLE, 20, MakeStrip(g_quad04, TEX_LIGHT), kPaleBlue, 1.3f, 1.3f, 1.3f);
}

int BuildFireEffect() { return BuildUniform(FX_FIRE, 20, MakeStrip(g_quad04, TEX_FIRE), kPaleBlue); }

int BuildThunderEffect() {
  constexpr int index = FX_THUNDER;
  if (!StartRecord(index, 30, g_sceneFrame)) return 0;
  for (int k = 0; k < 30; ++k) {
    // Ten bolt ribbons, then twenty grey sparks.
    const bool bolt = k < 10;
    const Strip strip = bolt ? MakeStrip(g_ribbon, TEX_THUNDER) : MakeStrip(g_quad04, TEX_THUNDER2);
    if (!MakePart(index, k, strip, kDepthTest, bolt ? kPaleBlue : kGrey)) return 0;
  }
  return ParkRoot(index, g_playerFrame) ? 1 : 0;
}

int BuildExplosionEffect() {
  constexpr int index = FX_EXPLOSION;
  if (!StartRecord(index, 15, g_sceneFrame)) return 0;
  for (int k = 0; k < 15; ++k) {
    const Strip strip = k < 5    ? MakeStrip(g_quad06, TEX_BOMB)
                        : k < 10 ? MakeStrip(g_floorQuad04, TEX_ATTACK)
                                 : MakeStrip(g_floorQuad04, TEX_IMPACT);
    if (!MakePartFrame(index, k, kBlastOrange)) return 0;
    // Placed before the strip goes on; this placement is not checked.
    PartFrame(index, k)->SetPosition(g_effects[index].frame, 0.0f, 0.5f, 0.0f);
    AttachStrip(index, k, strip, kDepthTest);
  }
  return ParkRoot(index, g_playerFrame) ? 1 : 0;
}

int BuildBossFlameEffect() {
  return BuildUniform(FX_BOSS_FLAME, 40, MakeStrip(g_quad04, TEX_FIRE), kPaleBlue);
}

int BuildFireballEffect() {
  return BuildUniform(FX_FIREBALL, 20, MakeStrip(g_quad08, TEX_FIRE), kPaleBlue);
}

int BuildMagicCircleEffect() {
  constexpr int index = FX_MAGIC_CIRCLE;
  const Strip strips[4] = {MakeStrip(g_prismA, TEX_FLASH2), MakeStrip(g_prismB, TEX_FLASH2),
                           MakeStrip(g_floorQuad06, TEX_ZONE), MakeStrip(g_quad06, TEX_MAGIC)};
  if (!StartRecord(index, 4, g_sceneFrame)) return 0;
  for (int k = 0; k < 4; ++k) {
    if (!MakePart(index, k, strips[k], kDepthTest, kWhite)) return 0;
    IDirect3DRMFrame* frame = PartFrame(index, k);
    if (k < 3) {
      frame->AddScale(D3DRMCOMBINE_REPLACE, 1.5f, 1.0f, 1.5f);
    } else if (frame->SetPosition(g_effects[index].frame, 0.0f, 1.0f, 0.0f) != 0) {
      return 0;
    }
  }
  return ParkRoot(index, g_playerFrame) ? 1 : 0;
}

int BuildWaterZoneEffect() {
  constexpr int index = FX_WATER_ZONE;
  if (!StartRecord(index, 1, g_sceneFrame)) return 0;
  if (!MakePart(index, 0, MakeStrip(g_floorQuad25, TEX_WATERZONE), kDepthTest, kWhite)) return 0;
  if (PartFrame(index, 0)->SetPosition(g_effects[index].frame, 0.0f, 0.3f, 0.0f) != 0) return 0;
  return ParkRoot(index, g_sceneFrame) ? 1 : 0;
}

int BuildFogEffect() {
  constexpr int index = FX_FOG;
  // Under the camera, so it moves with the view wherever it is placed.
  if (!StartRecord(index, 1, g_cameraFrame)) return 0;
  if (!MakePart(index, 0, MakeStrip(g_quad07, TEX_FOG), kDepthTest, kWhite)) return 0;
  if (PartFrame(index, 0)->SetPosition(g_effects[index].frame, 0.0f, 0.0f, 0.0f) != 0) return 0;
  return ParkRoot(index, g_sceneFrame) ? 1 : 0;
}

int BuildBombEffect(int row) {
  return BuildUniform(FX_BOMB + row, 10, MakeStrip(g_quad06, TEX_BOMB), kPaleBlue);
}

int BuildConeBlastEffect() {
  constexpr int index = FX_CONE_BLAST;
  // Five nested cones, wider and flatter outwards.
  static const D3DVALUE kScales[5][3] = {
      {0.5f, 1.0f, 0.5f}, {0.6f, 0.9f, 0.6f}, {0.8f, 0.3f, 0.8f}, {1.1f, 0.2f, 1.1f}, {1.5f, 0.1f, 1.5f}};
  if (!StartRecord(index, 5, g_sceneFrame)) return 0;
  for (int k = 0; k < 5; ++k) {
    if (!MakePart(index, k, MakeStrip(g_cone, TEX_FLASH), kDepthTest, kDimBlue)) return 0;
    PartFrame(index, k)->AddScale(D3DRMCOMBINE_REPLACE, kScales[k][0], kScales[k][1], kScales[k][2]);
  }
  return ParkRoot(index, g_playerFrame) ? 1 : 0;
}

}  // namespace

int CreateChargeAura() { return Finish(BuildChargeAura(), FX_CHARGE_AURA, g_playerFrame); }
int CreateHealEffect() { return Finish(BuildHealEffect(), FX_HEAL, g_playerFrame); }
int CreateWindEffect() { return Finish(BuildWindEffect(), FX_WIND, g_playerFrame); }
int CreateSparkleEffect() { return Finish(BuildSparkleEffect(), FX_SPARKLE, g_playerFrame); }
int CreateFireEffect() { return Finish(BuildFireEffect(), FX_FIRE, g_playerFrame); }
int CreateThunderEffect() { return Finish(BuildThunderEffect(), FX_THUNDER, g_playerFrame); }
int CreateExplosionEffect() { return Finish(BuildExplosionEffect(), FX_EXPLOSION, g_playerFrame); }
int CreateBossFlameEffect() { return Finish(BuildBossFlameEffect(), FX_BOSS_FLAME, g_playerFrame); }
int CreateFireballEffect() { return Finish(BuildFireballEffect(), FX_FIREBALL, g_playerFrame); }
int CreateMagicCircleEffect() { return Finish(BuildMagicCircleEffect(), FX_MAGIC_CIRCLE, g_playerFrame); }
int CreateWaterZoneEffect() { return Finish(BuildWaterZoneEffect(), FX_WATER_ZONE, g_sceneFrame); }
int CreateFogEffect() { return Finish(BuildFogEffect(), FX_FOG, g_sceneFrame); }
int CreateConeBlastEffect() { return Finish(BuildConeBlastEffect(), FX_CONE_BLAST, g_playerFrame); }

int CreateImpactRing(int row) {
  return ValidRow(row) ? Finish(BuildImpactRing(row), FX_IMPACT_RING + row, g_playerFrame) : 0;
}
int CreateGuardRing(int row) {
  return ValidRow(row) ? Finish(BuildGuardRing(row), FX_GUARD_RING + row, g_playerFrame) : 0;
}
int CreateHitFlash(int row) {
  return ValidRow(row) ? Finish(BuildHitFlash(row), FX_HIT_FLASH + row, g_playerFrame) : 0;
}
int CreateBombEffect(int row) {
  return ValidRow(row) ? Finish(BuildBombEffect(row), FX_BOMB + row, g_playerFrame) : 0;
}

int CreateEffects() {
  using Builder = int (*)();
  static const Builder kSceneBuilders[12] = {
      CreateChargeAura,      CreateWindEffect,      CreateSparkleEffect,   CreateFireEffect,
      CreateHealEffect,      CreateThunderEffect,   CreateExplosionEffect, CreateBossFlameEffect,
      CreateFireballEffect,  CreateMagicCircleEffect, CreateWaterZoneEffect, CreateFogEffect,
  };
  for (Builder build : kSceneBuilders) {
    if (!build()) return 0;
  }
  // Row by row: a failure in one row leaves the rows before it complete.
  for (int row = 0; row < 4; ++row) {
    if (!CreateImpactRing(row)) return 0;
    if (!CreateGuardRing(row)) return 0;
    if (!CreateHitFlash(row)) return 0;
    if (!CreateBombEffect(row)) return 0;
  }
  return CreateConeBlastEffect() ? 1 : 0;
}
