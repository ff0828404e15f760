// Pixel effects on 16-bit pictures in the display's own format. Channels are
// handled in place (pixel AND mask), steps are shifted up to the channel's
// position, and results saturate at 0 and at the mask.
#include "media/canvas_effects.h"

#include <cstring>

#include "media/canvas_lock.h"
#include "platform/ddraw.h"
#include "platform/windows.h"
#include "shared/graphics_slots.h"
#include "shared/title_shine.h"

namespace {

using media::CanvasLock;
using media::kCanvasHeight;
using media::kCanvasWidth;
using media::PicturePixels;

constexpr int kCanvasPixels = kCanvasWidth * kCanvasHeight;  // 76,800

// A bad index and a slot without a surface both come back as null, so callers need only one test.
IDirectDrawSurface* PictureSurface(int index) {
  if (index < 0 || index >= static_cast<int>(sizeof(g_pictureSlots) / sizeof(g_pictureSlots[0])))
    return nullptr;
  return g_pictureSlots[index].surface;
}

// The saturating add of two pixels, channel by channel.
inline uint32_t AddSaturate(uint32_t p, uint32_t q, const uint32_t mask[3]) {
  // The masks don't overlap, so the three channel results can be added into one pixel without
  // carries. Bits outside the masks are dropped.
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    // The sum is held in 32 bits so that the top channel's carry is not lost before the clamp.
    // With mask 0xF800, 0xC000 + 0x8000 gives 0x14000, which becomes 0xF800. In a lower channel
    // the same clamp keeps the carry out of its neighbour.
    const uint32_t sum = (p & mask[c]) + (q & mask[c]);
    out += sum < mask[c] ? sum : mask[c];
  }
  return out;
}

// Cross-fade run state, kept from call to call.
int g_crossFadeRunning;
// Calls made in the current run, whether or not the canvas could be locked.
int g_crossFadeCounter;
// Step per channel in the channel's own units, before shifting into place. It is set when a run
// starts, so a different `speed` in mid-run changes only the length of the run.
int g_crossFadeSteps[3];

}  // namespace

// sin(i degrees) x 65536 truncated toward zero, but for entries 30 (32768)
// and 330 (-32767), which the wave has always been drawn with.
const int32_t SINE_TABLE[360] = {
    0, 1143, 2287, 3429, 4571, 5711, 6850, 7986, 9120, 10252,  // 0
    11380, 12504, 13625, 14742, 15854, 16961, 18064, 19160, 20251, 21336,  // 10
    22414, 23486, 24550, 25606, 26655, 27696, 28729, 29752, 30767, 31772,  // 20
    32768, 33753, 34728, 35693, 36647, 37589, 38521, 39440, 40347, 41243,  // 30
    42125, 42995, 43852, 44695, 45525, 46340, 47142, 47929, 48702, 49460,  // 40
    50203, 50931, 51643, 52339, 53019, 53683, 54331, 54963, 55577, 56175,  // 50
    56755, 57319, 57864, 58393, 58903, 59395, 59870, 60326, 60763, 61183,  // 60
    61583, 61965, 62328, 62672, 62997, 63302, 63589, 63856, 64103, 64331,  // 70
    64540, 64729, 64898, 65047, 65176, 65286, 65376, 65446, 65496, 65526,  // 80
    65536, 65526, 65496, 65446, 65376, 65286, 65176, 65047, 64898, 64729,  // 90
    64540, 64331, 64103, 63856, 63589, 63302, 62997, 62672, 62328, 61965,  // 100
    61583, 61183, 60763, 60326, 59870, 59395, 58903, 58393, 57864, 57319,  // 110
    56755, 56175, 55577, 54963, 54331, 53683, 53019, 52339, 51643, 50931,  // 120
    50203, 49460, 48702, 47929, 47142, 46340, 45525, 44695, 43852, 42995,  // 130
    42125, 41243, 40347, 39440, 38521, 37589, 36647, 35693, 34728, 33753,  // 140
    32767, 31772, 30767, 29752, 28729, 27696, 26655, 25606, 24550, 23486,  // 150
    22414, 21336, 20251, 19160, 18064, 16961, 15854, 14742, 13625, 12504,  // 160
    11380, 10252, 9120, 7986, 6850, 5711, 4571, 3429, 2287, 1143,  // 170
    0, -1143, -2287, -3429, -4571, -5711, -6850, -7986, -9120, -10252,  // 180
    -11380, -12504, -13625, -14742, -15854, -16961, -18064, -19160, -20251, -21336,  // 190
    -22414, -23486, -24550, -25606, -26655, -27696, -28729, -29752, -30767, -31772,  // 200
    -32768, -33753, -34728, -35693, -36647, -37589, -38521, -39440, -40347, -41243,  // 210
    -42125, -42995, -43852, -44695, -45525, -46340, -47142, -47929, -48702, -49460,  // 220
    -50203, -50931, -51643, -52339, -53019, -53683, -54331, -54963, -55577, -56175,  // 230
    -56755, -57319, -57864, -58393, -58903, -59395, -59870, -60326, -60763, -61183,  // 240
    -61583, -61965, -62328, -62672, -62997, -63302, -63589, -63856, -64103, -64331,  // 250
    -64540, -64729, -64898, -65047, -65176, -65286, -65376, -65446, -65496, -65526,  // 260
    -65536, -65526, -65496, -65446, -65376, -65286, -65176, -65047, -64898, -64729,  // 270
    -64540, -64331, -64103, -63856, -63589, -63302, -62997, -62672, -62328, -61965,  // 280
    -61583, -61183, -60763, -60326, -59870, -59395, -58903, -58393, -57864, -57319,  // 290
    -56755, -56175, -55577, -54963, -54331, -53683, -53019, -52339, -51643, -50931,  // 300
    -50203, -49460, -48702, -47929, -47142, -46340, -45525, -44695, -43852, -42995,  // 310
    -42125, -41243, -40347, -39440, -38521, -37589, -36647, -35693, -34728, -33753,  // 320
    -32767, -31772, -30767, -29752, -28729, -27696, -26655, -25606, -24550, -23486,  // 330
    -22414, -21336, -20251, -19160, -18064, -16961, -15854, -14742, -13625, -12504,  // 340
    -11380, -10252, -9120, -7986, -6850, -5711, -4571, -3429, -2287, -1143,  // 350
};

