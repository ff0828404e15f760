// The title intro: the logo fades in and becomes the title picture, then 400
// sparkles fly along cubic curves into three words of mask pictures, and the
// title2 and title3 pictures lead to the menu. Any input in the middle steps
// skips to title3 fading in from white.
#include "screens/title_intro.h"

#include <cstdint>
#include <cstdlib>

#include "media/canvas_effects.h"
#include "media/line_fades.h"
#include "media/sound.h"
#include "platform/windows.h"
#include "screens/screen_pictures.h"
#include "screens/title_state.h"
#include "shared/input_state.h"
#include "shared/pictures.h"

int g_introStep;
int g_shineStartX[400];
int g_shineStartY[400];
int g_shineCtrl1X[400];
int g_shineCtrl1Y[400];
int g_shineCtrl2X[400];
int g_shineCtrl2Y[400];
int g_shineTargetX[400];
int g_shineTargetY[400];

namespace {

const int kSparkles = 400;
constexpr uint16_t kAnyInput = 0x3FF;  // the ten bits of an input word

// The logo up from black over the whole screen: 51 calls.
constexpr LineFadeCall kFadeInLogo = {0, PICTURE_LOGO, {2, 2, 2}, 0, 0, 240, 320, 2, 2, 2, 2, 1, 18};
// After a skip, title3 down from white over the whole screen: 63 calls.
constexpr LineFadeCall kFadeInTitle3 = {1, PICTURE_TITLE3, {1, 1, 1}, 0, 0, 240, 320, 2, 2, 2, 2, 1, 30};
const int kMaskWidth = 320;
const int kMaskPixels = 320 * 240;

int RandomX() { return rand() % 280 + 20; }
int RandomY() { return rand() % 200 + 20; }

void NewControlPoints(int i) {
  // One draw per statement: the order of the draws is part of the intro.
  g_shineCtrl1X[i] = RandomX();
  g_shineCtrl1Y[i] = RandomY();
  g_shineCtrl2X[i] = RandomX();
  g_shineCtrl2Y[i] = RandomY();
}

void NewCurvesFromRandomPlaces() {
  for (int i = 0; i < kSparkles; ++i) {
    g_shineStartX[i] = RandomX();
    g_shineStartY[i] = RandomY();
    NewControlPoints(i);
  }
}

void NewCurvesFromLastTargets() {
  for (int i = 0; i < kSparkles; ++i) {
    g_shineStartX[i] = g_shineTargetX[i];
    g_shineStartY[i] = g_shineTargetY[i];
    NewControlPoints(i);
  }
}

// Hands the mask's black pixels out to the sparkles in scan order, wrapping
// round when there are fewer than 400. The scan gives up after one whole
// pass without a black pixel: such a mask has no word, and its sparkles fly
// back to where they started.
void TargetsFromMask(int mask) {
  const uint16_t* pixels = g_pictureSlots[mask].pixels;
  int k = 0;
  for (int i = 0; i < kSparkles; ++i) {
    int misses = 0;
    while (pixels && pixels[k] != 0 && misses < kMaskPixels) {
      k = (k + 1) % kMaskPixels;
      ++misses;
    }
    if (!pixels || misses == kMaskPixels) {
      for (int j = i; j < kSparkles; ++j) {
        g_shineTargetX[j] = g_shineStartX[j];
        g_shineTargetY[j] = g_shineStartY[j];
      }
      break;
    }
    g_shineTargetX[i] = k % kMaskWidth - 4;
    g_shineTargetY[i] = k / kMaskWidth - 4;
    k = (k + 1) % kMaskPixels;
  }
  g_introBlend = 0.0f;
}

int BezierPoint(float t, float u, int start, int ctrl1, int ctrl2, int target) {
  const float p = u * u * u * static_cast<float>(start) + 3.0f * t * u * u * static_cast<float>(ctrl1) +
                  3.0f * t * t * u * static_cast<float>(ctrl2) + t * t * t * static_cast<float>(target);
  return static_cast<int>(p);
}

// One frame of a flight; 1 on its final frame, which draws the sparkles where
// they were, moves on to `next` and ends the intro's frame there.
int FlightFrame(IntroStep next) {
  g_introBlend = g_introBlend + 0.01f;
  if (g_introBlend > 1.0f) {
    DrawTitleShine(PICTURE_TITLE, PICTURE_SHINE);
    g_introBlend = 0.0f;
    g_introStep = next;
    return 1;
  }
  const float t = g_introBlend;
  const float u = 1.0f - t;
  for (int i = 0; i < kSparkles; ++i) {
    g_shineX[i] = BezierPoint(t, u, g_shineStartX[i], g_shineCtrl1X[i], g_shineCtrl2X[i], g_shineTargetX[i]);
    g_shineY[i] = BezierPoint(t, u, g_shineStartY[i], g_shineCtrl1Y[i], g_shineCtrl2Y[i], g_shineTargetY[i]);
  }
  DrawTitleShine(PICTURE_TITLE, PICTURE_SHINE);
  return 0;
}

void PauseOneSecond() {
  while (static_cast<uint32_t>(timeGetTime() - g_titleFrameTime) < 1000u) {
  }
  g_titleFrameTime = timeGetTime();
}

}  // namespace

