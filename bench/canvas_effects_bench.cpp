// Cost of one call of each canvas picture routine, as the title and the
// battle make them once per frame (the title frame has 16.67 ms in all).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "../tests/game/picture_support.h"
#include "media/canvas_effects.h"
#include "media/line_fades.h"
#include "platform/ddraw.h"
#include "platform/test_hooks.h"
#include "platform/windows.h"
#include "shared/battle_images.h"
#include "shared/graphics_slots.h"
#include "shared/pictures.h"
#include "shared/title_shine.h"

namespace {

using media_test::FreePictureSlots;
using media_test::Layout;
using media_test::NewOffscreenSurface;
using media_test::SetPixelFormat;

// The canvas and four full pictures of varied pixels on a 5-6-5 display.
struct CanvasScene {
  // Google Benchmark may enter a benchmark function several times, so each entry builds this whole
  // scene afresh in the global slots. The hooks are reset before the pixel format is chosen, and
  // both steps come before DirectDraw makes a surface.
  CanvasScene() {
    platform::hooks::ResetAll();
    SetPixelFormat(Layout::RGB565);
    DirectDrawCreate(nullptr, &g_ddraw, nullptr);
    g_ddraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    for (int index : {PICTURE_CANVAS, PICTURE_TITLE, PICTURE_TITLE2, PICTURE_OPTION, PICTURE_LOADING}) {
      PictureSlot& slot = g_pictureSlots[index];
      slot.surface = NewOffscreenSurface(320, 240);
      slot.pixels = static_cast<uint16_t*>(GlobalAlloc(GPTR, 320 * 240 * 2));
      // The unsigned product wraps at 32 bits and its upper half becomes the pixel: i = 1 gives
      // 0x9E37779B1's upper half, 0x9E37. The XOR with the slot index then makes the pictures
      // differ from one another at every position.
      for (int i = 0; i < 320 * 240; ++i) slot.pixels[i] = static_cast<uint16_t>(i * 2654435761u >> 16) ^ index;
    }
    PictureSlot& shine = g_pictureSlots[PICTURE_SHINE];
    shine.pixels = static_cast<uint16_t*>(GlobalAlloc(GPTR, 64 * 2));
    // The cast keeps the low 16 bits: i = 62 gives 65534, while i = 63 gives 66591 and is stored
    // as 1055.
    for (int i = 0; i < 64; ++i) shine.pixels[i] = static_cast<uint16_t>(i * 1057);
    for (int i = 0; i < 400; ++i) {
      // The remainders keep x in 0..311 and y in 0..231, at least 8 pixels short of the 320x240
      // picture's right and bottom edges. For i = 9 the point is (21, 13).
      g_shineX[i] = (i * 37) % 312;
      g_shineY[i] = (i * 53) % 232;
    }
    g_introBlend = 1.0f;
    g_backBuffer = NewOffscreenSurface(640, 480);
    work.surface = NewOffscreenSurface(200, 100);
    overlay.surface = NewOffscreenSurface(200, 100);
    // An overlay of black, white and coloured pixels, like the exit sign.
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = sizeof(desc);
    if (overlay.surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) == 0) {
      for (int y = 0; y < 100; ++y) {
        // lPitch counts bytes and may exceed 400, so the row is found on a byte pointer before the
        // cast to pixels.
        uint16_t* row = reinterpret_cast<uint16_t*>(static_cast<unsigned char*>(desc.lpSurface) + y * desc.lPitch);
        for (int x = 0; x < 200; ++x) row[x] = static_cast<uint16_t>(x % 3 == 0 ? 0 : x % 3 == 1 ? 0xFFFF : 0x4208);
      }
      overlay.surface->Unlock(nullptr);
    }
  }
  // Fades may still be under way when the iterations run out, so they are cancelled before the
  // pictures are freed. The DirectDraw object goes after the surfaces made from it.
  ~CanvasScene() {
    CancelCrossFade();
    CancelLineFades();
    FreePictureSlots();
    work.surface->Release();
    overlay.surface->Release();
    g_backBuffer->Release();
    g_backBuffer = nullptr;
    g_ddraw->Release();
    g_ddraw = nullptr;
    platform::hooks::ResetAll();
  }
  BattleImage work{};
  BattleImage overlay{};
};

void BM_CrossFadePicture(benchmark::State& state) {
  CanvasScene scene;
  for (auto _ : state) benchmark::DoNotOptimize(CrossFadePicture(PICTURE_TITLE2, PICTURE_TITLE, 1));
}
BENCHMARK(BM_CrossFadePicture);

void BM_DrawTitleShine(benchmark::State& state) {
  CanvasScene scene;
  for (auto _ : state) benchmark::DoNotOptimize(DrawTitleShine(PICTURE_TITLE, PICTURE_SHINE));
}
BENCHMARK(BM_DrawTitleShine);

void BM_DrawWaveDistortion(benchmark::State& state) {
  CanvasScene scene;
  // Called once ahead of the loop, so its cost stays out of the timing.
  DrawWaveDistortion(-1);
  for (auto _ : state) benchmark::DoNotOptimize(DrawWaveDistortion(PICTURE_OPTION));
}
BENCHMARK(BM_DrawWaveDistortion);

// The whole-screen fades of the hand-over and of the intro's skip, every line
// over its full width.
constexpr LineFadeCall kWholeScreenOut = {0, PICTURE_LOADING, {2, 2, 2}, 0, 0, 240, 320, 2, 2, 2, 2, 1, 16};
constexpr LineFadeCall kWholeScreenIn = {1, PICTURE_TITLE, {1, 1, 1}, 0, 0, 240, 320, 2, 2, 2, 2, 1, 30};

void BM_LineFadeOutWholeScreen(benchmark::State& state) {
  CanvasScene scene;
  // Nothing resets the fade between iterations, so the result is a mean over successive calls.
  for (auto _ : state) benchmark::DoNotOptimize(LineFadeOut(kWholeScreenOut));
}
BENCHMARK(BM_LineFadeOutWholeScreen);

void BM_LineFadeInWholeScreen(benchmark::State& state) {
  CanvasScene scene;
  for (auto _ : state) benchmark::DoNotOptimize(LineFadeIn(kWholeScreenIn));
}
BENCHMARK(BM_LineFadeInWholeScreen);

void BM_AddBlendRect(benchmark::State& state) {
  CanvasScene scene;
  // The 200x100 area is centred on the 640x480 back buffer: (640 - 200) / 2 = 220 and (480 - 100)
  // / 2 = 190.
  for (auto _ : state) benchmark::DoNotOptimize(AddBlendRect(&scene.work, &scene.overlay, 220, 190, 200, 100));
}
BENCHMARK(BM_AddBlendRect);

}  // namespace
