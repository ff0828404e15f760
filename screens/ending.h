// The ending with the best clear time. Defined in screens/ending.cpp.
#pragma once

#include <cstdint>

// Start of the current ending frame (timeGetTime).
extern uint32_t g_endingFrameTime;
// 0 builds the panels (first ending of a run only), 1 start, 2 finale, 3 grab
// the last frame, 4 fade it out, 5 fade the picture in, 6 write "se.dat",
// 7 show the times, 8 fade out, 9 release; 1 after every ending.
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
