// Replays of a whole game: the keys a scripted player held at every idle
// pass, played back into fresh runs on the virtual clock (each in a process
// of its own), give the same frames, checksum for checksum. A stored log of a short play (title, stage
// 0, out of its far exit and a fight in stage 1) keeps the checksum of its
// frames, so a change to the battle's arithmetic or to the order of its work
// shows as a failure here.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/game_start.h"
#include "battle_driver.h"
#include "game_run.h"
#include "shared/input_state.h"
#include "shared/scene.h"
#include "shared/stages.h"

namespace {

namespace hooks = platform::hooks;

const std::string& Content() { return gamerun::ContentFolder(VDV_BINARY_DIR); }

// Three battle ticks and one frame per idle pass, as in the other whole games.
constexpr uint32_t kClockStep = 50;
constexpr int kPassLimit = 3000;
// Idle passes of fighting in stage 1 before the recorded play ends.
constexpr int kPassesInStageOne = 100;

const char* const kLogFile = VDV_TEST_DATA_DIR "/replay/first_stages.txt";
const char* const kWriteVariable = "VDV_WRITE_REPLAY";

constexpr uint64_t kFnvBasis = 14695981039346656037ull;
uint64_t Fnv1a(uint64_t hash, uint8_t byte) { return (hash ^ byte) * 1099511628211ull; }
uint64_t Fnv1a(uint64_t hash, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) hash = Fnv1a(hash, static_cast<uint8_t>(value >> (8 * i)));
  return hash;
}

struct Frame {
  int pass;      // the idle pass it was shown in
  uint64_t sum;  // FNV-1a 64 of its size, layout and pixels (low byte first)
};

// The headless backend, keeping a checksum of every frame it is shown.
class FrameSumBackend : public gamerun::ScriptedBackend {
 public:
  std::vector<Frame> frames;

  void Present(const uint16_t* pixels, int width, int height, int pitchPixels,
               platform::PixelLayout layout) override {
    gamerun::ScriptedBackend::Present(pixels, width, height, pitchPixels, layout);
    uint64_t sum = Fnv1a(kFnvBasis, static_cast<uint64_t>(width), 4);
    sum = Fnv1a(sum, static_cast<uint64_t>(height), 4);
    sum = Fnv1a(sum, static_cast<uint64_t>(layout), 1);
    for (uint16_t p : LastFrame()) sum = Fnv1a(sum, p, 2);
    frames.push_back({pumps - 1, sum});
  }
};

// Every frame's checksum in order, folded into one.
uint64_t SumOfFrames(const std::vector<Frame>& frames) {
  uint64_t sum = kFnvBasis;
  for (const Frame& f : frames) sum = Fnv1a(sum, f.sum, 8);
  return sum;
}

// The keys held from `pass` on (virtual-key codes, ascending).
struct KeyChange {
  int pass;
  std::vector<int> keys;
};

struct InputLog {
  uint32_t clockStep = kClockStep;
  int endPass = 0;  // Esc goes down at this pass
  std::vector<KeyChange> changes;
};

// What one run gave.
struct Outcome {
  int exitCode = -1;
  std::vector<Frame> frames;
  std::vector<uint16_t> inputWords;  // player 1's word at each idle pass
  std::vector<int> stages;           // the stages fought in, in order
  int endPass = -1;
};

std::vector<int> HeldKeys(gamerun::ScriptedBackend& backend) {
  uint8_t state[256];
  backend.ReadKeyboard(state);
  std::vector<int> keys;
  for (int k = 0; k < 256; ++k)
    if (state[k] & 0x80) keys.push_back(k);
  return keys;
}

// Plain figures through a pipe, for a run in a child process.
void Put(std::string& blob, int64_t value) { blob.append(reinterpret_cast<const char*>(&value), sizeof value); }
int64_t Take(const std::string& blob, size_t& at) {
  int64_t value = 0;
  if (at + sizeof value <= blob.size()) std::memcpy(&value, blob.data() + at, sizeof value);
  at += sizeof value;
  return value;
}

