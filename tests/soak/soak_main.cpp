// A long run of the whole game, headless on generated content with the
// virtual clock: an hour of battle ticks of seeded random play through the
// title, games of one and two players, practice, game overs and the ending.
// Checks that the platform's live objects come back to the same count at each
// return to the title and at the end, that the heap on the title comes back
// to what it was whenever the title holds the same stages' meshes again, that
// the heap and the resident size stop growing after the first minute, and
// that the program ends normally.
// Not one of the tests: `make soak` runs it.
//
//   vdv_soak [--seed=N] [--ticks=N] [--fine-step=MS] [--coarse-step=MS] [--verbose]
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game_run.h"
#include "platform/test_hooks_objects.h"
#include "platform/test_hooks_sound.h"
#include "soak_boxes.h"
#include "soak_content.h"
#include "soak_memory.h"
#include "soak_player.h"
#include "soak_tally.h"
#include "soak_title_check.h"
#include "stage_paths.h"

namespace {

namespace hooks = platform::hooks;

constexpr int64_t kTicksPerMinute = 3600;      // 60 s of 16.66 ms ticks, near enough
constexpr int64_t kPassesWithoutChange = 40000;  // no scene or stage change in this long: stuck
// The title keeps the last stage's meshes loaded, and the stages' grounds
// and maps differ by a few MB of heap, so a run that reaches heavier stages
// later peaks higher without leaking; a leak shows as growth in the run's
// second half, after most stages have been seen, which is held to 1 MB.
constexpr size_t kHeapSlackBytes = 6u << 20;
constexpr size_t kSecondHalfHeapSlackBytes = 1u << 20;
constexpr long kResidentSlackKb = 4 << 10;
constexpr int kAudioRate = 44100;
constexpr int kMostAudioFramesPerPass = 8192;

struct Options {
  uint32_t seed = 0;
  int64_t ticks = 216000;  // an hour
  soak::ClockSteps steps;
  bool verbose = false;
};

bool ParseOptions(int argc, char** argv, Options* o) {
  o->seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&a](const char* name) { return a.compare(0, std::strlen(name), name) == 0 ? a.c_str() + std::strlen(name) : nullptr; };
    if (const char* v = value("--seed=")) o->seed = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
    else if (const char* v = value("--ticks=")) o->ticks = std::strtoll(v, nullptr, 10);
    else if (const char* v = value("--fine-step=")) o->steps.fine = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
    else if (const char* v = value("--coarse-step=")) o->steps.coarse = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
    else if (a == "--verbose") o->verbose = true;
    else {
      std::fprintf(stderr, "usage: %s [--seed=N] [--ticks=N] [--fine-step=MS] [--coarse-step=MS] [--verbose]\n", argv[0]);
      return false;
    }
  }
  return o->ticks > 0 && o->steps.fine > 0 && o->steps.coarse > 0;
}

