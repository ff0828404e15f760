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
constexpr int64_t kFigureBytes = 24 * 32 * 2;

// The source starts 64 bytes past a page and the destination at one. Copies
// whose destination lies a few bytes above the source within a page run many
// times slower on some processors (and buffers whole pages apart slow others
// down), which would flatter every ratio; where the heap happens to put two
// buffers must not decide the figure.
void BM_Memcpy(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0));
  constexpr size_t kPage = 4096;
  const size_t span = (bytes + kPage - 1) / kPage * kPage + kPage;
  std::vector<uint8_t> block(2 * span + kPage, 1);
  uint8_t* to = block.data() + (kPage - reinterpret_cast<uintptr_t>(block.data()) % kPage);
  const uint8_t* from = to + span + 64;
  for (auto _ : state) {
    std::memcpy(to, from, bytes);
    benchmark::DoNotOptimize(to);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_Memcpy)->Arg(kScreenBytes)->Arg(kKeyedBytes)->Arg(512 * 512 * 2)->Arg(kFigureBytes);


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

// One HUD figure, the size the counters and the play time are drawn at: a
// transparent margin round an opaque middle.
void BM_BltKeyedFigure24x32(benchmark::State& state) {
  Frame& f = TheFrame();
  IDirectDrawSurface* figure = Frame::Make(f.ddraw, 24, 32);
  auto& p = *platform::ddraw::PixelsOf(figure);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 24; ++x) p.Row(y)[x] = static_cast<uint16_t>(x >= 4 && x < 20 && y >= 3 && y < 29 ? 0xFFFF : 0);
  DDCOLORKEY key{0, 0};
  figure->SetColorKey(DDCKEY_SRCBLT, &key);
  RECT d{301, 40, 325, 72};
  for (auto _ : state) f.backBuffer->Blt(&d, figure, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
  state.SetBytesProcessed(state.iterations() * kFigureBytes);
  figure->Release();
}
BENCHMARK(BM_BltKeyedFigure24x32);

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
