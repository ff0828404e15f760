// The title intro: logo, sparkles flying along curves to the title, then the
// menu. Defined in screens/title_intro.cpp.
#pragma once

// The intro's current step, 0..9; 0 at program start and after every intro.
extern int g_introStep;

// How far the sparkles have flown along their curves, 0 to 1.
extern float g_introBlend;

// Top-left canvas pixel of each sparkle's 8x8 sprite, read by DrawTitleShine.
extern int g_shineX[400];
extern int g_shineY[400];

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
