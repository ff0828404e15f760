// The ending: the last battle frame captured as a texture lights up on ten
// panels flying away from the camera while the characters finish their
// animations; then the picture of the end, the best time kept in "se.dat",
// the times of a timed game, and back to the title.
#include "screens/ending.h"

#include <cstdint>
#include <cstring>

#include "battle/effects/effect_builders.h"
#include "battle/effects/effect_table.h"
#include "battle/hud/play_time.h"
#include "battle/player/player_movement.h"
#include "battle/stages/stage_graph.h"
#include "battle/world/body_physics.h"
#include "media/graphics.h"
#include "media/input.h"
#include "media/line_fades.h"
#include "media/sound.h"
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "platform/ddraw.h"
#include "platform/windows.h"
#include "screens/screen_pictures.h"
#include "shared/effects.h"
#include "shared/enemies.h"
#include "shared/graphics_slots.h"
#include "shared/input_state.h"
#include "shared/options.h"
#include "shared/player.h"
#include "shared/scene.h"
#include "shared/sounds.h"
#include "shared/stages.h"
#include "shared/textures.h"

uint32_t g_endingFrameTime;
int g_endingStep;
float g_endingCounter;
float g_endingSpeed;
float g_endingPanelLevels[10];

namespace {

constexpr double kFrameMs = 33.33;
constexpr uint16_t kAnyInput = 0x3FF;
constexpr int kPanelCount = 10;
constexpr int kPictureRecord = 1;

// The finale's distance counter: it starts at 1, grows by a speed that grows
// by 0.2 a frame, lights panels below 900 and ends above 1000.
constexpr float kCounterStart = 1.0f;
constexpr float kSpeedStart = 0.5f;
constexpr float kSpeedGrowth = 0.2f;
constexpr float kLastLitCounter = 900.0f;
constexpr float kCounterEnd = 1000.0f;
constexpr float kCounterAfterEnd = 600.0f;
constexpr float kPanelFade = 0.1f;
constexpr float kPanelSpin = 3.14159265358979f / 18.0f;  // per counter unit, for the scene's Move(0.1)
constexpr float kPanelsAhead = 3.34f;
constexpr float kBackPlane = 500.0f;

// The last 3D frame down to black: 81 calls.
constexpr LineFadeCall kFadeOut3d = {0, 0, {2, 2, 2}, 0, 0, 240, 320, 2, 2, 2, 2, 20, 20};
// The picture of the end up from black: 83 calls.
constexpr LineFadeCall kFadeInPicture = {0, kPictureRecord, {1, 1, 1}, 0, 0, 240, 320, 2, 2, 2, 2, 20, 50};
// The picture down to black: 111 calls.
constexpr LineFadeCall kFadeOutPicture = {0, kPictureRecord, {1, 1, 1}, 0, 0, 240, 320, 2, 2, 2, 2, 20, 50};

// The file is written beside its final name and renamed over it only when
// whole, so a failed write never loses the record already on disk.
const char* const kBestTimeFile = "se.dat";
const char* const kBestTimeNewFile = "se.dat.new";

constexpr int kCaptureSize = 512;
constexpr SIZE_T kCaptureBytes = kCaptureSize * kCaptureSize * 2;

bool TimedGame() { return g_twoPlayer == 0 && g_practiceMode == 0 && g_difficulty == 2; }

IDirect3DRMFrame* PanelRoot() { return g_effects[FX_ENDING_PANELS].frame; }

// Null for a panel the builder did not get to.
EffectPart* Panel(int i) {
  EffectRecord& record = g_effects[FX_ENDING_PANELS];
  if (!record.parts || i >= record.partCount || !record.parts[i].frame) return nullptr;
  return &record.parts[i];
}

// The panel's axes like the scene's, then turned to face the camera.
void FaceCamera(IDirect3DRMFrame* frame) {
  frame->SetOrientation(g_sceneFrame, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
  frame->LookAt(g_cameraFrame, g_sceneFrame, D3DRMCONSTRAIN_Z);
}

void StartFinale() {
  CaptureScreenTexture();  // the back buffer still holds the last battle frame
  if (g_mapFrame) g_mapFrame->SetPosition(g_sceneFrame, 0.0f, 100.0f, 0.0f);
  if (g_minimapFrame) g_minimapFrame->SetPosition(g_cameraFrame, 0.0f, 100.0f, 0.0f);
  if (IDirect3DRMFrame* root = PanelRoot()) {
    root->SetPosition(g_cameraFrame, 0.0f, 0.0f, kPanelsAhead);
    root->LookAt(g_cameraFrame, g_sceneFrame, D3DRMCONSTRAIN_Z);
  }
  // Nothing sets it back: later battles draw this far too.
  g_viewport->SetBack(kBackPlane);
  for (int i = 0; i < kPanelCount; ++i) {
    if (EffectPart* panel = Panel(i)) FaceCamera(panel->frame);
    g_endingPanelLevels[i] = 1.0f;
  }
  StopBattleLoops();
  PlaySound(SOUND_CHARGE2);
  g_endingCounter = kCounterStart;
  g_endingSpeed = kSpeedStart;
}

// The first dark panel is placed farther away and turned by `counter`
// degrees about its axis; at most one a frame.
void LightPanel() {
  IDirect3DRMFrame* root = PanelRoot();
  for (int i = 0; i < kPanelCount; ++i) {
    if (g_endingPanelLevels[i] < 1.0f) continue;
    g_endingPanelLevels[i] = 0.0f;
    EffectPart* panel = Panel(i);
    if (!panel || !root) return;
    IDirect3DRMFrame* frame = panel->frame;
    frame->SetPosition(root, 0.0f, 0.0f, -0.1f * g_endingCounter);
    FaceCamera(frame);
    frame->SetRotation(root, 0.0f, 0.0f, 1.0f, g_endingCounter * kPanelSpin);
    g_sceneFrame->Move(0.1f);
    frame->SetRotation(root, 0.0f, 0.0f, 1.0f, 0.0f);
    return;
  }
}

// A lit panel flashes at 0.9 and fades to black over ten frames.
void FadePanels() {
  for (int i = 0; i < kPanelCount; ++i) {
    float level = g_endingPanelLevels[i] + kPanelFade;
    if (level > 1.0f) level = 1.0f;
    g_endingPanelLevels[i] = level;
    EffectPart* panel = Panel(i);
    if (!panel || !panel->material) continue;
    D3DMATERIAL material = {};
    material.dwSize = sizeof(D3DMATERIAL);
    material.emissive.r = 1.0f - level;
    material.emissive.g = 1.0f - level;
    material.emissive.b = 1.0f - level;
    panel->material->SetMaterial(&material);
  }
}

// The characters finish what they were doing: no input, AI or camera.
void RunCharacters() {
  for (int s = 0; s < 3; ++s) {
    const EnemySlot& slot = g_enemySlots[s];
    if (slot.active && slot.state >= ENEMY_STAND && slot.state <= ENEMY_ATTACK3) g_enemyStateTable[slot.state](s);
  }
  if (g_playerState >= PLAYER_STAND && g_playerState <= PLAYER_WIND_SPELL) g_playerStateTable[g_playerState]();
  UpdateEffects();
  UpdateBodies();
  if (g_effects[FX_FIRE].state < 1 && g_effectDetail > 0) UpdateSwordAfterimages();
}

void RunFinaleFrame() {
  g_endingCounter += g_endingSpeed;
  if (g_endingCounter > kCounterEnd) {
    g_endingCounter = kCounterAfterEnd;
    g_endingStep = ENDING_GRAB_LAST_FRAME;
  }
  g_endingSpeed += kSpeedGrowth;
  if (g_endingCounter < kLastLitCounter) LightPanel();
  FadePanels();
  RunCharacters();
  g_viewport->Clear();
  g_viewport->Render(g_sceneFrame);
  g_rmDevice->Update();
}

void ParkAndRelease() {
  if (IDirect3DRMFrame* root = PanelRoot()) root->SetPosition(g_sceneFrame, 0.0f, 100.0f, 0.0f);
  g_worldFrame->SetPosition(g_sceneFrame, 0.0f, 0.0f, 0.0f);
  g_sceneFrame->Move(1.0f);
  ReleaseScreenPictures();
  g_endingCounter = 0.0f;
}

// Row by row with each surface's own pitch; a surface smaller than the
// capture leaves the rest of the block zero.
void CopyRowsToBlock(IDirectDrawSurface* surface, uint16_t* block) {
  ForEachLockedRow(surface, kCaptureSize, kCaptureSize, [block](int y, const uint16_t* line, int columns) {
    std::memcpy(block + y * kCaptureSize, line, static_cast<size_t>(columns) * 2);
  });
}

// Each line mirrored left to right: the frame's left edge lands on the
// texture's right edge.
void FillMirrored(IDirectDrawSurface* surface, const uint16_t* block) {
  ForEachLockedRow(surface, kCaptureSize, kCaptureSize, [block](int y, uint16_t* line, int columns) {
    const uint16_t* source = block + y * kCaptureSize;
    for (int x = 0; x < columns; ++x) line[x] = source[kCaptureSize - 1 - x];
  });
}

IDirectDrawSurface* CreateCaptureSurface(DWORD caps) {
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof(desc));
  desc.dwSize = DDSURFACEDESC_GAME_SIZE;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = kCaptureSize;
  desc.dwHeight = kCaptureSize;
  desc.ddsCaps.dwCaps = caps;
  if (g_primarySurface) g_primarySurface->GetPixelFormat(&desc.ddpfPixelFormat);
  IDirectDrawSurface* surface = nullptr;
  if (!g_ddraw || g_ddraw->CreateSurface(&desc, &surface, nullptr) != 0) return nullptr;
  return surface;
}

// The texture interface, or null after the box.
IDirect3DTexture2* MakeCaptureTexture(const uint16_t* block) {
  IDirectDrawSurface* surface = CreateCaptureSurface(DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY);
  if (!surface) return nullptr;
  FillMirrored(surface, block);
  IDirect3DTexture2* texture = nullptr;
  if (surface->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(&texture)) != 0 || !texture) {
    MessageBoxA(NULL, "テクスチャの作成に失敗しました。", "", MB_TOPMOST);
    texture = nullptr;
  }
  surface->Release();  // the texture interface keeps its own reference
  return texture;
}

}  // namespace

