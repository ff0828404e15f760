// Battle ticks and battle frames in the scenes that cost the most, on
// generated content, headless, at effect detail 2: an empty stage, three
// enemies mid-fight, a fog stage, the heaviest spells at once, and the final
// boss's cone blast. A copy of one 640x480 16-bit frame runs beside them
// (BM_CopyFrame640x480x2) for scale.
#include <benchmark/benchmark.h>

#include <functional>

#include "../tests/game/game_run.h"
#include "battle/battle_scene.h"
#include "battle/effects/effect_builders.h"
#include "battle/game_start.h"
#include "battle/hud/battle_frame.h"
#include "battle/stages/stage_graph.h"
#include "battle/startup_content.h"
#include "battle/world/characters.h"
#include "game/main_window.h"
#include "game/program_resets.h"
#include "media/frame_names.h"
#include "media/graphics.h"
#include "media/scene_setup.h"
#include "media/sound.h"
#include "screens/ending.h"
#include "shared/battle_state.h"
#include "shared/effects.h"
#include "shared/graphics_slots.h"
#include "shared/options.h"
#include "shared/player.h"
#include "shared/stages.h"

namespace {

// A one-player game at difficulty 2 with every effect and the whole HUD,
// taken into `stage` through the exit of the stage before it.
class BattleScene {
 public:
  BattleScene(int before, int settleTicks, const std::function<void()>& start = {})
      : run_(gamerun::ContentFolder("/tmp")) {
    if (!run_.ok()) return;
    RegisterMainWindowClass(MainWindowProc, "BS", nullptr);
    g_hwnd = CreateWindowExA(0, "BS", "bench", WS_POPUP, 0, 0, 640, 480, NULL, NULL, NULL, NULL);
    ConnectProgramResets();
    if (!g_hwnd || !StartGraphics(g_hwnd) || !CreateScene() || !LoadEffectTextures() || !LoadBattleImages()) return;
    if (InitSound(g_hwnd)) LoadSoundEffects();
    if (!CreateEffects()) return;
    g_practiceMode = 0;
    g_twoPlayer = 0;
    g_difficulty = 2;
    g_effectDetail = 2;
    g_nearestTextures = 0;
    g_sceneIndex = SCENE_BATTLE;
    if (!StartGame()) return;
    if (before >= 0) {
      g_stageIndex = before;
      g_playerFrame->SetPosition(g_sceneFrame, 8.0f, 0.0f, 16.5f);
      g_characterRows[0].position = {8.0f, 0.0f, 16.5f};
      EnterNextStage();
    }
    g_fadeState = 0;
    if (start) start();
    for (int i = 0; i < settleTicks; ++i) Tick();
    ok_ = true;
  }
  ~BattleScene() {
    ReleaseGraphics();
    if (g_hwnd) DestroyWindow(g_hwnd);
    g_hwnd = nullptr;
  }
  bool ok() const { return ok_; }

  // The fight goes on, but nobody falls and nothing ends the stage.
  static void Tick() {
    g_playerHp = g_playerMaxHp;
    g_fadeState = 0;
    BattleTick();
  }

