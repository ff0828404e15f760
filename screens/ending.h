// The ending with the best clear time. Defined in screens/ending.cpp.
#pragma once

#include <cstdint>

// The steps of the ending, the values of g_endingStep, run in order.
enum EndingStep {
  ENDING_BUILD_PANELS = 0,
  ENDING_START = 1,
  ENDING_FINALE = 2,
  ENDING_GRAB_LAST_FRAME = 3,
  ENDING_FADE_OUT_3D = 4,
  ENDING_FADE_IN_PICTURE = 5,
  ENDING_WRITE_BEST_TIME = 6,
  ENDING_SHOW_TIMES = 7,
  ENDING_FADE_OUT_PICTURE = 8,
  ENDING_RELEASE = 9,
};

// Start of the current ending frame (timeGetTime).
extern uint32_t g_endingFrameTime;
// EndingStep: the panels are built by the first ending of a run only, and
// every ending leaves the step at ENDING_START for the next.
extern int g_endingStep;
// The finale's distance counter and its growth per frame.
extern float g_endingCounter;
extern float g_endingSpeed;
// Per panel, how far it has faded since it was lit: 1 dark and ready again.
extern float g_endingPanelLevels[10];

// Scene function SCENE_ENDING: the finale, the ending picture with the play
// and best times, writing "se.dat", then back to the title; always 1.
int RunEndingScene();
// One frame of the ending's steps; 0 when the ending picture fails to load.
int UpdateEnding();
// Copies the last battle frame into effect texture 20; 1 when it was made.
// A failure leaves the slot as it was.
int CaptureScreenTexture();
// Writes g_bestTime to "se.dat" (4 bytes, little-endian): a new file beside it
// renamed over it once whole. 1, or 0 after the box, with the old file kept.
int WriteBestTimeFile();