int WriteBestTimeFile() {
  unsigned char bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(g_bestTime >> (8 * i));
  HANDLE file = CreateFileA(kBestTimeNewFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool written = false;
  if (file != INVALID_HANDLE_VALUE) {
    DWORD count = 0;
    written = WriteFile(file, bytes, 4, &count, nullptr) && count == 4;
    written = CloseHandle(file) && written;
  }
  if (written && MoveFileExA(kBestTimeNewFile, kBestTimeFile, MOVEFILE_REPLACE_EXISTING)) return 1;
  if (file != INVALID_HANDLE_VALUE) DeleteFileA(kBestTimeNewFile);
  MessageBoxA(NULL, "ファイルの書き込みに失敗しました。", "", MB_TOPMOST);
  return 0;
}

int CaptureScreenTexture() {
  IDirectDrawSurface* work = CreateCaptureSurface(DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
  if (!work) return 0;
  RECT whole = {0, 0, kCaptureSize, kCaptureSize};
  RECT screen = {0, 0, 640, 480};
  if (g_backBuffer) work->Blt(&whole, g_backBuffer, &screen, DDBLT_WAIT, nullptr);

  uint16_t* block = static_cast<uint16_t*>(GlobalAlloc(GPTR, kCaptureBytes));
  IDirect3DTexture2* texture = nullptr;
  if (block) {
    CopyRowsToBlock(work, block);
    texture = MakeCaptureTexture(block);
    GlobalFree(block);
  }
  work->Release();
  if (!texture) return 0;

  // Only now is the texture of an earlier ending let go.
  TextureSlot& slot = g_effectTextures[TEX_SCREEN_CAPTURE];
  if (slot.texture) slot.texture->Release();
  slot.texture = texture;
  slot.handle = 0;
  texture->GetHandle(g_d3dDevice, &slot.handle);
  return 1;
}

int RunEndingScene() {
  while (static_cast<double>(static_cast<uint32_t>(timeGetTime() - g_endingFrameTime)) < kFrameMs) {
  }
  g_endingFrameTime = timeGetTime();
  PollInput();
  if (!UpdateEnding()) QuitAfterFailure();
  PresentBackBuffer();
  return 1;
}

int UpdateEnding() {
  if (g_endingStep == ENDING_BUILD_PANELS) {
    CreateEndingPanels();  // later endings reuse them
    g_endingStep = ENDING_START;
  }
  if (g_endingStep == ENDING_START) {
    if (!LoadScreenPictures("Bmp/title/end.bmp")) return 0;
    StartFinale();
    g_endingStep = ENDING_FINALE;
  }
  if (g_endingStep == ENDING_FINALE) {
    RunFinaleFrame();
  }
  if (g_endingStep == ENDING_GRAB_LAST_FRAME) {
    PictureSlot& canvas = g_pictureSlots[PICTURE_CANVAS];
    canvas.surface->Blt(&canvas.rects[0], g_backBuffer, &canvas.rects[5], DDBLT_WAIT, nullptr);
    g_endingStep = ENDING_FADE_OUT_3D;
  }
  if (g_endingStep == ENDING_FADE_OUT_3D) {
    if (!LineFadeOut(kFadeOut3d)) g_endingStep = ENDING_FADE_IN_PICTURE;
    BlitCanvasToBackBuffer();
  }
  if (g_endingStep == ENDING_FADE_IN_PICTURE) {
    if (!LineFadeIn(kFadeInPicture)) g_endingStep = ENDING_WRITE_BEST_TIME;
    BlitCanvasToBackBuffer();
  }
  if (g_endingStep == ENDING_WRITE_BEST_TIME) {
    WriteBestTimeFile();  // every ending, changed or not
    g_endingStep = ENDING_SHOW_TIMES;
  }
  if (g_endingStep == ENDING_SHOW_TIMES) {
    if (TimedGame()) {
      const uint32_t before = g_bestTime;
      DrawPlayTime();
      DrawBestTime();
      // A new record goes to the file at once, not only at the next ending.
      if (g_bestTime != before) WriteBestTimeFile();
    }
    if (g_input.p1 & kAnyInput) g_endingStep = ENDING_FADE_OUT_PICTURE;
  }
  if (g_endingStep == ENDING_FADE_OUT_PICTURE) {
    if (!LineFadeOut(kFadeOutPicture)) g_endingStep = ENDING_RELEASE;
    BlitCanvasToBackBuffer();
  }
  if (g_endingStep == ENDING_RELEASE) {
    ParkAndRelease();
    g_endingStep = ENDING_START;
    ResetStageActors();
    g_sceneIndex = SCENE_TITLE;
  }
  return 1;
}
