// The battle scene: fixed 16.66 ms logic ticks caught up against the
// millisecond clock, one drawn frame per call, the light fades that freeze
// the world, and the recorded demonstrations of the practice mode.
#include "battle/battle_scene.h"

#include <cmath>

#include "battle/effects/character_effects.h"
#include "battle/effects/effect_table.h"
#include "battle/effects/fire_thunder.h"
#include "battle/enemies/enemy_ai.h"
#include "battle/hud/battle_frame.h"
#include "battle/player/attack_input.h"
#include "battle/player/player_movement.h"
#include "battle/stages/items.h"
#include "battle/stages/stage_graph.h"
#include "battle/world/body_physics.h"
#include "battle/world/camera.h"
#include "media/fps_meter.h"
#include "media/input.h"
#include "platform/d3drm.h"
#include "platform/dsound.h"
#include "platform/winmm.h"
#include "shared/battle_state.h"
#include "shared/effects.h"
#include "shared/enemies.h"
#include "shared/graphics_slots.h"
#include "shared/input_state.h"
#include "shared/options.h"
#include "shared/player.h"
#include "shared/scene.h"
#include "shared/sounds.h"
#include "shared/stages.h"

double g_tickLag;
float g_lightLevel;
int g_demoStep;

namespace {

constexpr float FADE_STEP = 0.01f;
constexpr float FADE_TOP = 0.3f;

// The battle's looping sounds, stopped when a practice battle ends.
constexpr int BATTLE_LOOPS[] = {SOUND_SPULSS, SOUND_SPULSS2, SOUND_BACK};

void SetLights(float level) {
  g_ambientLight->SetColorRGB(level, level, level);
  const float twice = 2.0f * level;
  g_directionalLight->SetColorRGB(twice, twice, twice);
}

// The previous active enemy slot, stepping back from `start` (0 -> 2) at
// most three times; -1 when no slot is active.
int PreviousActiveSlot(int start) {
  int s = start;
  for (int i = 0; i < 3; ++i) {
    s = (s + 2) % 3;
    if (g_enemySlots[s].active) return s;
  }
  return -1;
}

// Player 2 takes over the previous active slot; its frame's turn is stopped.
void MoveP2ToPreviousSlot() {
  const int s = PreviousActiveSlot(g_p2EnemySlot);
  if (s < 0) return;
  g_p2EnemySlot = s;
  IDirect3DRMFrame2* frame = g_enemySlots[s].frame;
  if (frame) frame->SetRotation(frame, 0.0f, 1.0f, 0.0f, 0.0f);
}

bool NewlyPressedByP2(int bit) { return (g_input.p2 & bit) && !(g_input.p2Prev & bit); }

// The end of a fade-out: back to the title (practice), to game over, or on to
// the next stage.
void EndFadeOut() {
  if (g_practiceMode != 0) {
    if (!g_soundOff)
      for (int id : BATTLE_LOOPS)
        if (g_soundBuffers[id]) g_soundBuffers[id]->Stop();
    ResetStageActors();
    g_sceneIndex = SCENE_TITLE;
  } else if (g_playerHp < 1) {
    ResetStageActors();
    g_fadeState = FADE_IN;
    g_sceneIndex = SCENE_GAME_OVER;
  } else {
    g_playerHitStop = 0;
    g_fadeState = FADE_IN;
    EnterNextStage();
  }
}

void TickEnemySlot(int s, bool* anyActive) {
  EnemySlot& enemy = g_enemySlots[s];
  if (!enemy.active) return;
  *anyActive = true;
  if (g_attackConnected == 0) enemy.hitLock = 0;
  if (enemy.hitStop == 0) {
    g_enemyStateTable[enemy.state](s);
    if (g_twoPlayer == 1 && g_p2EnemySlot == s)
      SteerEnemyByPlayer2(s);
    else
      ThinkEnemy(s);
  } else if (enemy.hitStop > 0) {
    --enemy.hitStop;
  }
}

}  // namespace

int RunBattleScene() {
  const double now = static_cast<double>(timeGetTime());
  if (now < g_tickClock) g_tickClock = now;
  g_tickLag = std::fabs(now - g_tickClock);
  if (g_tickLag < TICK_MS) return 1;

  // Every due tick runs, even after one has switched the scene.
  do {
    g_tickLag -= TICK_MS;
    if (g_playerHitStop == 0 && g_practiceMode < 2) PollInput();
    if (g_practiceMode == 2) PlayDemoInput();
    BattleTick();
    g_tickClock += TICK_MS;
  } while (g_tickLag >= TICK_MS);

  DrawBattleFrame();
  UpdateFpsMeter();
  return 1;
}

