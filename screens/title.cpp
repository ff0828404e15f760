// The title scene: frame pacing, the title's state table, loading the title
// pictures with their packed pixel copies, and the hand-over to the battle.
#include "screens/title.h"

#include <cstring>

#include "battle/game_start.h"
#include "media/bitmaps.h"
#include "media/graphics.h"
#include "media/input.h"
#include "media/line_fades.h"
#include "platform/ddraw.h"
#include "platform/windows.h"
#include "screens/screen_pictures.h"
#include "screens/title_intro.h"
#include "screens/title_menu.h"
#include "shared/battle_state.h"
#include "shared/graphics_slots.h"
#include "shared/scene.h"

int g_loadingStarted;

TitleStateFunction const g_titleStateTable[5] = {
    LoadTitlePictures, RunTitleIntro, RunTitleMenu, RunOptionsScreen, RunLoadingToGame,
};

namespace {

const int kPictureCount = 15;
constexpr double kFrameMs = 16.67;

// The loading picture down to black over the whole screen: 77 calls, the
// battle's sounds already playing.
constexpr LineFadeCall kFadeOutLoading = {0, PICTURE_LOADING, {2, 2, 2}, 0, 0, 240, 320, 2, 2, 2, 2, 1, 16};

// Every full-screen title picture is 320x240; option.bmp holds the labels and
// shine.bmp the 8x8 sparkle.
const int kScreenWidth = 320;
const int kScreenHeight = 240;
const int kOptionWidth = 240;
const int kOptionHeight = 180;
const int kShineSize = 8;

// Files of records 0 to 13, by TitlePictureId.
const char* const TITLE_PICTURE_FILES[14] = {
    "Bmp/title/title.bmp",   "Bmp/title/title.bmp",     "Bmp/title/title2.bmp",
    "Bmp/title/title3.bmp",  "Bmp/title/option.bmp",    "Bmp/title/option.bmp",
    "Bmp/title/loading.bmp", "Bmp/title/logo.bmp",      "Bmp/title/presents.bmp",
    "Bmp/title/_presents.bmp", "Bmp/title/_sword.bmp",  "Bmp/title/action.bmp",
    "Bmp/title/_action.bmp", "Bmp/title/shine.bmp",
};


bool HasSize(IDirectDrawSurface* surface, int width, int height) {
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof(desc));
  desc.dwSize = DDSURFACEDESC_GAME_SIZE;
  if (surface->GetSurfaceDesc(&desc) != 0) return false;
  return desc.dwWidth == static_cast<DWORD>(width) && desc.dwHeight == static_cast<DWORD>(height);
}

// Copies the surface's pixels, row by row with its pitch, into the packed
// block `out` of width x height pixels. When `halve` is set every channel is
// first halved in place on the surface (bits outside the three masks become
// 0). A surface that cannot be locked leaves the copy as it is (zeroed).
void CopyPixels(IDirectDrawSurface* surface, uint16_t* out, int width, int height, bool halve) {
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof(desc));
  desc.dwSize = DDSURFACEDESC_GAME_SIZE;
  if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != 0) return;
  const bool fits = desc.lpSurface != nullptr && desc.lPitch >= width * 2 &&
                    desc.dwWidth >= static_cast<DWORD>(width) && desc.dwHeight >= static_cast<DWORD>(height);
  if (fits) {
    unsigned char* row = static_cast<unsigned char*>(desc.lpSurface);
    for (int y = 0; y < height; ++y, row += desc.lPitch) {
      uint16_t* line = reinterpret_cast<uint16_t*>(row);
      if (halve) {
        for (int x = 0; x < width; ++x) {
          uint32_t p = 0;
          for (int c = 0; c < 3; ++c) {
            const int shift = g_pixelFormat.shift[c];
            p |= ((line[x] & g_pixelFormat.mask[c]) >> (shift + 1)) << shift;
          }
          line[x] = static_cast<uint16_t>(p);
        }
      }
      std::memcpy(out + y * width, line, static_cast<size_t>(width) * 2);
    }
  }
  surface->Unlock(nullptr);
}

