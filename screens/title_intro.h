// The title intro: logo, sparkles flying along curves to the title, then the
// menu. Defined in screens/title_intro.cpp.
#pragma once

#include "screens/title.h"
#include "shared/title_shine.h"

// The steps of the intro, the values of g_introStep, run in order; a skip
// from any step from INTRO_LOGO_TO_TITLE to INTRO_TO_TITLE2 goes to
// INTRO_SKIPPED.
enum IntroStep {
  INTRO_FADE_IN_LOGO = 0,
  INTRO_LOGO_TO_TITLE = 1,
  INTRO_FLIGHT_TO_PRESENTS = 2,
  INTRO_TO_PRESENTS = 3,
  INTRO_FLIGHT_TO_ACTION = 4,
  INTRO_TO_ACTION = 5,
  INTRO_FLIGHT_TO_SWORD = 6,
  INTRO_TO_TITLE2 = 7,
  INTRO_TO_TITLE3 = 8,
  INTRO_SKIPPED = 9,
};

// IntroStep; INTRO_FADE_IN_LOGO at program start and after every intro.
extern int g_introStep;

// Program start: the intro from its first step, with no blend yet.
void ResetTitleIntro();

// g_introBlend, g_shineX and g_shineY are in "shared/title_shine.h".

// Each sparkle's curve: start, two control points and target, in canvas pixels.
extern int g_shineStartX[400];
extern int g_shineStartY[400];
extern int g_shineCtrl1X[400];
extern int g_shineCtrl1Y[400];
extern int g_shineCtrl2X[400];
extern int g_shineCtrl2Y[400];
extern int g_shineTargetX[400];
extern int g_shineTargetY[400];

// Whether input now skips the rest of the intro: from the end of the logo's
// fade to the cross-fade into title2.
bool IntroSkippable();

// Title state TITLE_INTRO: runs the steps of the intro due this frame;
// always 1.
int RunTitleIntro();
