// Per-character effects. Their timers are shared by every row of a kind: two
// rings of one kind running at once step the same value, and a flash started
// on one row restarts the growth of another row's flash.
#include "battle/effects/character_effects.h"

#include "battle/effects/effect_parts.h"
#include "battle/world/characters.h"
#include "platform/d3drm.h"
#include "shared/effects.h"
#include "shared/enemies.h"
#include "shared/graphics_slots.h"

// Draws the impact ring, guard ring and hit flash of the player and the three enemy slots. The row
// picks the record, as the kind's first index plus the row, and also the frame and radius used to
// place it. Guard ring and flash turn a start request into a running phase, while the impact ring
// stays in its start state until it ends. Only the guard ring's fade is kept per row, so those
// rings can fade at different times.
float g_impactRingTimer = 0.0f;
int g_guardRingAngle = 0;
float g_hitFlashScale = 0.5f;
float g_guardRingFade[4] = {};

namespace {

constexpr int kRows = 4;
constexpr int kGuardRingParts = 4;
constexpr int kHitFlashParts = 3;

// The player has a fixed ring scale and fixed heights; enemy rows derive theirs from the
// character's radius.
constexpr float kPlayerGuardRingScale = 1.6f;
constexpr float kPlayerGuardRingHeight = 0.6f;
constexpr float kPlayerHitFlashHeight = 0.5f;
constexpr float kHitFlashFront = -0.3f;

// The frame a row's effects are placed by: the player, or the slot's enemy
// wherever that frame is, active or not.
IDirect3DRMFrame* RowFrame(int row) { return row == 0 ? g_playerFrame : g_enemySlots[row - 1].frame; }

float RowRadius(int row) { return g_characterRows[row].radius; }

void ParkAt(int index) { ParkEffect(index, g_playerFrame); }

void ColourAll(const EffectRecord& record, int parts, D3DVALUE r, D3DVALUE g, D3DVALUE b) {
  for (int k = 0; k < parts; ++k) SetPartColour(record.parts[k], r, g, b);
}

void StepGuardRingAngle() {
  // Runs once for each visible ring, so two rings together turn the common angle by 8 degrees a
  // tick.
  g_guardRingAngle += 4;
  if (g_guardRingAngle > 360) g_guardRingAngle = 0;
}

void PlaceGuardRing(int row, float scale) {
  IDirect3DRMFrame* root = g_effects[FX_GUARD_RING + row].frame;
  // REPLACE sets the scale anew instead of multiplying it onto the last tick's, so a shown ring
  // keeps its size.
  root->AddScale(D3DRMCOMBINE_REPLACE, scale, scale, scale);
  SpinRoot(root, g_guardRingAngle);
  const float height = row == 0 ? kPlayerGuardRingHeight : RowRadius(row);
  root->SetPosition(RowFrame(row), 0.0f, height, 0.0f);
}

}  // namespace

void UpdateImpactRing(int row) {
  // Checked before indexing, since row 4 would reach past this kind's four records.
  if (row < 0 || row >= kRows) return;
  const int index = FX_IMPACT_RING + row;
  if (!EffectReady(index, 1)) return;
  EffectRecord& record = g_effects[index];
  if (record.state == FX_STATE_START) {
    // A start does not zero the timer: a ring started while another runs joins at the current
    // size. When one ends, the other goes on from 0.1.
    g_impactRingTimer += 0.1f;
    const float t = g_impactRingTimer;
    if (t > 3.0f) {
      ParkAt(index);
      g_impactRingTimer = 0.0f;
      return;
    }
    SetPartColour(record.parts[0], 2.0f - 0.6666667f * t, 2.0f - 0.6666667f * t, 3.0f - t);
    record.frame->AddScale(D3DRMCOMBINE_REPLACE, t, 1.0f, t);
    record.frame->SetPosition(RowFrame(row), 0.0f, 0.01f, 0.0f);
  } else if (record.state == FX_STATE_STOP) {
    ParkAt(index);
    g_impactRingTimer = 0.0f;
  }
}

void UpdateGuardRing(int row) {
  if (row < 0 || row >= kRows) return;
  const int index = FX_GUARD_RING + row;
  if (!EffectReady(index, kGuardRingParts)) return;
  EffectRecord& record = g_effects[index];
  if (record.state == FX_STATE_START) {
    // Set once, because the shown phase changes no colour and an earlier fade left the parts dark.
    ColourAll(record, kGuardRingParts, 0.6f, 0.6f, 1.0f);
    record.state = GUARD_RING_SHOWN;
  }
  // No timer ends this phase; TickCountdowns writes GUARD_RING_FADE when the guard ticks reach 0.
  if (record.state == GUARD_RING_SHOWN) {
    StepGuardRingAngle();
    PlaceGuardRing(row, row == 0 ? kPlayerGuardRingScale : 4.4f * RowRadius(row));
    return;
  }
  if (record.state == GUARD_RING_FADE) {
    // Zeroed here because a finished fade leaves its value above 1.
    g_guardRingFade[row] = 0.0f;
    record.state = GUARD_RING_FADING;
  }
  if (record.state == GUARD_RING_FADING) {
    g_guardRingFade[row] += 0.05f;
    const float f = g_guardRingFade[row];
    if (f > 1.0f) {
      ParkAt(index);
      return;
    }
    StepGuardRingAngle();
    ColourAll(record, kGuardRingParts, 0.6f - f, 0.6f - f, 1.0f - f);
    // The player's ring opens from 1.75 to about 4.6 in some 20 ticks.
    PlaceGuardRing(row, row == 0 ? kPlayerGuardRingScale + 3.0f * f : 3.0f * f + 3.2f * RowRadius(row));
    return;
  }
  if (record.state == FX_STATE_STOP) {
    // Rings still shown on other rows jump to angle 0 as well.
    g_guardRingAngle = 0;
    ParkAt(index);
  }
}

void UpdateHitFlash(int row) {
  if (row < 0 || row >= kRows) return;
  const int index = FX_HIT_FLASH + row;
  if (!EffectReady(index, kHitFlashParts)) return;
  EffectRecord& record = g_effects[index];
  if (record.state == FX_STATE_START) {
    g_hitFlashScale = 0.5f;
    record.state = HIT_FLASH_GROWING;
  }
  if (record.state == HIT_FLASH_GROWING) {
    // Fast, then slower: 0.5 reaches 2.1 in eight ticks, then gains 0.1 a tick up to 3.0, where
    // the colours are at or near 0.
    g_hitFlashScale += g_hitFlashScale <= 2.0f ? 0.2f : 0.1f;
    const float s = g_hitFlashScale;
    if (s > 3.0f) {
      ParkAt(index);
      g_hitFlashScale = 0.5f;
      return;
    }
    ColourAll(record, kHitFlashParts, 3.0f - s, 2.0f - 0.66f * s, 1.0f - 0.33f * s);
    const float scale = 1.5f * s;
    record.frame->AddScale(D3DRMCOMBINE_REPLACE, scale, scale, scale);
    const float height = row == 0 ? kPlayerHitFlashHeight : RowRadius(row);
    record.frame->SetPosition(RowFrame(row), 0.0f, height, kHitFlashFront);
  } else if (record.state == FX_STATE_STOP) {
    ParkAt(index);
    g_hitFlashScale = 0.5f;
  }
}

void ResetCharacterEffects() {
  // The records' states are not touched, and the flash scale returns to 0.5, its starting size.
  g_impactRingTimer = 0.0f;
  g_guardRingAngle = 0;
  g_hitFlashScale = 0.5f;
  for (float& fade : g_guardRingFade) fade = 0.0f;
}