int BattleTick() {
  if (g_fadeState == FADE_IN) {
    if (StepLightFade(1)) return 1;
    g_playerHitStop = 0;
    g_fadeState = FADE_NONE;
    return 1;
  }
  if (g_fadeState == FADE_OUT) {
    if (StepLightFade(0)) return 1;
    EndFadeOut();
  }

  UpdateCamera();
  if (g_effects[FX_FIRE].state < 1 && g_effectDetail > 0) UpdateSwordAfterimages();
  TickCountdowns();

  bool anyActive = false;
  for (int s = 0; s < 3; ++s) TickEnemySlot(s, &anyActive);
  if (!anyActive && g_stageClear == STAGE_FIGHTING) {
    g_stageClear = STAGE_ENEMIES_DOWN;
    OpenStageExits();
  }

  if (g_playerHitStop == 0) {
    ReadAttackButtons();
    g_playerStateTable[g_playerState]();
    MovePlayerFromInput();
  } else if (g_playerHitStop > 0) {
    --g_playerHitStop;
  }

  UpdateBodies();
  if (g_stageClear == STAGE_EXITS_OPEN) CheckStageExit();
  UpdateItemPickups();
  MoveItemCursor();
  UpdateEffects();
  if (g_twoPlayer == 1 && g_stageClear == STAGE_FIGHTING) SelectP2Enemy();
  g_sceneFrame->Move(1.0f);
  return 1;
}

// The sums are made at double precision and stored as float; the level is
// compared after each step, so a fade sets the lights on 30 ticks and ends on
// the 31st.
int StepLightFade(int fadeIn) {
  if (fadeIn) {
    g_lightLevel = static_cast<float>(static_cast<double>(g_lightLevel) + static_cast<double>(FADE_STEP));
    if (g_lightLevel <= FADE_TOP) {
      SetLights(g_lightLevel);
      return 1;
    }
    g_lightLevel = FADE_TOP;
    return 0;
  }
  g_lightLevel = static_cast<float>(static_cast<double>(g_lightLevel) - static_cast<double>(FADE_STEP));
  if (g_lightLevel >= 0.0f) {
    SetLights(g_lightLevel);
    return 1;
  }
  g_lightLevel = 0.0f;
  return 0;
}

void TickCountdowns() {
  if (g_playerGuardTicks > 0) {
    --g_playerGuardTicks;
    // The crackling thunder keeps the player's ring.
    if (g_playerGuardTicks == 0 && g_effects[FX_THUNDER].state != THUNDER_CRACKLING)
      g_effects[FX_GUARD_RING + 0].state = GUARD_RING_FADE;
  }
  for (int s = 0; s < 3; ++s) {
    EnemySlot& enemy = g_enemySlots[s];
    if (!enemy.active || enemy.guardTicks <= 0) continue;
    --enemy.guardTicks;
    if (enemy.guardTicks == 0) g_effects[FX_GUARD_RING + 1 + s].state = GUARD_RING_FADE;
  }
}

void SelectP2Enemy() {
  if (!g_enemySlots[g_p2EnemySlot].active) MoveP2ToPreviousSlot();
  // Both item buttons step back to the previous active slot.
  if (NewlyPressedByP2(INPUT_ITEM_LEFT)) MoveP2ToPreviousSlot();
  if (NewlyPressedByP2(INPUT_ITEM_RIGHT)) MoveP2ToPreviousSlot();
}

void PlayDemoInput() {
  const DemoTable& table = g_demoInputs[g_demoIndex];
  g_input.p1Prev = g_input.p1;
  // A step left over from a longer demonstration ends this one as its last
  // entry would, with nothing pressed, instead of reading past the table.
  if (g_demoStep < 0 || g_demoStep >= table.length) {
    g_input.p1 = 0;
    g_demoStep = 0;
    g_practiceMode = 1;
    return;
  }
  g_input.p1 = static_cast<uint16_t>(table.entries[g_demoStep] & 0xFFFFu);
  g_demoStep += 1;
  if (g_demoStep >= table.length) {
    g_demoStep = 0;
    g_practiceMode = 1;
  }
}

void ResetBattleState() {
  g_bestComboHits = 0;
  g_bestComboDamage = 0;
  g_fadeState = FADE_IN;
  g_hitImpact = 0;
  g_cameraDistance = 6.0f;
  g_lightLevel = 0.0f;
  g_tickLag = 0.0;
  g_demoStep = 0;
}
