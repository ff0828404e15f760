// One battle frame: clear, backdrop, the 3D scene, the HUD blits, the screen
// quads, the exit sign and the two-player marker, then the present.
#include "battle/hud/battle_frame.h"

#include "battle/hud/hud_counters.h"
#include "battle/hud/play_time.h"
#include "battle/hud/screen_quads.h"
#include "battle/stages/items.h"
#include "battle/world/characters.h"
#include "media/canvas_effects.h"
#include "platform/d3drm.h"
#include "platform/ddraw.h"
#include "platform/windows.h"
#include "shared/battle_images.h"
#include "shared/battle_state.h"
#include "shared/enemies.h"
#include "shared/graphics_slots.h"
#include "shared/input_state.h"
#include "shared/options.h"
#include "shared/player.h"
#include "shared/stages.h"

int g_hudEnemyTimer = 100;

namespace {

constexpr int kBarWidth = 196;      // both HP bars at full HP
constexpr int kEnemyBarFrames = 50; // the enemy's bar stays until its timer reaches this
constexpr int kFaceQuad = 6;
constexpr int kFacePartNone = 0;

constexpr DWORD kKeyed = DDBLT_WAIT | DDBLT_KEYSRC;
constexpr DWORD kPlain = DDBLT_WAIT;

void Blit(int image, int destination, int source, DWORD flags) {
  BattleImage& img = g_battleImages[image];
  g_backBuffer->Blt(&img.rects[destination], img.surface, &img.rects[source], flags, nullptr);
}

// DeleteChild on the old parent, then AddChild on the new one.
void MoveFrame(IDirect3DRMFrame* frame, IDirect3DRMFrame* from, IDirect3DRMFrame* to) {
  if (!frame || !from || !to) return;
  from->DeleteChild(frame);
  to->AddChild(frame);
}

// The frames drawn over the stage in this frame, in the order they move.
template <class Visit>
void ForEachRaisedFrame(Visit visit) {
  visit(g_minimapFrame, g_cameraFrame);
  if (g_playerGuardTicks > 0) visit(g_playerFrame, g_worldFrame);
  for (EnemySlot& slot : g_enemySlots) {
    if (slot.guardTicks > 0) visit(slot.frame, g_worldFrame);
  }
  if (g_stageIndex == STAGE_FINAL) visit(g_mapFrame, g_worldFrame);
}

// hp of maxHp as a bar of at most 196 pixels; 0 when there is no bar to draw.
int BarWidth(int hp, int maxHp) {
  if (maxHp <= 0 || hp <= 0) return 0;
  if (hp >= maxHp) return kBarWidth;
  return hp * kBarWidth / maxHp;
}

void DrawPracticePanel() {
  Blit(BATTLE_IMAGE_WORD, 0, 10, kKeyed);
  Blit(BATTLE_IMAGE_WORD2, 0, 10, kKeyed);
  for (int j = 1; j <= 3; ++j) Blit(BATTLE_IMAGE_WORD2, j, g_demoIndex == j - 1 ? 10 + j : 13 + j, kKeyed);
  if (g_input.p1 & INPUT_ATTACK_B) {
    Blit(BATTLE_IMAGE_BUTTON, 2, 12, kKeyed);
  } else {
    Blit(BATTLE_IMAGE_BUTTON, 0, 10, kKeyed);
  }
  if (g_input.p1 & INPUT_ATTACK_A) {
    Blit(BATTLE_IMAGE_BUTTON, 3, 13, kKeyed);
  } else {
    Blit(BATTLE_IMAGE_BUTTON, 1, 11, kKeyed);
  }
}

// The selected slot's icon is drawn enlarged; books and empty slots show nothing.
void DrawItemBar() {
  Blit(BATTLE_IMAGE_ITEM_WINDOW, 0, 10, kKeyed);
  for (int i = 0; i < 5; ++i) {
    const int kind = g_itemSlots[i];
    if (kind <= ITEM_BOOK || kind > ITEM_MEDI) continue;
    Blit(BATTLE_IMAGE_ITEM, i == g_itemCursor ? i + 5 : i, 8 + kind, kPlain);
  }
}

// The bar's left end stays at x 84; it shrinks toward it.
void DrawPlayerBar() {
  const int w = BarWidth(g_playerHp, g_playerMaxHp);
  if (w <= 0) return;
  RECT* r = g_battleImages[BATTLE_IMAGE_HP_BAR].rects;
  SetRect(&r[10], 20, 4, 20 + w, 12);
  SetRect(&r[0], 84, 55, 84 + w, 63);
  Blit(BATTLE_IMAGE_HP_BAR, 0, 10, kKeyed);
}

// The bar and face of the enemy the player's blow holds, kept for 49 frames
// after the last such frame and dropped at once when its slot empties.
void DrawEnemyBar() {
  for (int s = 0; s < 3; ++s) {
    if (g_enemySlots[s].active && g_enemySlots[s].hitLock) {
      g_hudEnemy = s;
      g_hudEnemyTimer = 0;
      break;
    }
  }
  g_hudEnemyTimer += 1;
  const EnemySlot* slot = g_hudEnemy >= 0 && g_hudEnemy < 3 ? &g_enemySlots[g_hudEnemy] : nullptr;
  if (g_hudEnemyTimer < kEnemyBarFrames && slot && slot->active) {
    SetQuadTexturePart(kFaceQuad, slot->kind + 1);
    const int w = BarWidth(slot->hp, slot->maxHp);
    if (w <= 0) return;
    RECT* r = g_battleImages[BATTLE_IMAGE_HP_BAR].rects;
    SetRect(&r[11], 216 - w, 4, 216, 12);
    SetRect(&r[1], 556 - w, 55, 556, 63);
    Blit(BATTLE_IMAGE_HP_BAR, 1, 11, kKeyed);
  } else {
    g_hudEnemyTimer = 100;
    SetQuadTexturePart(kFaceQuad, kFacePartNone);
  }
}

// Placed after the render, so the new place shows from the next frame on.
void PlaceTwoPlayerMarker() {
  if (!g_twoPlayerMarkerFrame) return;
  const int s = g_p2EnemySlot;
  if (s >= 0 && s < 3 && g_enemySlots[s].active && g_enemySlots[s].frame) {
    const float height = 0.2f + 2.0f * g_characterRows[s + 1].radius;
    g_twoPlayerMarkerFrame->SetPosition(g_enemySlots[s].frame, 0.0f, height, -0.1f);
  } else {
    g_twoPlayerMarkerFrame->SetPosition(g_playerFrame, 0.0f, 100.0f, 0.0f);
  }
}

}  // namespace

