// One battle tick of a started game on generated content, headless, beside a
// copy of one 640x480 16-bit frame for scale.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "../tests/game/game_run.h"
#include "battle/battle_scene.h"
#include "battle/game_start.h"
#include "battle/startup_content.h"
#include "game/main_window.h"
#include "game/program_resets.h"
#include "media/frame_names.h"
#include "media/graphics.h"
#include "media/scene_setup.h"
#include "media/sound.h"
#include "shared/battle_state.h"
#include "shared/graphics_slots.h"
#include "shared/options.h"

namespace {

// The game as the title's one-player choice leaves it, past its fade-in.
class StartedBattle {
 public:
  StartedBattle() : run_(gamerun::ContentFolder("/tmp")) {
    if (!run_.ok()) return;
    RegisterMainWindowClass(MainWindowProc, "BB", nullptr);
    g_hwnd = CreateWindowExA(0, "BB", "bench", WS_POPUP, 0, 0, 640, 480, NULL, NULL, NULL, NULL);
    ConnectProgramResets();
    if (!g_hwnd || !StartGraphics(g_hwnd) || !CreateScene()) return;
    if (InitSound(g_hwnd)) LoadSoundEffects();
    g_practiceMode = 0;
    if (!StartGame()) return;
    g_fadeState = 0;
    BattleTick();  // the first stage opens its exits
    ok_ = true;
  }
  ~StartedBattle() {
    ReleaseGraphics();
    if (g_hwnd) DestroyWindow(g_hwnd);
    g_hwnd = nullptr;
  }
  bool ok() const { return ok_; }

 private:
  gamerun::Run run_;
  bool ok_ = false;
};

void BM_BattleTick(benchmark::State& state) {
  StartedBattle battle;
  if (!battle.ok()) {
    state.SkipWithError("the game did not start");
    return;
  }
  for (auto _ : state) {
    BattleTick();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BattleTick);

void BM_CopyFrame640x480x2(benchmark::State& state) {
  std::vector<uint8_t> from(640 * 480 * 2, 0x5A), to(640 * 480 * 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(from.size()));
}
BENCHMARK(BM_CopyFrame640x480x2);

}  // namespace