std::string Pack(const Outcome& out, const InputLog& log) {
  std::string blob;
  Put(blob, out.exitCode);
  Put(blob, out.endPass);
  Put(blob, static_cast<int64_t>(out.frames.size()));
  for (const Frame& f : out.frames) Put(blob, f.pass), Put(blob, static_cast<int64_t>(f.sum));
  Put(blob, static_cast<int64_t>(out.inputWords.size()));
  for (uint16_t w : out.inputWords) Put(blob, w);
  Put(blob, static_cast<int64_t>(out.stages.size()));
  for (int stage : out.stages) Put(blob, stage);
  Put(blob, log.clockStep);
  Put(blob, log.endPass);
  Put(blob, static_cast<int64_t>(log.changes.size()));
  for (const KeyChange& c : log.changes) {
    Put(blob, c.pass);
    Put(blob, static_cast<int64_t>(c.keys.size()));
    for (int k : c.keys) Put(blob, k);
  }
  return blob;
}

void Unpack(const std::string& blob, Outcome& out, InputLog& log) {
  size_t at = 0;
  out.exitCode = static_cast<int>(Take(blob, at));
  out.endPass = static_cast<int>(Take(blob, at));
  for (int64_t n = Take(blob, at); n > 0 && at < blob.size(); --n) {
    const int pass = static_cast<int>(Take(blob, at));
    out.frames.push_back({pass, static_cast<uint64_t>(Take(blob, at))});
  }
  for (int64_t n = Take(blob, at); n > 0 && at < blob.size(); --n)
    out.inputWords.push_back(static_cast<uint16_t>(Take(blob, at)));
  for (int64_t n = Take(blob, at); n > 0 && at < blob.size(); --n) out.stages.push_back(static_cast<int>(Take(blob, at)));
  log.clockStep = static_cast<uint32_t>(Take(blob, at));
  log.endPass = static_cast<int>(Take(blob, at));
  log.changes.clear();
  for (int64_t n = Take(blob, at); n > 0 && at < blob.size(); --n) {
    KeyChange c{static_cast<int>(Take(blob, at)), {}};
    for (int64_t k = Take(blob, at); k > 0 && at < blob.size(); --k) c.keys.push_back(static_cast<int>(Take(blob, at)));
    log.changes.push_back(c);
  }
}

