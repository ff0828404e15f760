// The title intro: logo, sparkles flying along curves to the title, then the
// menu. Defined in screens/title_intro.cpp.
#pragma once

#include "shared/title.h"

// The intro's current step, 0..9; 0 at program start and after every intro.
extern int g_introStep;

// Program start: the intro from its first step, with no blend yet.
void ResetTitleIntro();

// g_introBlend, g_shineX and g_shineY are in "shared/title.h".

// Each sparkle's curve: start, two control points and target, in canvas pixels.
extern int g_shineStartX[400];
extern int g_shineStartY[400];
extern int g_shineCtrl1X[400];
extern int g_shineCtrl1Y[400];
extern int g_shineCtrl2X[400];
extern int g_shineCtrl2Y[400];
extern int g_shineTargetX[400];
extern int g_shineTargetY[400];

// Title state TITLE_INTRO: runs the steps of the intro due this frame;
// always 1.
int RunTitleIntro();
