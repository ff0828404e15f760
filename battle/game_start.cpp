// Starting a game: the player's objects (built once per run) and values, the
// first stage meshes, the fade-in, the play clock, the background loops and
// the first stage.
#include "battle/game_start.h"

#include "battle/hud/screen_quads.h"
#include "battle/stages/items.h"
#include "battle/stages/stage_graph.h"
#include "battle/stages/stage_meshes.h"
#include "media/frame_names.h"
#include "media/sound.h"
#include "platform/d3drm.h"
#include "platform/winmm.h"
#include "shared/battle_state.h"
#include "shared/graphics_slots.h"
#include "shared/player.h"
#include "shared/release_slot.h"
#include "shared/sounds.h"
#include "shared/stages.h"

namespace {

// The model's hands, as the first naming pass of a run numbers them.
constexpr const char* RIGHT_HAND_NAME = "AnimationFrame 4";
constexpr const char* LEFT_HAND_NAME = "AnimationFrame 1";

constexpr float SPIN_2_DEGREES = 0.0349066f;  // the 2P marker's turn per Move step

constexpr const char* ARROW_FILES[3] = {"X/up.x", "X/left.x", "X/right.x"};

// Out of view: 100 above the player.
HRESULT Park(IDirect3DRMFrame* frame) { return frame->SetPosition(g_playerFrame, 0.0f, 100.0f, 0.0f); }

// The named object, when it exists and is a frame, with one reference of its own.
int FindNamedFrame(const char* name, IDirect3DRMFrame** out) {
  IDirect3DRMObject* object = nullptr;
  if (g_d3drm->GetNamedObject(name, &object) != 0 || !object) return 0;
  IDirect3DRMFrame* frame = nullptr;
  const HRESULT hr = object->QueryInterface(IID_IDirect3DRMFrame, reinterpret_cast<void**>(&frame));
  object->Release();
  if (hr != 0 || !frame) return 0;
  *out = frame;
  return 1;
}

// A frame under `parent`, parked, carrying a mesh loaded from `file`.
int BuildParkedMesh(IDirect3DRMFrame* parent, const char* file, IDirect3DRMFrame** frame,
                    IDirect3DRMMeshBuilder** mesh) {
  if (g_d3drm->CreateFrame(parent, frame) != 0) return 0;
  if (Park(*frame) != 0) return 0;
  if (g_d3drm->CreateMeshBuilder(mesh) != 0) return 0;
  if ((*mesh)->Load(const_cast<char*>(file), nullptr, D3DRMLOAD_FROMFILE, nullptr, nullptr) != 0) return 0;
  (*mesh)->SetPerspective(TRUE);
  return (*frame)->AddVisual(*mesh) == 0 ? 1 : 0;
}

int BuildPlayerObjects() {
  if (g_d3drm->CreateFrame(g_playerFrame, &g_playerModelFrame) != 0) return 0;
  if (g_d3drm->CreateAnimationSet(&g_playerAnimSet) != 0) return 0;
  if (g_playerAnimSet->Load(const_cast<char*>("X/Tavo.x"), nullptr, D3DRMLOAD_FROMFILE, nullptr, nullptr,
                            g_playerModelFrame) != 0)
    return 0;

  IDirect3DRMFrame2* model = nullptr;
  if (g_playerModelFrame->QueryInterface(IID_IDirect3DRMFrame2, reinterpret_cast<void**>(&model)) != 0 || !model)
    return 0;
  NameFramesRecursively(model);
  model->Release();

  if (!FindNamedFrame(RIGHT_HAND_NAME, &g_rightHandFrame)) return 0;
  if (!FindNamedFrame(LEFT_HAND_NAME, &g_leftHandFrame)) return 0;

  if (g_d3drm->CreateFrame(g_rightHandFrame, &g_rightSwordTip) != 0) return 0;
  if (g_rightSwordTip->SetPosition(g_rightHandFrame, -0.3f, 0.3f, -0.6f) != 0) return 0;
  if (g_d3drm->CreateFrame(g_leftHandFrame, &g_leftSwordTip) != 0) return 0;
  if (g_leftSwordTip->SetPosition(g_leftHandFrame, 0.3f, 0.3f, -0.8f) != 0) return 0;

  for (int k = 0; k < 10; ++k) {
    if (!BuildParkedMesh(g_sceneFrame, "X/Ref_sword.x", &g_rightTrailFrames[k], &g_rightTrailMeshes[k])) return 0;
    if (!BuildParkedMesh(g_sceneFrame, "X/Lef_sword.x", &g_leftTrailFrames[k], &g_leftTrailMeshes[k])) return 0;
  }
  for (int k = 0; k < 3; ++k)
    if (!BuildParkedMesh(g_playerFrame, ARROW_FILES[k], &g_exitArrowFrames[k], &g_exitArrowMeshes[k])) return 0;

  if (!BuildParkedMesh(g_worldFrame, "X/2p.x", &g_twoPlayerMarkerFrame, &g_twoPlayerMarkerMesh)) return 0;
  g_twoPlayerMarkerFrame->SetRotation(g_twoPlayerMarkerFrame, 0.0f, 1.0f, 0.0f, SPIN_2_DEGREES);
  return 1;
}

}  // namespace