// Loads `file` into record `index`, refused unless it is exactly width x
// height, and makes its packed pixel copy when `copy` is set. On failure the
// record is left empty and not loaded.
int LoadPicture(int index, int width, int height, bool copy, bool halve) {
  PictureSlot& slot = g_pictureSlots[index];
  if (!LoadBitmapSurface(TITLE_PICTURE_FILES[index], &slot.surface, 1, 0) ||
      !HasSize(slot.surface, width, height)) {
    ReleasePicture(slot);
    return 0;
  }
  if (copy) {
    slot.pixels = static_cast<uint16_t*>(GlobalAlloc(GPTR, static_cast<SIZE_T>(width) * height * 2));
    if (!slot.pixels) {
      ReleasePicture(slot);
      return 0;
    }
    CopyPixels(slot.surface, slot.pixels, width, height, halve);
  }
  slot.loaded = 1;
  return 1;
}

int LoadScreenPicture(int index) {
  PictureSlot& slot = g_pictureSlots[index];
  if (!LoadPicture(index, kScreenWidth, kScreenHeight, true, false)) return 0;
  SetRect(&slot.rects[4], 0, 0, kScreenWidth, kScreenHeight);
  SetRect(&slot.rects[0], 0, 0, kScreenWidth, kScreenHeight);
  SetRect(&slot.rects[5], 0, 0, 640, 480);
  SetRect(&slot.rects[1], 0, 0, 640, 480);
  return 1;
}

int FailToReadBmp() {
  MessageBoxA(NULL, "Failed to ReadBmp", "", MB_TOPMOST);
  return 0;
}

}  // namespace

int RunTitleScene() {
  while (static_cast<double>(static_cast<uint32_t>(timeGetTime() - g_titleFrameTime)) < kFrameMs) {
  }
  g_titleFrameTime = timeGetTime();

  PollInput();

  const int state = g_titleState;
  const bool known = state >= TITLE_LOAD && state <= TITLE_LOADING;
  if (!known || !g_titleStateTable[state]()) QuitAfterFailure();

  // After a failed hand-over the surfaces no longer exist.
  if (g_primarySurface && g_backBuffer) PresentBackBuffer();
  return 1;
}

int LoadTitlePictures() {
  for (int i = PICTURE_CANVAS; i <= PICTURE_ACTION_MASK; ++i) {
    if (i == PICTURE_OPTION || i == PICTURE_OPTION_DARK || g_pictureSlots[i].loaded) continue;
    if (!LoadScreenPicture(i)) return FailToReadBmp();
  }
  if (!g_pictureSlots[PICTURE_OPTION].loaded &&
      !LoadPicture(PICTURE_OPTION, kOptionWidth, kOptionHeight, false, false))
    return FailToReadBmp();
  if (!g_pictureSlots[PICTURE_OPTION_DARK].loaded &&
      !LoadPicture(PICTURE_OPTION_DARK, kOptionWidth, kOptionHeight, true, true))
    return FailToReadBmp();
  if (!g_pictureSlots[PICTURE_SHINE].loaded && !LoadPicture(PICTURE_SHINE, kShineSize, kShineSize, true, false))
    return FailToReadBmp();
  g_titleState = TITLE_INTRO;
  return 1;
}

int RunLoadingToGame() {
  if (!g_loadingStarted) {
    g_loadingStarted = 1;
    if (!StartGame()) {
      ReleaseGraphicsAfterFailure();
      MessageBoxA(NULL, "シーンの作成に失敗しました。", "警告", MB_TOPMOST);
      return 0;
    }
  }

  if (LineFadeOut(kFadeOutLoading)) {
    BlitCanvasToBackBuffer();
    return 1;
  }

  for (int i = 0; i < kPictureCount; ++i) {
    ReleasePicture(g_pictureSlots[i]);
    g_pictureSlots[i].loaded = 0;
  }
  g_loadingStarted = 0;
  g_titleState = TITLE_LOAD;
  g_sceneIndex = SCENE_BATTLE;
  g_tickClock = static_cast<double>(timeGetTime());
  return 1;
}

void ResetTitleScene() {
  g_titleState = TITLE_LOAD;
  g_titleFrameTime = 0;
  g_loadingStarted = 0;
  ResetTitleIntro();
  ResetTitleMenu();
}