bool WriteBlob(const std::string& path, const std::string& blob) {
  std::ofstream file(path, std::ios::binary);
  file.write(blob.data(), static_cast<std::streamsize>(blob.size()));
  return static_cast<bool>(file);
}
std::string ReadBlob(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The child's side: which play, and the files of its input and its outcome.
const char* const kChildVariable = "VDV_REPLAY_CHILD";  // "record|replay <file>"

// Runs a play in a new copy of this test program, so that it starts from the
// globals of a program just loaded, as the game always does: the program
// keeps state from one WinMain to the next (and a forked copy would share
// what earlier tests left), which a second run in one process would see.
Outcome InFreshProcess(bool record, InputLog& log) {
  Outcome out;
  const std::string task = std::string(VDV_BINARY_DIR) + "/replay_task_" + std::to_string(getpid());
  if (!WriteBlob(task, Pack(out, log))) {
    ADD_FAILURE() << "cannot write " << task;
    return out;
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const std::string request = std::string(record ? "record " : "replay ") + task;
    setenv(kChildVariable, request.c_str(), 1);
    char filter[] = "--gtest_filter=ReplayChild.DISABLED_Play";
    char disabled[] = "--gtest_also_run_disabled_tests";
    char self[] = "/proc/self/exe";
    char* argv[] = {self, filter, disabled, nullptr};
    execv(self, argv);
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run's process failed (status " << status << ")";
  Unpack(ReadBlob(task + ".out"), out, log);
  std::remove(task.c_str());
  std::remove((task + ".out").c_str());
  return out;
}

// Runs the program from WinMain in the state of a fresh process. `step`
// decides the keys at each idle pass and says when to press Esc.
Outcome Play(uint32_t clockStep, const std::function<bool(gamerun::ScriptedBackend&, int pass)>& step) {
  Outcome out;
  auto owned = std::make_unique<FrameSumBackend>();
  FrameSumBackend* backend = owned.get();
  gamerun::Run run(Content(), std::move(owned));
  EXPECT_TRUE(run.ok());
  if (!run.ok()) return out;
  hooks::SetClockStepPerRead(clockStep);
  std::remove("se.dat");
  backend->script = [&](gamerun::ScriptedBackend& b, int pass) {
    if (pass == 0) std::srand(1);  // WinMain seeded with the time
    out.inputWords.push_back(g_input.p1);
    if (g_sceneIndex == SCENE_BATTLE && (out.stages.empty() || out.stages.back() != g_stageIndex))
      out.stages.push_back(g_stageIndex);
    if (out.endPass >= 0) return;
    if (step(b, pass) || pass >= kPassLimit) {
      b.QueueKeyEvent(VK_ESCAPE, true);
      out.endPass = pass;
    }
  };
  out.exitCode = run.RunWinMain();
  out.frames = std::move(backend->frames);
  std::remove("se.dat");
  return out;
}

// The scripted player through the title into stage 1, with its keys logged.
Outcome Record(InputLog& log) {
  gamerun::MenuChoice title(MENU_ONE_PLAYER);
  gamerun::BattleDriver player;
  int fightingPasses = 0;
  log = InputLog{};
  Outcome out = Play(log.clockStep, [&](gamerun::ScriptedBackend& b, int pass) {
    if (g_sceneIndex == SCENE_BATTLE && g_stageIndex == 1 && g_fadeState == 0) ++fightingPasses;
    if (fightingPasses > kPassesInStageOne) return true;
    title.Step();
    player.Step();
    std::vector<int> keys = HeldKeys(b);
    if (log.changes.empty() || log.changes.back().keys != keys) log.changes.push_back({pass, keys});
    return false;
  });
  log.endPass = out.endPass;
  return out;
}

Outcome Replay(const InputLog& log) {
  size_t next = 0;
  return Play(log.clockStep, [&](gamerun::ScriptedBackend&, int pass) {
    if (pass == log.endPass) return true;
    if (next < log.changes.size() && log.changes[next].pass == pass) {
      for (int k = 0; k < 256; ++k) hooks::SetKeyHeld(k, false);
      for (int k : log.changes[next].keys) hooks::SetKeyHeld(k, true);
      ++next;
    }
    return false;
  });
}

// Where two runs first part, "" when they do not.
std::string FirstDifference(const Outcome& a, const Outcome& b) {
  std::ostringstream where;
  for (size_t i = 0; i < a.inputWords.size() && i < b.inputWords.size(); ++i)
    if (a.inputWords[i] != b.inputWords[i]) {
      where << "player 1's input word differs at idle pass " << i << " (" << a.inputWords[i] << " against "
            << b.inputWords[i] << ")";
      return where.str();
    }
  for (size_t i = 0; i < a.frames.size() && i < b.frames.size(); ++i)
    if (a.frames[i].sum != b.frames[i].sum || a.frames[i].pass != b.frames[i].pass) {
      where << "frame " << i << " differs (idle pass " << a.frames[i].pass << " against " << b.frames[i].pass
            << ")";
      return where.str();
    }
  if (a.frames.size() != b.frames.size()) {
    where << a.frames.size() << " frames against " << b.frames.size();
    return where.str();
  }
  if (a.inputWords.size() != b.inputWords.size()) {
    where << a.inputWords.size() << " idle passes against " << b.inputWords.size();
    return where.str();
  }
  return "";
}

std::string Hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// The stored log: a header of comments, the clock step, the pass of Esc, the
// frames' count and checksum, then one line per change of the keys held.
bool WriteLog(const std::string& path, const InputLog& log, const Outcome& out) {
  std::ofstream file(path);
  file << "# Keys held by a scripted player at each idle pass of a whole game: the title,\n"
          "# stage 0 left by its far exit, then a fight in stage 1. Played back from a\n"
          "# fresh start (rand seeded with 1, the virtual clock moving clock_step ms per\n"
          "# read), the frames shown must come to `frames` and `checksum` (FNV-1a 64 of\n"
          "# each frame's FNV-1a 64, in order).\n"
          "# To write it anew after a change meant to alter the picture, from build/dev:\n"
          "#   VDV_WRITE_REPLAY=1 VDV_BACKEND=headless ./tests/game_tests --gtest_filter='Replay.*'\n";
  file << "clock_step " << log.clockStep << "\nend_pass " << log.endPass << "\nframes " << out.frames.size()
       << "\nchecksum " << Hex(SumOfFrames(out.frames)) << "\n";
  file << "# from pass: the keys held (virtual-key codes in hex, - for none)\n";
  for (const KeyChange& c : log.changes) {
    file << c.pass;
    if (c.keys.empty()) file << " -";
    for (int k : c.keys) file << ' ' << std::hex << k << std::dec;
    file << '\n';
  }
  return static_cast<bool>(file);
}

struct StoredLog {
  InputLog log;
  size_t frames = 0;
  uint64_t checksum = 0;
};

// Reads the stored log; "" on success, else what is wrong with it.
std::string ReadLog(const std::string& path, StoredLog& stored) {
  std::ifstream file(path);
  if (!file) return "cannot open " + path;
  std::string line;
  int number = 0, lastPass = -1;
  bool haveFrames = false, haveSum = false, haveEnd = false;
  while (std::getline(file, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "clock_step") {
      in >> stored.log.clockStep;
    } else if (word == "end_pass") {
      haveEnd = static_cast<bool>(in >> stored.log.endPass);
    } else if (word == "frames") {
      haveFrames = static_cast<bool>(in >> stored.frames);
    } else if (word == "checksum") {
      haveSum = static_cast<bool>(in >> std::hex >> stored.checksum);
    } else {
      KeyChange change{};
      try {
        change.pass = std::stoi(word);
      } catch (...) {
        return "line " + std::to_string(number) + ": not a pass: " + word;
      }
      if (change.pass <= lastPass) return "line " + std::to_string(number) + ": passes out of order";
      lastPass = change.pass;
      std::string key;
      while (in >> key)
        if (key != "-") change.keys.push_back(std::stoi(key, nullptr, 16));
      stored.log.changes.push_back(change);
    }
    if (in.fail() && !in.eof()) return "line " + std::to_string(number) + ": bad figure";
  }
  if (!haveFrames || !haveSum || !haveEnd) return "frames, checksum or end_pass missing";
  return "";
}

bool WritingLog() {
  const char* value = std::getenv(kWriteVariable);
  return value && *value && std::string(value) != "0";
}

// The scripted player's run and two playbacks of its keys: the same input
// words at every pass and the same frames, checksum for checksum.
TEST(Replay, RecordedKeysGiveTheSameFramesInEveryPlayback) {
  InputLog log;
  const Outcome recorded = InFreshProcess(true, log);
  ASSERT_EQ(recorded.exitCode, 0);
  ASSERT_EQ(recorded.stages, (std::vector<int>{0, 1})) << "the play reaches stage 1 through stage 0's far exit";
  ASSERT_LT(recorded.endPass, kPassLimit) << "the play ends in stage 1, not at the pass limit";
  ASSERT_GT(recorded.frames.size(), 300u);

  for (int playback = 1; playback <= 2; ++playback) {
    SCOPED_TRACE("playback " + std::to_string(playback));
    InputLog same = log;
    const Outcome replayed = InFreshProcess(false, same);
    EXPECT_EQ(replayed.exitCode, 0);
    EXPECT_EQ(FirstDifference(recorded, replayed), "");
  }

  if (WritingLog()) {
    ASSERT_TRUE(WriteLog(kLogFile, log, recorded)) << kLogFile;
    std::printf("wrote %s: %zu frames, checksum %s\n", kLogFile, recorded.frames.size(),
                Hex(SumOfFrames(recorded.frames)).c_str());
  }
}

// The stored log played back gives the stored frames.
TEST(Replay, StoredLogGivesTheStoredFrames) {
  if (WritingLog()) GTEST_SKIP() << "the log is being written anew";
  StoredLog stored;
  const std::string error = ReadLog(kLogFile, stored);
  ASSERT_EQ(error, "");
  ASSERT_FALSE(stored.log.changes.empty());
  const Outcome replayed = InFreshProcess(false, stored.log);
  EXPECT_EQ(replayed.exitCode, 0);
  EXPECT_EQ(replayed.stages, (std::vector<int>{0, 1}));
  const uint64_t checksum = SumOfFrames(replayed.frames);
  EXPECT_TRUE(replayed.frames.size() == stored.frames && checksum == stored.checksum)
      << "the stored play now gives " << replayed.frames.size() << " frames, checksum " << Hex(checksum)
      << "; it gave " << stored.frames << " frames, checksum " << Hex(stored.checksum)
      << ". The battle's arithmetic or the order of its work has changed. If that is meant, write the log anew"
         " (see the head of "
      << kLogFile << ").";
}

// One play in a copy of the program started by the tests above.
TEST(ReplayChild, DISABLED_Play) {
  const char* request = std::getenv(kChildVariable);
  ASSERT_NE(request, nullptr);
  const std::string text = request;
  const std::string task = text.substr(text.find(' ') + 1);
  InputLog log;
  Outcome ignored;
  Unpack(ReadBlob(task), ignored, log);
  const Outcome out = text.rfind("record", 0) == 0 ? Record(log) : Replay(log);
  ASSERT_TRUE(WriteBlob(task + ".out", Pack(out, log)));
}

}  // namespace