int g_waveAmplitude;
int g_wavePhase;

void ResetWaveDistortion() {
  g_waveAmplitude = 0;
  g_wavePhase = 0;
}

// `work` serves as scratch space: the rectangle is copied into it, blended there and copied back,
// so the back buffer itself is never locked. If either lock fails, the rectangle goes back
// unblended.
int AddBlendRect(BattleImage* work, BattleImage* overlay, int x, int y, int width, int height) {
  if (!work || !overlay || !work->surface || !overlay->surface || !g_backBuffer) return 1;
  RECT r = {x, y, x + width, y + height};
  // The null destination rectangle means all of `work`, so the copy is scaled when the sizes
  // differ. It has to come before the lock, because a locked surface cannot be blitted.
  work->surface->Blt(nullptr, g_backBuffer, &r, DDBLT_WAIT, nullptr);

  DDSURFACEDESC workDesc;
  DDSURFACEDESC overlayDesc;
  std::memset(&workDesc, 0, sizeof(workDesc));
  std::memset(&overlayDesc, 0, sizeof(overlayDesc));
  // DirectDraw checks dwSize, so it must be set before Lock is called.
  workDesc.dwSize = DDSURFACEDESC_GAME_SIZE;
  overlayDesc.dwSize = DDSURFACEDESC_GAME_SIZE;
  const bool workLocked = work->surface->Lock(nullptr, &workDesc, DDLOCK_WAIT, nullptr) == 0;
  // The overlay is locked only once `work` is. The two flags record exactly which surfaces need
  // unlocking below.
  const bool overlayLocked =
      workLocked && overlay->surface->Lock(nullptr, &overlayDesc, DDLOCK_WAIT, nullptr) == 0;
  if (overlayLocked && workDesc.lpSurface && overlayDesc.lpSurface) {
    // Only the part that lies inside both surfaces is blended: a smaller
    // picture than the rectangle is neither read nor written past its end.
    long rows = height;
    long cols = width;
    // The casts keep the comparison signed. A negative height then stays negative and the loop
    // runs zero times, where an unsigned comparison would turn it into a huge count.
    if (rows > static_cast<long>(workDesc.dwHeight)) rows = workDesc.dwHeight;
    if (rows > static_cast<long>(overlayDesc.dwHeight)) rows = overlayDesc.dwHeight;
    if (cols > static_cast<long>(workDesc.dwWidth)) cols = workDesc.dwWidth;
    if (cols > static_cast<long>(overlayDesc.dwWidth)) cols = overlayDesc.dwWidth;
    const uint32_t* mask = g_pixelFormat.mask;
    const uint32_t white = mask[0] | mask[1] | mask[2];
    unsigned char* workRow = static_cast<unsigned char*>(workDesc.lpSurface);
    const unsigned char* overlayRow = static_cast<const unsigned char*>(overlayDesc.lpSurface);
    for (long row = 0; row < rows; ++row) {
      uint16_t* p = reinterpret_cast<uint16_t*>(workRow);
      const uint16_t* o = reinterpret_cast<const uint16_t*>(overlayRow);
      for (long col = 0; col < cols; ++col) {
        const uint32_t over = o[col];
        if (over == 0) continue;
        // Comparing under the masks ignores any bit the format leaves unused. Inverting a 5-6-5
        // pixel of 0xF800 gives 0x07FF.
        if ((over & white) == white)
          p[col] = static_cast<uint16_t>(~p[col]);
        else
          p[col] = static_cast<uint16_t>(AddSaturate(p[col], over, mask));
      }
      // The pitch is in bytes and may exceed the width of the pixels, hence the byte pointers for
      // rows.
      workRow += workDesc.lPitch;
      overlayRow += overlayDesc.lPitch;
    }
  }
  // Both surfaces must be unlocked before the blit back, which would fail on a locked `work`.
  if (workLocked) work->surface->Unlock(nullptr);
  if (overlayLocked) overlay->surface->Unlock(nullptr);

  g_backBuffer->Blt(&r, work->surface, nullptr, DDBLT_WAIT, nullptr);
  return 1;
}