std::string GameTime(int64_t ticks) {
  const int64_t ms = static_cast<int64_t>(static_cast<double>(ticks) * TICK_MS);
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64 ":%02" PRId64 ":%02" PRId64, ms / 3600000, ms / 60000 % 60,
                ms / 1000 % 60);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // progress shows as it comes, also into a pipe
  Options options;
  if (!ParseOptions(argc, argv, &options)) return 2;
  soak::RestartWithExactHeap(argv);
  std::printf("soak: seed %u, %" PRId64 " battle ticks (%s of game time), clock step %u ms per read for the "
              "scripted fighter, %u ms for all else\n",
              options.seed, options.ticks, GameTime(options.ticks).c_str(), options.steps.fine, options.steps.coarse);
  std::fflush(stdout);

  const std::string& contentFolder = gamerun::ContentFolder(VDV_BINARY_DIR);
  // The scripted fighter's map of each stage's ways, made on its first visit
  // and kept, would grow the heap the soak reads as new stages are met.
  for (int stage = 0; stage < STAGE_COUNT; ++stage) gamerun::StagePaths::For(stage);
  const long liveAtStart = hooks::LiveObjectCount();
  const auto wallStart = std::chrono::steady_clock::now();

  soak::Tally tally;
  soak::ContentWatch content;
  soak::SoakPlayer player(options.seed, options.steps);
  soak::MemoryPeak memory;
  soak::MemoryPeak firstMinute;
  bool haveFirstMinute = false;
  soak::MemoryPeak halfway;
  bool haveHalfway = false;
  soak::TitleCheck titleCheck(options.verbose);
  soak::BoxWatch boxes;
  std::vector<std::string> failures;
  bool escaped = false;
  int64_t finishingPasses = 0;
  int lastScene = -1;
  uint32_t lastClock = 0;
  uint32_t virtualMs = 0;  // the clock goes back to 0 when the run ends
  std::vector<int16_t> audio(static_cast<size_t>(kMostAudioFramesPerPass) * 2);
  int code = -1;
  int frames = 0;
  {
    gamerun::Run run(contentFolder);
    if (!run.ok()) {
      std::printf("FAIL: no content\n");
      return 1;
    }
    hooks::SetClockStepPerRead(options.steps.coarse);
    hooks::RecordSounds(false);  // the tests' log of every Play and Stop would grow for the whole hour
    run.backend().script = [&](gamerun::ScriptedBackend& b, int pump) {
      if (pump == 0) std::srand(options.seed);  // WinMain seeded the game's generator with the time
      if (escaped) return;
      const int sceneBefore = lastScene;
      const int entriesBefore = tally.stageEntries;
      if (tally.Note()) titleCheck.Arrived();
      lastScene = g_sceneIndex;
      if (options.verbose && tally.stageEntries != entriesBefore)
        std::printf("%s: stage %d (%s)\n", GameTime(tally.battleTicks).c_str(), g_stageIndex,
                    soak::PlanName(player.plan()));
      if (options.verbose && sceneBefore == SCENE_BATTLE && g_sceneIndex != SCENE_BATTLE)
        std::printf("%s: %s left for scene %d at stage %d\n", GameTime(tally.battleTicks).c_str(),
                    soak::PlanName(player.plan()), g_sceneIndex, g_stageIndex);
      boxes.Read();
      content.Note(tally.endings);
      titleCheck.Step(tally, content.held());
      const size_t peakBefore = memory.heapBytes;
      memory.Sample();
      if (options.verbose && haveFirstMinute && memory.heapBytes > peakBefore + (256u << 10))
        std::printf("%s: heap peak %.2f MB in scene %d, stage %d\n", GameTime(tally.battleTicks).c_str(),
                    memory.heapBytes / 1048576.0, g_sceneIndex, g_stageIndex);
      if (!haveFirstMinute && tally.battleTicks >= kTicksPerMinute) {
        firstMinute = memory;
        haveFirstMinute = true;
      }
      if (!haveHalfway && tally.battleTicks >= options.ticks / 2) {
        halfway = memory;
        haveHalfway = true;
      }
      // The sound the mixer would have played since the last pass.
      const uint32_t now = hooks::Clock();
      virtualMs = now;
      int audioFrames = static_cast<int>(static_cast<uint64_t>(now - lastClock) * kAudioRate / 1000);
      if (audioFrames > kMostAudioFramesPerPass) audioFrames = kMostAudioFramesPerPass;
      lastClock = now;
      b.PullAudio(audio.data(), audioFrames);

      if (tally.battleTicks >= options.ticks && !player.finishing) {
        player.finishing = true;
        if (options.verbose) std::printf("the hour is up: back to the title\n");
      }
      const bool onMenu = g_sceneIndex == SCENE_TITLE && g_titleState == TITLE_MENU && g_menuState == MENU_CHOOSE;
      std::string stop;
      if (player.finishing && onMenu) stop = "done";
      if (player.finishing && ++finishingPasses > kPassesWithoutChange) stop = "FAIL: the last game never ended";
      if (tally.passesSinceSceneChange > kPassesWithoutChange) stop = "FAIL: no scene or stage change for too long";
      if (!stop.empty()) {
        if (stop != "done") failures.push_back(stop.substr(6));
        b.QueueKeyEvent(VK_ESCAPE, true);
        escaped = true;
        return;
      }
      player.Step();
      if (options.verbose && tally.passes % 20000 == 0)
        std::printf("pass %" PRId64 ": %s, scene %d stage %d, plan %s\n", tally.passes,
                    GameTime(tally.battleTicks).c_str(), g_sceneIndex, g_stageIndex, soak::PlanName(player.plan()));
    };
    code = run.RunWinMain();
    frames = run.backend().PresentCount();
    boxes.Read();
    if (!boxes.EndedNormally())
      failures.push_back("the program did not end through its normal road");
  }
  const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const long liveAtEnd = hooks::LiveObjectCount();
  memory.Sample();

  if (code != 0) failures.push_back("WinMain returned " + std::to_string(code));
  if (liveAtEnd != liveAtStart) {
    failures.push_back("live objects after WinMain: " + std::to_string(liveAtEnd) + ", before: " +
                       std::to_string(liveAtStart));
    std::printf("left alive after WinMain:\n%s", soak::Describe(hooks::LiveObjectCounts()).c_str());
  }
  if (titleCheck.objectMismatches() > 0)
    failures.push_back(std::to_string(titleCheck.objectMismatches()) + " returns to the title with other live objects");
  if (titleCheck.heapMismatches() > 0)
    failures.push_back(std::to_string(titleCheck.heapMismatches()) +
                       " returns to the title with more heap than the first that held the same meshes");
  if (!haveFirstMinute) failures.push_back("not even a minute of game time");
  if (haveFirstMinute && memory.heapBytes > firstMinute.heapBytes + kHeapSlackBytes)
    failures.push_back("the heap grew after the first minute");
  if (haveHalfway && memory.heapBytes > halfway.heapBytes + kSecondHalfHeapSlackBytes)
    failures.push_back("the heap grew in the second half");
  // Under AddressSanitizer the resident size holds the quarantine, the
  // redzones and pools kept per size of block: only the heap tells there.
  if (!soak::kUnderAddressSanitizer && haveFirstMinute && memory.residentKb > firstMinute.residentKb + kResidentSlackKb)
    failures.push_back("the resident size grew after the first minute");
  if (tally.battleTicks < options.ticks) failures.push_back("the soak stopped short of its game time");

  std::string stages;
  for (int s = 0; s < STAGE_COUNT; ++s)
    if (tally.stagesSeen[s]) stages += (stages.empty() ? "" : " ") + std::to_string(s);
  std::printf(
      "game time        %s (%" PRId64 " battle ticks), virtual clock %.1f min\n"
      "wall time        %.1f s\n"
      "frames           %d presented, %" PRId64 " idle passes\n"
      "stages entered   %d times; stages seen: %s\n"
      "games            %d (%d of two players), %d practices, %d hops to a stage's exit\n"
      "game overs       %d\n"
      "endings          %d\n"
      "returns to title %d (live objects compared on %d)\n"
      "live objects     %ld before WinMain, %ld besides faces on the title, %ld after WinMain\n"
      "heap in use      peak %.2f MB after the first minute, %.2f MB halfway, %.2f MB after all\n"
      "heap on title    %d returns held the same meshes as an earlier one; most growth since: %ld bytes\n"
      "resident size    peak %.1f MB after the first minute, %.1f MB after all%s\n",
      GameTime(tally.battleTicks).c_str(), tally.battleTicks, virtualMs / 60000.0, wallSeconds, frames,
      tally.passes, tally.stageEntries, stages.c_str(), tally.games, tally.twoPlayerGames, tally.practices,
      player.hops(), tally.gameOvers, tally.endings, tally.returnsToTitle, titleCheck.comparedObjects(),
      liveAtStart, titleCheck.baseline(), liveAtEnd, firstMinute.heapBytes / 1048576.0, halfway.heapBytes / 1048576.0,
      memory.heapBytes / 1048576.0, titleCheck.comparedHeaps(), titleCheck.mostHeapGrowth(),
      firstMinute.residentKb / 1024.0, memory.residentKb / 1024.0,
      soak::kUnderAddressSanitizer ? " (not checked under AddressSanitizer)" : "");
  if (options.verbose) std::printf("live objects on the title:\n%s", soak::Describe(titleCheck.baselineKinds()).c_str());
  for (const std::string& f : failures) std::printf("FAIL: %s\n", f.c_str());
  std::printf(failures.empty() ? "soak passed\n" : "soak FAILED (seed %u)\n", options.seed);
  return failures.empty() ? 0 : 1;
}
