// The blits of every frame, against a plain memcpy of the same bytes measured
// in the same run: compare the bytes_per_second columns.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "backend/headless.h"
#include "ddraw_internal.h"
#include "platform/ddraw.h"

namespace {

struct Frame {
  IDirectDraw* ddraw = nullptr;
  IDirectDrawSurface* primary = nullptr;
  IDirectDrawSurface* backBuffer = nullptr;
  IDirectDrawSurface* copyTarget = nullptr;  // 640x480, system memory
  IDirectDrawSurface* canvas = nullptr;      // 320x240, system memory
  IDirectDrawSurface* keyed = nullptr;       // 640x128 with a colour key

  static IDirectDrawSurface* Make(IDirectDraw* dd, int w, int h) {
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = 108;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = static_cast<DWORD>(w);
    desc.dwHeight = static_cast<DWORD>(h);
    IDirectDrawSurface* s = nullptr;
    dd->CreateSurface(&desc, &s, nullptr);
    return s;
  }

  Frame() {
    platform::InstallBackend(platform::MakeHeadlessBackend());
    DirectDrawCreate(nullptr, &ddraw, nullptr);
    ddraw->SetCooperativeLevel(reinterpret_cast<HWND>(static_cast<uintptr_t>(1)), 0x13);
    ddraw->SetDisplayMode(640, 480, 16);
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = 108;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = 0x6218;
    ddraw->CreateSurface(&desc, &primary, nullptr);
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    primary->GetAttachedSurface(&caps, &backBuffer);
    copyTarget = Make(ddraw, 640, 480);
    canvas = Make(ddraw, 320, 240);
    keyed = Make(ddraw, 640, 128);
    // A HUD-like picture: a third of it is the transparent corner colour.
    auto fill = [](IDirectDrawSurface* s) {
      auto& p = *platform::ddraw::PixelsOf(s);
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.Row(y)[x] = static_cast<uint16_t>((x * 37 + y * 11) % 3 ? x + y : 0);
    };
    fill(backBuffer);
    fill(canvas);
    fill(keyed);
    DDCOLORKEY key{0, 0};
    keyed->SetColorKey(DDCKEY_SRCBLT, &key);
  }
};

Frame& TheFrame() {
  static Frame frame;
  return frame;
}

constexpr int64_t kScreenBytes = 640 * 480 * 2;
constexpr int64_t kKeyedBytes = 640 * 128 * 2;

// The source starts 64 bytes into its block: buffers a whole number of pages
// apart make some processors' string copies several times slower, which would
// flatter every ratio.
void BM_Memcpy(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0));
  std::vector<uint8_t> from(bytes + 64, 1), to(bytes, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data() + 64, bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_Memcpy)->Arg(kScreenBytes)->Arg(kKeyedBytes)->Arg(512 * 512 * 2);


void BM_BltCopy640x480(benchmark::State& state) {
  Frame& f = TheFrame();
  for (auto _ : state) f.copyTarget->Blt(nullptr, f.backBuffer, nullptr, DDBLT_WAIT, nullptr);
  state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_BltCopy640x480);

void BM_BltStretch320x240To640x480(benchmark::State& state) {
  Frame& f = TheFrame();
  for (auto _ : state) f.backBuffer->Blt(nullptr, f.canvas, nullptr, DDBLT_WAIT, nullptr);
  state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_BltStretch320x240To640x480);

void BM_BltStretch640x480To512x512(benchmark::State& state) {
  Frame& f = TheFrame();
  IDirectDrawSurface* target = Frame::Make(f.ddraw, 512, 512);
  for (auto _ : state) target->Blt(nullptr, f.backBuffer, nullptr, DDBLT_WAIT, nullptr);
  state.SetBytesProcessed(state.iterations() * 512 * 512 * 2);
  target->Release();
}
BENCHMARK(BM_BltStretch640x480To512x512);

void BM_BltKeyed640x128(benchmark::State& state) {
  Frame& f = TheFrame();
  RECT d{0, 300, 640, 428};
  for (auto _ : state) f.backBuffer->Blt(&d, f.keyed, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
  state.SetBytesProcessed(state.iterations() * kKeyedBytes);
}
BENCHMARK(BM_BltKeyed640x128);

void BM_ColourFill640x480(benchmark::State& state) {
  Frame& f = TheFrame();
  DDBLTFX fx{sizeof(DDBLTFX), 0x1234};
  for (auto _ : state) f.copyTarget->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_ColourFill640x480);

// The game's present: the back buffer blitted onto the primary, which hands
// the picture to the (headless) backend.
void BM_PresentBackBufferHeadless(benchmark::State& state) {
  Frame& f = TheFrame();
  for (auto _ : state) f.primary->Blt(nullptr, f.backBuffer, nullptr, DDBLT_WAIT, nullptr);
  state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_PresentBackBufferHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
