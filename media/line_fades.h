// Line fades of the 320x240 canvas: a band of lines fading out to, or in from,
// white or black. Each routine keeps one run's state from call to call and is
// called once per frame until it returns 0. Defined in media/line_fades.cpp.
#pragma once

// One fade's arguments. A screen keeps each of its fades as one constexpr
// LineFadeCall and passes it on every call of the run: `picture`, `step`,
// `bandTop` and `bandBottom` take effect when a run starts, the rest at every
// call.
struct LineFadeCall {
  int white;    // 1 toward (out) or from (in) white; 0 black
  int picture;  // out: copied onto the canvas at the start, 0 keeps the canvas;
                // in: the target, 0 the canvas's own copy
  int step[3];  // red, green, blue step per call, in units of the narrowest channel
  int bandTop;
  int segmentStart;  // of a line not yet lit
  int bandBottom;    // exclusive
  int segmentEnd;    // exclusive, of a line not yet lit
  int growUp;        // lines the band top moves up per call
  int growLeft;      // columns a lit segment widens to the left per call
  int growDown;      // lines the band bottom moves down per call
  int growRight;     // columns a lit segment widens to the right per call
  int randomDivisor; // a line not yet lit lights up when rand() % divisor is 0 (at least 1)
  int fullFromCall;  // from this call on every band line is lit over the whole width
};

// 1 while the fade-out runs, 0 on the call that ends it (fullFromCall + 61).
int LineFadeOut(const LineFadeCall& fade);

// 1 while the fade-in runs, 0 on the call that ends it (fullFromCall + 33).
int LineFadeIn(const LineFadeCall& fade);

// Abandons any open fade-out or fade-in run, so that the next call of each
// starts a new run (for a screen left in the middle of a fade).
void CancelLineFades();