void ResetPlayerValues() {
  for (int& slot : g_itemSlots) slot = ITEM_NONE;
  g_playerHp = 100;
  g_playerMaxHp = 100;
  g_playerState = PLAYER_STAND;
  g_playerAnimTime = 5.0f;
  g_playerSpeed = 0.02f;
  g_playerAttack = 10;
  g_playerDefence = 7;
  g_stageIndex = STAGE_FINAL;  // the first stage change enters stage 0
  g_stageClear = STAGE_FIGHTING;
  g_spellKind = SPELL_FIRE;
  g_spellStock = 1;
  g_itemCursor = 0;
  for (int k = 0; k < 10; ++k) {
    g_rightTrailInUse[k] = 0;
    g_leftTrailInUse[k] = 0;
  }
}

int StartGame() {
  if (!LoadPlayer()) return 0;
  if (!LoadStageMeshes()) return 0;
  SetupScreenQuads();
  g_fadeState = FADE_IN;
  // One reading for both ends of the play clock, so the first HUD frame
  // starts from zero instead of a wrapped difference.
  const uint32_t now = timeGetTime();
  g_playNowTime = now;
  g_playStartTime = now;
  PlaySoundLoop(SOUND_SPULSS);
  PlaySoundLoop(SOUND_BACK);
  EnterNextStage();
  return 1;
}

int LoadPlayer() {
  if (!g_playerLoaded) {
    if (!BuildPlayerObjects()) return 0;
    g_playerLoaded = 1;
  }
  if (g_playerModelFrame->SetPosition(g_playerFrame, 0.0f, 0.0f, 0.0f) != 0) return 0;
  if (g_playerModelFrame->SetOrientation(g_sceneFrame, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f) != 0) return 0;
  if (g_playerFrame->SetPosition(g_sceneFrame, 8.0f, 0.0f, 8.0f) != 0) return 0;
  ResetPlayerValues();
  return 1;
}

void ResetPlayerObjects() {
  g_playerAnimSet = nullptr;
  g_playerModelFrame = nullptr;
  g_leftHandFrame = nullptr;
  g_rightHandFrame = nullptr;
  g_leftSwordTip = nullptr;
  g_rightSwordTip = nullptr;
  for (int k = 0; k < 10; ++k) {
    g_rightTrailFrames[k] = nullptr;
    g_leftTrailFrames[k] = nullptr;
    g_rightTrailMeshes[k] = nullptr;
    g_leftTrailMeshes[k] = nullptr;
  }
  g_twoPlayerMarkerFrame = nullptr;
  g_twoPlayerMarkerMesh = nullptr;
  g_playerLoaded = 0;
}

void ReleasePlayerObjects() {
  ReleaseSlot(g_playerAnimSet);
  ReleaseSlot(g_playerModelFrame);
  ReleaseSlot(g_leftHandFrame);
  ReleaseSlot(g_rightHandFrame);
  ReleaseSlot(g_leftSwordTip);
  ReleaseSlot(g_rightSwordTip);
  for (int k = 0; k < 10; ++k) {
    ReleaseSlot(g_rightTrailFrames[k]);
    ReleaseSlot(g_leftTrailFrames[k]);
    ReleaseSlot(g_rightTrailMeshes[k]);
    ReleaseSlot(g_leftTrailMeshes[k]);
  }
  ReleaseSlot(g_twoPlayerMarkerFrame);
  ReleaseSlot(g_twoPlayerMarkerMesh);
}