 private:
  gamerun::Run run_;
  bool ok_ = false;
};

void StartSpells() {
  g_effects[FX_EXPLOSION].state = FX_STATE_START;
  g_effects[FX_THUNDER].state = FX_STATE_START;
  g_effects[FX_FIRE].state = FX_STATE_START;
  g_effects[FX_BOSS_FLAME].state = FX_STATE_START;
}

void StartConeBlast() { g_effects[FX_CONE_BLAST].state = FX_STATE_START; }

bool EffectsRunning() {
  for (int id : {FX_EXPLOSION, FX_THUNDER, FX_FIRE, FX_BOSS_FLAME, FX_CONE_BLAST})
    if (g_effects[id].state != FX_STATE_IDLE) return true;
  return false;
}

// Ticks of a scene. With `restart`, its effects are kept going: once they
// have run their course they start again, outside the timing.
void RunTicks(benchmark::State& state, BattleScene& scene, const std::function<void()>& restart = {}) {
  if (!scene.ok()) {
    state.SkipWithError("the game did not start");
    return;
  }
  for (auto _ : state) {
    BattleScene::Tick();
    benchmark::ClobberMemory();
    if (!restart) continue;
    state.PauseTiming();
    if (!EffectsRunning()) restart();
    state.ResumeTiming();
  }
}

void DrawFrames(benchmark::State& state, BattleScene& scene) {
  if (!scene.ok()) {
    state.SkipWithError("the game did not start");
    return;
  }
  for (auto _ : state) {
    DrawBattleFrame();
    benchmark::ClobberMemory();
  }
}

// Stage 0: nobody there.
void BM_TickEmptyStage(benchmark::State& state) {
  BattleScene scene(-1, 10);
  RunTicks(state, scene);
}
BENCHMARK(BM_TickEmptyStage);

// Stage 11: two deaths and a devil have come up to the player.
void BM_TickThreeEnemiesMidFight(benchmark::State& state) {
  BattleScene scene(9, 300);
  RunTicks(state, scene);
}
BENCHMARK(BM_TickThreeEnemiesMidFight);

// The three heaviest scenes, tick by tick.
void BM_TickFogStage(benchmark::State& state) {
  BattleScene scene(3, 120);
  RunTicks(state, scene);
}
BENCHMARK(BM_TickFogStage);

void BM_TickHeaviestSpells(benchmark::State& state) {
  BattleScene scene(9, 60, StartSpells);
  RunTicks(state, scene, StartSpells);
}
BENCHMARK(BM_TickHeaviestSpells);

void BM_TickFinalBossConeBlast(benchmark::State& state) {
  BattleScene scene(21, 30, StartConeBlast);
  RunTicks(state, scene, StartConeBlast);
}
BENCHMARK(BM_TickFinalBossConeBlast);

void BM_FrameEmptyStage(benchmark::State& state) {
  BattleScene scene(-1, 10);
  DrawFrames(state, scene);
}
BENCHMARK(BM_FrameEmptyStage)->Unit(benchmark::kMillisecond);

// Stage 5 under its fog, three enemies about.
void BM_FrameFogStage(benchmark::State& state) {
  BattleScene scene(3, 120);
  DrawFrames(state, scene);
}
BENCHMARK(BM_FrameFogStage)->Unit(benchmark::kMillisecond);

// Explosion, thunder, fire and the boss flame at once among three enemies.
void BM_FrameHeaviestSpells(benchmark::State& state) {
  BattleScene scene(9, 60, StartSpells);
  DrawFrames(state, scene);
}
BENCHMARK(BM_FrameHeaviestSpells)->Unit(benchmark::kMillisecond);

// The final boss with two devils, its cone blast half grown.
void BM_FrameFinalBossConeBlast(benchmark::State& state) {
  BattleScene scene(21, 30, StartConeBlast);
  DrawFrames(state, scene);
}
BENCHMARK(BM_FrameFinalBossConeBlast)->Unit(benchmark::kMillisecond);

// One frame of the ending's finale after the final stage: the characters
// finish their states under the ten panels, rendered without the HUD.
void BM_EndingFinaleFrame(benchmark::State& state) {
  BattleScene scene(21, 30);
  if (!scene.ok()) {
    state.SkipWithError("the game did not start");
    return;
  }
  g_sceneIndex = SCENE_ENDING;
  g_endingStep = ENDING_BUILD_PANELS;
  UpdateEnding();  // builds the panels, takes the picture, runs the first frame
  for (auto _ : state) {
    if (g_endingStep != ENDING_FINALE) {
      state.PauseTiming();
      g_endingStep = ENDING_START;  // the next finale, from its start
      UpdateEnding();
      state.ResumeTiming();
    }
    UpdateEnding();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EndingFinaleFrame)->Unit(benchmark::kMillisecond);

}  // namespace
