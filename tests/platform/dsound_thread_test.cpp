#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "backend/headless.h"
#include "platform/dsound.h"
#include "platform/test_hooks.h"

namespace {

// Pulls the mixer from a thread of its own the whole time the output is
// open, as a real audio device does.
class PullingBackend : public platform::HeadlessBackend {
 public:
  ~PullingBackend() override { CloseAudio(); }
  bool OpenAudio(int rate, platform::AudioSource source) override {
    source_ = std::move(source);
    running_ = true;
    thread_ = std::thread([this] {
      std::vector<int16_t> buf(2 * 256);
      while (running_) {
        source_(buf.data(), 256);
        pulls_.fetch_add(1);
        // A device pulls a period at a time; leave the game thread its turn.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    });
    return true;
  }
  void CloseAudio() override {
    running_ = false;
    if (thread_.joinable()) thread_.join();
    source_ = nullptr;
  }
  int Pulls() const { return pulls_.load(); }

 private:
  platform::AudioSource source_;
  std::atomic<bool> running_{false};
  std::atomic<int> pulls_{0};
  std::thread thread_;
};

// The game thread makes, fills, plays, stops and drops buffers while the
// audio thread mixes them; the sanitizers catch a buffer mixed after it died.
TEST(SoundThreads, GameThreadChangesBuffersWhileTheAudioThreadMixes) {
  platform::hooks::ResetAll();
  auto owned = std::make_unique<PullingBackend>();
  PullingBackend* backend = owned.get();
  platform::InstallBackend(std::move(owned));

  static HWND__ window;
  IDirectSound* ds = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  ASSERT_EQ(ds->SetCooperativeLevel(&window, DSSCL_NORMAL), DS_OK);
  WAVEFORMATEX wf{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
  DSBUFFERDESC d{};
  d.dwSize = 36;
  d.dwFlags = 0x18100;
  d.dwBufferBytes = 4000;
  d.lpwfxFormat = &wf;

  // Let the audio thread get going first, so that the rounds overlap it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (backend->Pulls() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_GT(backend->Pulls(), 0);

  for (int round = 0; round < 300; ++round) {
    IDirectSoundBuffer* b[4] = {};
    for (auto*& x : b) {
      ASSERT_EQ(ds->CreateSoundBuffer(&d, &x, nullptr), DS_OK);
      void *p1, *p2;
      DWORD n1, n2;
      ASSERT_EQ(x->Lock(round % 4000, 4000, &p1, &n1, &p2, &n2, 0), DS_OK);
      std::memset(p1, round & 0xff, n1);
      if (p2) std::memset(p2, round & 0xff, n2);
      ASSERT_EQ(x->Unlock(p1, n1, p2, n2), DS_OK);
      ASSERT_EQ(x->Play(0, 0, round % 2 ? DSBPLAY_LOOPING : 0), DS_OK);
    }
    b[0]->Stop();
    b[1]->SetCurrentPosition(0);
    b[1]->Play(0, 0, 0);
    DWORD status;
    b[2]->GetStatus(&status);
    for (auto* x : b) x->Release();
  }
  EXPECT_EQ(ds->Release(), 0u);  // closes the output: the thread is joined
  platform::InstallBackend(platform::MakeHeadlessBackend());
}

}  // namespace
