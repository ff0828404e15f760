// The player's basic states: stand, walk, run, fall, collapse, flinch, knock-down.
#include "battle/player/player_states.h"

#include "battle/stages/items.h"
#include "battle/world/characters.h"
#include "media/sound.h"
#include "platform/d3drm.h"
#include "shared/battle_state.h"
#include "shared/effects.h"
#include "shared/graphics_slots.h"
#include "shared/input_state.h"
#include "shared/options.h"
#include "shared/player.h"

namespace {

constexpr int kDirectionBits = INPUT_UP | INPUT_DOWN | INPUT_LEFT | INPUT_RIGHT;
constexpr int kSpellGuardTicks = 50;
constexpr int kGetUpGuardTicks = 100;
constexpr float kWalkStartTime = 7.0f;
constexpr float kCastTime = 255.0f;

void PoseAndAdvance(float step) {
  g_playerAnimSet->SetTime(g_playerAnimTime);
  g_playerAnimTime += step;
}

bool Held(int bit) { return (g_input.p1 & bit) != 0; }
bool DirectionHeld() { return (g_input.p1 & kDirectionBits) != 0; }

void Enter(int state, float time) {
  g_playerState = state;
  g_playerAnimTime = time;
}

void BackToStandClearingInput() {
  g_playerAnimTime = kStandTime;
  for (int& slot : g_commandQueue) slot = COMMAND_NONE;
  g_chargeCommand = CHARGE_NONE;
  g_playerState = PLAYER_STAND;
}

void StartGuard(int ticks) {
  g_effects[FX_GUARD_RING + 0].state = FX_STATE_START;
  g_playerGuardTicks = ticks;
}

// Spends one spell and starts its cast.
void CastSpell() {
  PlaySound(SOUND_CHARGE2);
  g_spellStock -= 1;
  StartGuard(kSpellGuardTicks);
  Enter(PLAYER_CAST_SPELL, kCastTime);
}

// The item and spell buttons of stand, walk and run.
void ItemAndSpellButtons() {
  if (Held(INPUT_ITEM)) {
    if (g_practiceMode > 0) g_practiceMode = 2;  // the chosen demonstration plays
    else UseSelectedItem();
  }
  if (Held(INPUT_SPELL) && g_spellStock > 0) {
    if (g_practiceMode > 0) {
      g_fadeState = FADE_OUT;  // practice ends: back to the title, the stock kept
      return;
    }
    CastSpell();
  }
}

// Walk and run: the loop, back to stand once no direction is held, then the buttons.
int MovingLoop(float loopEnd, float loopStart) {
  PoseAndAdvance(0.1f);
  if (g_playerAnimTime >= loopEnd) g_playerAnimTime = loopStart;
  if (!DirectionHeld()) Enter(PLAYER_STAND, kStandTime);
  ItemAndSpellButtons();
  return 1;
}

}  // namespace

int UpdatePlayerStand() {
  PoseAndAdvance(0.05f);
  if (g_playerAnimTime >= 7.0f) g_playerAnimTime = kStandTime;
  if (DirectionHeld()) Enter(PLAYER_WALK, kWalkStartTime);
  ItemAndSpellButtons();
  return 1;
}

// Walk loop 1 to 5 (entered at 7), run loop 12 to 16 (entered at 10).
int UpdatePlayerWalk() { return MovingLoop(5.0f, 1.0f); }
int UpdatePlayerRun() { return MovingLoop(16.0f, 12.0f); }

int UpdatePlayerFall() {
  PoseAndAdvance(0.05f);
  if (g_playerAnimTime > 24.0f && g_playerAnimTime < 25.0f) g_playerAnimTime = 24.0f;  // held in the air
  const CharacterRow& body = g_characterRows[0];
  if (body.position.y == body.groundY && g_playerAnimTime == 24.0f) g_playerAnimTime = 25.0f;  // landed
  if (g_playerAnimTime >= 26.0f) Enter(PLAYER_STAND, kStandTime);
  return 1;
}

int UpdatePlayerCollapse() {
  PoseAndAdvance(0.15f);
  if (g_playerAnimTime >= 271.0f) g_playerAnimTime = 271.0f;
  return 1;
}

int UpdatePlayerFlinch() {
  PoseAndAdvance(0.1f);
  g_playerFrame->SetPosition(g_playerModelFrame, 0.0f, 0.0f, 0.01f);
  if (g_playerAnimTime <= 8.0f) g_playerFrame->SetPosition(g_playerModelFrame, 0.0f, 0.0f, 0.05f);
  if (Held(INPUT_SPELL) && g_spellStock > 0) {
    // The cast ends with the flinch below on this same tick: the spell is
    // spent and the guard given, but nothing is cast.
    if (g_practiceMode > 0) g_fadeState = FADE_OUT;
    else CastSpell();
  }
  if (g_playerAnimTime >= 9.0f) BackToStandClearingInput();
  return 1;
}

int UpdatePlayerKnockdown() {
  const bool beaten = g_playerHp < 1;
  PoseAndAdvance(0.1f);
  if (beaten) g_playerAnimTime -= 0.05f;  // a beaten player falls at half speed
  if (g_playerAnimTime < 36.0f)
    g_playerFrame->SetPosition(g_playerModelFrame, 0.0f, 0.0f, beaten ? 0.025f : 0.05f);
  if (g_playerAnimTime > 34.0f && g_playerAnimTime < 34.5f) {
    PlaySound(SOUND_DOWN);
    g_effects[FX_IMPACT_RING + 0].state = FX_STATE_START;
  }
  if (beaten && g_playerAnimTime >= 36.0f) {
    g_playerAnimTime = 36.0f;  // lies still while the fade-out leads to game over
    g_fadeState = FADE_OUT;
    return 1;
  }
  if (g_playerAnimTime >= 40.0f) {
    StartGuard(kGetUpGuardTicks);
    BackToStandClearingInput();
  }
  return 1;
}
