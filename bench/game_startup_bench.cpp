// Start-up and title frames of the whole program on generated content,
// headless: start-up to the first title frame, one menu frame, one options
// frame, and the peak memory of a run to the menu.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "../tests/game/game_run.h"

namespace {

using Clock = std::chrono::steady_clock;

// Written by a child process, so that generating the content does not count
// towards this process's memory.
const std::string& BenchContent() {
  static const std::string folder = [] {
    const std::string path = "/tmp/vdv_bench_content_" + std::to_string(getpid());
    const pid_t child = fork();
    if (child == 0) _exit(gamerun::WriteGeneratedContent(path) ? 0 : 1);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return std::string();
    gamerun::RemoveFolderAtExit(path);
    return path;
  }();
  return folder;
}

void BM_StartupToFirstTitleFrame(benchmark::State& state) {
  for (auto _ : state) {
    gamerun::Run run(BenchContent());
    if (!run.ok()) {
      state.SkipWithError("no content");
      return;
    }
    Clock::time_point firstFrameDone;
    run.backend().script = [&](gamerun::ScriptedBackend& b, int pump) {
      if (pump == 1) {  // the first idle pass, the first title frame, is over
        firstFrameDone = Clock::now();
        b.QueueKeyEvent(VK_ESCAPE, true);
      }
    };
    const Clock::time_point start = Clock::now();
    run.RunWinMain();
    state.SetIterationTime(std::chrono::duration<double>(firstFrameDone - start).count());
  }
}
BENCHMARK(BM_StartupToFirstTitleFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// Runs the title until `frames` frames of `wanted` have passed (one idle pass
// each) and reports their mean as the iteration time.
void MeasureTitleFrames(benchmark::State& state, int wanted, bool toOptions, bool watchIntro = false) {
  const int frames = 300;
  for (auto _ : state) {
    gamerun::Run run(BenchContent());
    if (!run.ok()) {
      state.SkipWithError("no content");
      return;
    }
    gamerun::TitleDriver driver(toOptions, watchIntro);
    double total = 0;
    int counted = 0;
    bool inside = false;  // the previous pass ran a frame of the wanted state
    Clock::time_point last;
    run.backend().script = [&](gamerun::ScriptedBackend& b, int) {
      const Clock::time_point now = Clock::now();
      if (inside && counted < frames) {
        total += std::chrono::duration<double>(now - last).count();
        ++counted;
      }
      if (counted >= frames || run.backend().pumps > 200000) {
        b.QueueKeyEvent(VK_ESCAPE, true);
        inside = false;
        return;
      }
      driver.Step();
      // A frame of the wanted screen in its steady step is about to run.
      inside = g_titleState == wanted && (wanted == TITLE_INTRO   ? true
                                          : wanted == TITLE_MENU ? g_menuState == MENU_CHOOSE
                                                                 : g_optionsState == OPTIONS_CHOOSE);
      last = Clock::now();
    };
    run.RunWinMain();
    if (counted == 0) {
      state.SkipWithError("the screen was never reached");
      return;
    }
    state.SetIterationTime(total / counted);
    state.counters["frames"] = counted;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The intro watched from its start: logo, cross-fades and the sparkles' flights
// (its one-second pauses fall inside some frames).
void BM_TitleIntroFrame(benchmark::State& state) { MeasureTitleFrames(state, TITLE_INTRO, false, true); }
BENCHMARK(BM_TitleIntroFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_TitleMenuFrame(benchmark::State& state) { MeasureTitleFrames(state, TITLE_MENU, false); }
BENCHMARK(BM_TitleMenuFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_OptionsFrame(benchmark::State& state) { MeasureTitleFrames(state, TITLE_OPTIONS, true); }
BENCHMARK(BM_OptionsFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
