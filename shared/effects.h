// The effect table: one record per effect, each started by writing its state
// and advanced once per tick by its own updater.
#pragma once

#include "shared/platform_types.h"

// What one effect strip's draw needs; held inside its part, filled when the
// strip is attached.
struct UserVisualParams {
  int vertexCount;
  D3DVERTEX* vertices;  // the strip's own copy (new[]), freed by the frame's destroy callback;
                        // updaters may rewrite positions and texture coordinates in place
  int effectIndex;      // EffectId of the owning record
  int partIndex;        // index in that record's parts
  int textureIndex;     // EffectTextureId, looked up at draw time
  int zEnable;          // 0: drawn without the depth test
};

struct EffectPart {
  IDirect3DRMFrame* frame;        // child of the record's root; carries the strip
  IDirect3DMaterial2* material;   // emissive colour only: the part's colour and brightness
  UserVisualParams visual;
};

struct EffectRecord {
  IDirect3DRMFrame* frame;  // root frame under the scene root (the fog's under the camera); null while unbuilt
  EffectPart* parts;        // new[] of partCount parts, made by the builder
  int state;                // EffectState
  int partCount;
};

// 0 not built, 28 and 31..39 never built; zero storage before start-up.
extern EffectRecord g_effects[40];

// Record index. The per-character kinds and the bombs have one record per
// row: row 0 the player, row 1 + s enemy slot s.
enum EffectId {
  FX_CHARGE_AURA = 0,
  FX_IMPACT_RING = 1,   // + row, 1..4
  FX_GUARD_RING = 5,    // + row, 5..8
  FX_HIT_FLASH = 9,     // + row, 9..12
  FX_HEAL = 13,
  FX_WIND = 14,
  FX_SPARKLE = 15,
  FX_FIRE = 16,
  FX_THUNDER = 17,
  FX_EXPLOSION = 18,
  FX_BOSS_FLAME = 19,
  FX_FIREBALL = 20,
  FX_MAGIC_CIRCLE = 21,
  FX_WATER_ZONE = 22,
  FX_FOG = 23,
  FX_BOMB = 24,         // + row, 24..27
  FX_ENDING_PANELS = 29,  // moved by the ending scene itself, never by UpdateEffects
  FX_CONE_BLAST = 30,
};

// Values of EffectRecord::state; 2..4 are per-effect phases or variants.
enum EffectState {
  FX_STATE_IDLE = 0,
  FX_STATE_START = 1,
  FX_STATE_STOP = 100,  // the updater parks its root and writes 0 on its next run
};

// The per-character effects: the record of kind k and row r is 1 + 4k + r.
enum CharacterEffectKind {
  CHAR_FX_IMPACT_RING = 0,
  CHAR_FX_GUARD_RING = 1,
  CHAR_FX_HIT_FLASH = 2,
};

typedef void (*EffectUpdateFunction)();
typedef void (*CharacterEffectFunction)(int row);

// Updaters of records 13..23 in record order; defined with the effect system.
extern EffectUpdateFunction const g_effectUpdateTable[11];
// UpdateImpactRing, UpdateGuardRing, UpdateHitFlash, indexed by
// CharacterEffectKind; defined with the effect system.
extern CharacterEffectFunction const g_characterEffectTable[3];
