// The game-over screen: the battle's loops stop, the game-over sound plays,
// the picture fades in from black, waits for any input of player 1, fades out
// to black and the title returns.
#include "screens/game_over.h"

#include <cstdint>

#include "media/graphics.h"
#include "media/input.h"
#include "media/line_fades.h"
#include "media/sound.h"
#include "platform/windows.h"
#include "screens/screen_pictures.h"
#include "shared/graphics_slots.h"
#include "shared/input_state.h"
#include "shared/scene.h"
#include "shared/sounds.h"

uint32_t g_gameOverFrameTime;
int g_gameOverStep;

namespace {

constexpr double kFrameMs = 33.33;
constexpr uint16_t kAnyInput = 0x3FF;  // the ten bits of an input word
constexpr int kPictureRecord = 1;

enum GameOverStep {
  GAME_OVER_LOAD = 0,
  GAME_OVER_FADE_IN = 1,
  GAME_OVER_WAIT = 2,
  GAME_OVER_FADE_OUT = 3,
  GAME_OVER_RELEASE = 4,
};

// From black up to the picture, one unit per channel a frame: 65 calls.
constexpr LineFadeCall kFadeIn = {0, kPictureRecord, {1, 1, 1}, 0, 0, 240, 320, 2, 2, 2, 2, 20, 32};
// The picture down to black: 111 calls.
constexpr LineFadeCall kFadeOut = {0, kPictureRecord, {1, 1, 1}, 0, 0, 240, 320, 2, 2, 2, 2, 20, 50};

}  // namespace

int RunGameOverScene() {
  while (static_cast<double>(static_cast<uint32_t>(timeGetTime() - g_gameOverFrameTime)) < kFrameMs) {
  }
  g_gameOverFrameTime = timeGetTime();
  PollInput();
  if (!UpdateGameOver()) QuitAfterFailure();
  PresentBackBuffer();
  return 1;
}

int UpdateGameOver() {
  if (g_gameOverStep == GAME_OVER_LOAD) {
    if (!LoadScreenPictures("Bmp/title/gameover.bmp")) return 0;
    StopBattleLoops();
    PlaySound(SOUND_END);
    g_gameOverStep = GAME_OVER_FADE_IN;
  }
  if (g_gameOverStep == GAME_OVER_FADE_IN) {
    if (!LineFadeIn(kFadeIn)) g_gameOverStep = GAME_OVER_WAIT;
  }
  if (g_gameOverStep == GAME_OVER_WAIT) {
    // A key held since the battle counts, not only a new press.
    if (g_input.p1 & kAnyInput) g_gameOverStep = GAME_OVER_FADE_OUT;
  }
  if (g_gameOverStep == GAME_OVER_FADE_OUT) {
    if (!LineFadeOut(kFadeOut)) g_gameOverStep = GAME_OVER_RELEASE;
  }
  if (g_gameOverStep == GAME_OVER_RELEASE) {
    ReleaseScreenPictures();
    StopSound(SOUND_END);
    g_sceneIndex = SCENE_TITLE;
    g_gameOverStep = GAME_OVER_LOAD;
    return 1;
  }
  BlitCanvasToBackBuffer();
  return 1;
}