int DrawTitleShine(int picture, int sprite) {
  CanvasLock canvas;
  if (!canvas.ok()) return 1;
  // Repainting the picture first stops the sparkles of earlier calls from piling up. Without a
  // pixel copy the canvas keeps what it held.
  canvas.CopyFrom(PicturePixels(picture));

  const uint16_t* sparkle = PicturePixels(sprite);
  if (sparkle) {
    const uint32_t* mask = g_pixelFormat.mask;
    for (int i = 0; i < 400; ++i) {
      const int x = g_shineX[i];
      const int y = g_shineY[i];
      // Positions are kept in canvas range by the intro; the wide arithmetic
      // only keeps a stray one from overflowing before it is refused.
      const long long first = static_cast<long long>(y) * kCanvasWidth + x;
      // `past` is the index eight lines below the sparkle's first pixel. At x = 0, y = 231 gives
      // 76,480 and is drawn, while y = 232 gives 76,800 and is skipped.
      const long long past = (static_cast<long long>(y) + 8) * kCanvasWidth + x;
      if (past >= kCanvasPixels || first < 0) continue;
      for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
          // Indices are packed, so a sparkle starting at x = 316 continues its last four columns
          // at the left of the following line. Overlapping sparkles add up, since each reads the
          // pixel already written.
          uint16_t& p = canvas.At(static_cast<int>(first) + row * kCanvasWidth + col);
          p = static_cast<uint16_t>(AddSaturate(p, sparkle[row * 8 + col], mask));
        }
      }
    }
  }

  // The canvas record's pixel copy is left alone until g_introBlend reaches 1.
  if (g_introBlend >= 1.0f) canvas.CopyTo(PicturePixels(PICTURE_CANVAS));
  return 1;
}

int CrossFadePicture(int target, int source, int speed) {
  if (speed < 1) speed = 1;  // a step of 0 or a division by 0 would never end
  // The first call of a run loads the source and also takes the first step.
  if (!g_crossFadeRunning) {
    g_crossFadeRunning = 1;
    g_crossFadeCounter = 0;
    {
      // This lock ends with its block, so the canvas is unlocked before the step below locks it
      // again.
      CanvasLock canvas;
      if (canvas.ok()) {
        canvas.CopyFrom(PicturePixels(source));
        canvas.CopyTo(PicturePixels(PICTURE_CANVAS));
      }
    }
    const uint32_t narrowest = MinOf3(g_pixelFormat.bits[0], g_pixelFormat.bits[1], g_pixelFormat.bits[2]);
    // A step of 64 units already crosses any channel at once, so larger
    // speeds move the same and the arithmetic stays small.
    const int unit = speed < 64 ? speed : 64;
    // Wider channels get larger steps so that all of them cross their range at the same pace: with
    // 5, 6 and 5 bits, speed 4 gives steps of 4, 8 and 4.
    for (int c = 0; c < 3; ++c) g_crossFadeSteps[c] = unit << (g_pixelFormat.bits[c] - static_cast<int>(narrowest));
  }

  {
    // The canvas itself holds the progress of the fade. Anything drawn on it between two calls
    // becomes the starting point of the next step.
    CanvasLock canvas;
    const uint16_t* goal = PicturePixels(target);
    if (canvas.ok() && goal) {
      // Signed values are needed because a downward step can pass below zero before it is clamped:
      // 0x0800 - 0x2000 is negative and is then raised to the goal.
      int mask[3];
      int step[3];
      for (int c = 0; c < 3; ++c) {
        mask[c] = static_cast<int>(g_pixelFormat.mask[c]);
        step[c] = g_crossFadeSteps[c] << g_pixelFormat.shift[c];
      }
      const uint16_t all = static_cast<uint16_t>(mask[0] | mask[1] | mask[2]);
      for (int y = 0; y < kCanvasHeight; ++y) {
        uint16_t* row = canvas.Row(y);
        const uint16_t* goalRow = goal + y * kCanvasWidth;
        for (int x = 0; x < kCanvasWidth; ++x) {
          const int p = row[x];
          const int t = goalRow[x];
          if (p == t) {  // every channel already there
            // Masking drops unused bits, just as the channel loop would.
            row[x] = static_cast<uint16_t>(t & all);
            continue;
          }
          int out = 0;
          for (int c = 0; c < 3; ++c) {
            const int tv = t & mask[c];
            const int pv = p & mask[c];
            int v;
            if (pv > tv) {
              v = pv - step[c];
              if (v < tv) v = tv;
            } else {
              v = pv + step[c];
              if (v > tv) v = tv;
            }
            out += v;
          }
          row[x] = static_cast<uint16_t>(out);
        }
      }
    }
    // The pixel copy follows the surface after each step, even when the target has no pixels.
    if (canvas.ok()) canvas.CopyTo(PicturePixels(PICTURE_CANVAS));
  }

  ++g_crossFadeCounter;
  // At speed 4 the limit is 8, so the ninth call finishes, after up to 36 units of movement; a
  // 5-bit channel needs at most 31. At speeds above 32 the first call finishes.
  if (g_crossFadeCounter > 32 / speed) {
    g_crossFadeRunning = 0;
    return 0;
  }
  return 1;
}