bool IntroSkippable() { return g_introStep >= INTRO_LOGO_TO_TITLE && g_introStep <= INTRO_TO_TITLE2; }

int RunTitleIntro() {
  if (g_introStep == INTRO_FADE_IN_LOGO) {
    if (!LineFadeIn(kFadeInLogo)) g_introStep = INTRO_LOGO_TO_TITLE;
  }
  if (g_introStep == INTRO_LOGO_TO_TITLE) {
    if (!CrossFadePicture(PICTURE_TITLE, PICTURE_LOGO, 1)) {
      g_introStep = INTRO_FLIGHT_TO_PRESENTS;
      NewCurvesFromRandomPlaces();
      TargetsFromMask(PICTURE_PRESENTS_MASK);
    }
  }
  if (g_introStep == INTRO_FLIGHT_TO_PRESENTS && FlightFrame(INTRO_TO_PRESENTS)) return 1;
  if (g_introStep == INTRO_TO_PRESENTS) {
    if (!CrossFadePicture(PICTURE_PRESENTS, 0, 4)) {
      PauseOneSecond();
      g_introStep = INTRO_FLIGHT_TO_ACTION;
      NewCurvesFromLastTargets();
      TargetsFromMask(PICTURE_ACTION_MASK);
    }
  }
  if (g_introStep == INTRO_FLIGHT_TO_ACTION && FlightFrame(INTRO_TO_ACTION)) return 1;
  if (g_introStep == INTRO_TO_ACTION) {
    if (!CrossFadePicture(PICTURE_ACTION, 0, 4)) {
      PauseOneSecond();
      g_introStep = INTRO_FLIGHT_TO_SWORD;
      NewCurvesFromLastTargets();
      TargetsFromMask(PICTURE_SWORD_MASK);
    }
  }
  if (g_introStep == INTRO_FLIGHT_TO_SWORD && FlightFrame(INTRO_TO_TITLE2)) return 1;
  if (g_introStep == INTRO_TO_TITLE2) {
    if (!CrossFadePicture(PICTURE_TITLE2, 0, 4)) {
      PauseOneSecond();
      g_introStep = INTRO_TO_TITLE3;
    }
  }
  if (g_introStep == INTRO_TO_TITLE3) {
    if (!CrossFadePicture(PICTURE_TITLE3, PICTURE_TITLE2, 1)) {
      PlaySound(SOUND_STYLIST);
      PauseOneSecond();
      g_titleState = TITLE_MENU;
      g_introStep = INTRO_FADE_IN_LOGO;
    }
  }
  if (g_introStep == INTRO_SKIPPED) {
    if (!LineFadeIn(kFadeInTitle3)) {
      g_titleState = TITLE_MENU;
      g_introStep = INTRO_FADE_IN_LOGO;
    }
  }

  if (IntroSkippable() && (g_input.p1 & kAnyInput) != 0) {
    PlaySound(SOUND_STYLIST);
    // The picture effect left open by the skip would otherwise carry its
    // half-done run into the next intro.
    CancelCrossFade();
    CancelLineFades();
    g_introStep = INTRO_SKIPPED;  // its fade starts on the next frame
  }

  BlitCanvasToBackBuffer();
  return 1;
}

void ResetTitleIntro() {
  g_introStep = 0;
  g_introBlend = 0.0f;
}
