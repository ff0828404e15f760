// The ending with the best clear time. Defined in screens/ending.cpp.
#pragma once

// Scene function SCENE_ENDING: the finale, the ending picture with the play
// and best times, writing "se.dat", then back to the title; always 1.
int RunEndingScene();
// One frame of the ending's steps; 0 when the ending picture fails to load.
int UpdateEnding();
// Copies the last battle frame into effect texture 20; 1 when it was made.
int CaptureScreenTexture();