// Clearing the flag is enough, as a new run sets the counter and steps itself.
void CancelCrossFade() { g_crossFadeRunning = 0; }

int DrawWaveDistortion(int picture) {
  if (picture == -1) {
    // Only the amplitude is cleared here; the phase carries on from where it was, unlike in
    // ResetWaveDistortion.
    g_waveAmplitude = 0;
    return 1;
  }
  // Amplitude and phase advance before the surfaces are checked, so they move even when nothing is
  // drawn.
  if (++g_waveAmplitude > 80) g_waveAmplitude = 80;
  g_wavePhase += 4;
  if (g_wavePhase >= 360) g_wavePhase = 0;

  // This effect blits between surfaces, so the canvas must not be locked during the call. The
  // canvas record's pixel copy is not updated.
  IDirectDrawSurface* canvas = PictureSurface(PICTURE_CANVAS);
  IDirectDrawSurface* source = PictureSurface(picture);
  if (!canvas || !source) return 1;
  int a = g_wavePhase;
  for (int y = 0; y < kCanvasHeight; ++y) {
    // The shift divides by 65536 and by a further 16, so full amplitude moves a line by 5 pixels:
    // 65536 * 80 >> 20 = 5. Negative products round down, so even a slight negative sine moves the
    // line by one pixel.
    const int s = (SINE_TABLE[a] * g_waveAmplitude) >> 20;
    RECT src1, dst1, src2, dst2;
    if (a <= 180) {
      // Shift to the right: with s = 5, source columns 0..314 land on 5..319 and columns 315..319
      // wrap round to 0..4.
      src1 = {0, y, kCanvasWidth - s, y + 1};
      dst1 = {s, y, kCanvasWidth, y + 1};
      src2 = {kCanvasWidth - s, y, kCanvasWidth, y + 1};
      dst2 = {0, y, s, y + 1};
    } else {
      // Shift to the left, with s negative: for s = -5, source columns 5..319 land on 0..314 and
      // columns 0..4 wrap round to 315..319.
      src1 = {-s, y, kCanvasWidth, y + 1};
      dst1 = {0, y, kCanvasWidth + s, y + 1};
      src2 = {0, y, -s, y + 1};
      dst2 = {kCanvasWidth + s, y, kCanvasWidth, y + 1};
    }
    // A piece of width 0 draws nothing (the blit refuses the empty rectangle).
    canvas->Blt(&dst1, source, &src1, DDBLT_WAIT, nullptr);
    canvas->Blt(&dst2, source, &src2, DDBLT_WAIT, nullptr);
    // Ten degrees a line makes one full wave 36 lines tall.
    a += 10;
    if (a >= 360) a = 0;  // most phases step past 360 (354 + 10) without landing on it: restart at 0 either way
  }
  return 1;
}

uint32_t MinOf3(uint32_t a, uint32_t b, uint32_t c) {
  if (a <= b && a <= c) return a;
  if (b <= a && b <= c) return b;
  return c;
}