void AttachForRender() {
  ForEachRaisedFrame([](IDirect3DRMFrame* frame, IDirect3DRMFrame* parent) { MoveFrame(frame, parent, g_sceneFrame); });
}

void DetachAfterRender() {
  ForEachRaisedFrame([](IDirect3DRMFrame* frame, IDirect3DRMFrame* parent) { MoveFrame(frame, g_sceneFrame, parent); });
}

int DrawBattleFrame() {
  g_viewport->Clear();
  AttachForRender();

  Blit(BATTLE_IMAGE_BACKGROUND, 1, 11, kPlain);
  Blit(BATTLE_IMAGE_BACKGROUND, 2, 12, kPlain);
  g_viewport->Render(g_sceneFrame);
  g_rmDevice->Update();

  Blit(BATTLE_IMAGE_HP_FRAME, 0, 10, kKeyed);
  if (g_practiceMode > 0) {
    DrawPracticePanel();
  } else {
    DrawItemBar();
  }

  DrawDamageCounter();
  DrawHitCounter();
  DrawPowerGauges();
  DrawPlayerBar();
  DrawEnemyBar();

  if (g_practiceMode == 0 && g_twoPlayer == 0 && g_difficulty == 2) {
    DrawPlayTime();
    DrawBestTime();
  }
  DrawScreenQuads();

  if (g_stageClear == STAGE_EXITS_OPEN && g_playerHp > 0 && g_practiceMode == 0)
    AddBlendRect(&g_battleImages[BATTLE_IMAGE_GO_WORK], &g_battleImages[BATTLE_IMAGE_GO_OVERLAY], 220, 190, 200, 100);
  if (g_twoPlayer == 1) PlaceTwoPlayerMarker();

  g_primarySurface->Blt(nullptr, g_backBuffer, nullptr, DDBLT_WAIT, nullptr);
  DetachAfterRender();
  return 1;
}
