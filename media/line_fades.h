// Line fades of the 320x240 canvas: a band of lines fading out to, or in from,
// white or black. Each routine keeps one run's state from call to call and is
// called once per frame until it returns 0. Defined in media/line_fades.cpp.
//
// Arguments, in order: toWhite (1 white, 0 black); picture (out: copied onto
// the canvas when a run starts, 0 keeps the canvas; in: the target, 0 the
// canvas's own copy); red, green, blue step; band top; inactive segment start;
// band bottom (exclusive); inactive segment end (exclusive); band growth up;
// segment growth left; band growth down; segment growth right; random start
// divisor (at least 1); the call from which every band line is lit fully.
#pragma once

// 1 while the fade-out runs, 0 on the call that ends it (fullFromCall + 61).
int LineFadeOut(int toWhite, int picture, int redStep, int greenStep, int blueStep, int bandTop,
                int segmentStart, int bandBottom, int segmentEnd, int growUp, int growLeft,
                int growDown, int growRight, int randomDivisor, int fullFromCall);

// 1 while the fade-in runs, 0 on the call that ends it (fullFromCall + 33).
int LineFadeIn(int fromWhite, int picture, int redStep, int greenStep, int blueStep, int bandTop,
               int segmentStart, int bandBottom, int segmentEnd, int growUp, int growLeft,
               int growDown, int growRight, int randomDivisor, int fullFromCall);
