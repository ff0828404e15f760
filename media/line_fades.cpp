// Line fades of the 320x240 canvas. A band of lines grows up and down from its
// start; band lines light up at random and their lit segment widens, and from
// a given call on every band line fades over the whole width. Each routine
// keeps one run's state between calls.
#include "media/line_fades.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "media/canvas_effects.h"
#include "media/canvas_lock.h"
#include "platform/ddraw.h"
#include "platform/windows.h"
#include "shared/graphics_slots.h"
#include "shared/pictures.h"

namespace {

// A canvas that cannot be drawn on still lets a run count its calls, so the
// run ends on time.
using media::CanvasLock;
using media::PicturePixels;

constexpr int kWidth = media::kCanvasWidth;
constexpr int kHeight = media::kCanvasHeight;

// State that must survive between calls. Band and segments are half-open, so equal start and end
// mean nothing is drawn.
struct LineFadeRun {
  int running;
  int counter;
  int bandTop;
  int bandBottom;  // exclusive
  int active[kHeight];
  int segmentStart[kHeight];
  int segmentEnd[kHeight];  // exclusive
  int steps[3];             // red, green, blue, in units of their own channel
};

// Separate runs let a fade-out and a fade-in keep their own progress. Both start zeroed, so the
// first call of each finds running at 0 and sets itself up.
LineFadeRun g_fadeOutRun;
LineFadeRun g_fadeInRun;

int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

void StartRun(LineFadeRun& run, const LineFadeCall& args, bool fadeIn) {
  run.running = 1;
  if (args.picture != 0) {
    CanvasLock canvas;
    if (canvas.ok()) {
      if (fadeIn) {
        const uint16_t white = static_cast<uint16_t>(g_pixelFormat.mask[0] | g_pixelFormat.mask[1] |
                                                     g_pixelFormat.mask[2]);
        for (int y = 0; y < kHeight; ++y) {
          uint16_t* row = canvas.Row(y);
          for (int x = 0; x < kWidth; ++x) row[x] = args.white == 1 ? static_cast<uint16_t>(row[x] | white) : 0;
        }
      } else {
        canvas.CopyFrom(PicturePixels(args.picture));
      }
      canvas.CopyTo(PicturePixels(PICTURE_CANVAS));
    }
  }
  std::memset(run.active, 0, sizeof(run.active));
  std::memset(run.segmentStart, 0, sizeof(run.segmentStart));
  std::memset(run.segmentEnd, 0, sizeof(run.segmentEnd));
  run.bandTop = Clamp(args.bandTop, 0, kHeight);
  run.bandBottom = Clamp(args.bandBottom, 0, kHeight);
  run.counter = 0;
  const int narrowest =
      static_cast<int>(MinOf3(g_pixelFormat.bits[0], g_pixelFormat.bits[1], g_pixelFormat.bits[2]));
  for (int c = 0; c < 3; ++c) run.steps[c] = args.step[c] << (g_pixelFormat.bits[c] - narrowest);
}

// One call of a run; 1 while it goes on, 0 on the call that ends it.
int StepRun(LineFadeRun& run, const LineFadeCall& args, bool fadeIn) {
  if (!run.running) StartRun(run, args, fadeIn);

  CanvasLock canvas;
  ++run.counter;
  run.bandTop -= args.growUp;
  if (run.bandTop < 0) run.bandTop = 0;
  run.bandBottom += args.growDown;
  if (run.bandBottom > kHeight) run.bandBottom = kHeight;

  uint32_t mask[3];
  long long step[3];
  for (int c = 0; c < 3; ++c) {
    mask[c] = g_pixelFormat.mask[c];
    step[c] = static_cast<long long>(run.steps[c]) << g_pixelFormat.shift[c];
  }
  // Fading in toward the canvas's own copy (picture 0) leaves it as it is.
  const uint16_t* target = fadeIn ? PicturePixels(args.picture) : nullptr;
  const int divisor = args.randomDivisor < 1 ? 1 : args.randomDivisor;
  const int inactiveStart = Clamp(args.segmentStart, 0, kWidth);
  const int inactiveEnd = Clamp(args.segmentEnd, 0, kWidth);

  for (int y = run.bandTop; y < run.bandBottom; ++y) {
    if (run.counter >= args.fullFromCall) {
      run.active[y] = 1;
      run.segmentStart[y] = 0;
      run.segmentEnd[y] = kWidth;
    }
    if (run.active[y]) {
      run.segmentEnd[y] = Clamp(run.segmentEnd[y] + args.growRight, 0, kWidth);
      run.segmentStart[y] = Clamp(run.segmentStart[y] - args.growLeft, 0, kWidth);
    } else {
      run.segmentStart[y] = inactiveStart;
      run.segmentEnd[y] = inactiveEnd;
      if (std::rand() % divisor == 0) run.active[y] = 1;  // widens from the next call
    }
    if (!canvas.ok() || (fadeIn && !target)) continue;

    uint16_t* row = canvas.Row(y);
    const uint16_t* targetRow = target ? target + y * kWidth : nullptr;
    for (int x = run.segmentStart[y]; x < run.segmentEnd[y]; ++x) {
      const uint32_t p = row[x];
      uint32_t out = 0;
      for (int c = 0; c < 3; ++c) {
        const long long v = p & mask[c];
        long long r;
        if (fadeIn) {
          const long long t = targetRow[x] & mask[c];
          if (args.white == 1) {
            r = v - step[c];
            if (r < t) r = t;
          } else {
            r = v + step[c];
            if (r > t) r = t;
          }
        } else if (args.white == 1) {
          r = v + step[c];
          if (r > static_cast<long long>(mask[c])) r = mask[c];
        } else {
          r = v - step[c];
          if (r < 0) r = 0;
        }
        out += static_cast<uint32_t>(r);
      }
      row[x] = static_cast<uint16_t>(out);
    }
  }
  if (canvas.ok()) canvas.CopyTo(PicturePixels(PICTURE_CANVAS));

  const int lastCall = args.fullFromCall + (fadeIn ? 32 : 60);
  if (run.counter > lastCall) {
    run.running = 0;
    return 0;
  }
  return 1;
}

}  // namespace

int LineFadeOut(const LineFadeCall& fade) { return StepRun(g_fadeOutRun, fade, false); }

int LineFadeIn(const LineFadeCall& fade) { return StepRun(g_fadeInRun, fade, true); }

// The canvas stays as last drawn; the next call of either fade sets its run up afresh.
void CancelLineFades() {
  g_fadeOutRun.running = 0;
  g_fadeInRun.running = 0;
}
