/*
 * Drives the sound device through its public calls and checks what is heard by pulling mixed
 * output from a headless backend, so time moves only as far as a test pulls it. Output is
 * interleaved 16-bit stereo at 44100 Hz, while positions and sizes of a buffer are in its own
 * bytes. The fixture makes the device, fills buffers through Lock and Unlock and releases them at
 * the end. The tests cover locking, playing, looping, mixing, cursors, the event log, lifetimes
 * and refused arguments. A test that releases a buffer or the device itself must also remove it
 * from the fixture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "backend/headless.h"
#include "platform/dsound.h"
#include "platform/test_hooks.h"
#include "platform/test_hooks_sound.h"

namespace {

namespace hooks = platform::hooks;
using hooks::SoundAction;

// A static object gives a real, non-null address that lasts for the whole run; SetCooperativeLevel
// refuses a null window.
HWND FakeWindow() {
  static HWND__ window;
  return &window;
}

// The block size and byte rate are derived, so the fields agree with each other: stereo 16-bit at
// 22050 Hz gives 4 bytes a frame and 88200 bytes a second. A test wanting a contradictory format
// changes a field afterwards.
WAVEFORMATEX Pcm(int channels, int bits, int rate) {
  WAVEFORMATEX wf{};
  wf.wFormatTag = WAVE_FORMAT_PCM;
  wf.nChannels = static_cast<WORD>(channels);
  wf.nSamplesPerSec = static_cast<DWORD>(rate);
  wf.wBitsPerSample = static_cast<WORD>(bits);
  wf.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  wf.nAvgBytesPerSec = wf.nSamplesPerSec * wf.nBlockAlign;
  return wf;
}

// The flags the game's wave loader gives its buffers.
constexpr DWORD kLoaderFlags = DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
// Pins the named flags to the raw value, so a wrong constant in the header stops the build.
static_assert(kLoaderFlags == 0x18100, "the loader's flags");

class SoundTest : public testing::Test {
 protected:
  void SetUp() override {
    // Clears hook state left by an earlier test before the new backend and device are made.
    hooks::ResetAll();
    platform::InstallBackend(platform::MakeHeadlessBackend());
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds_, nullptr), DS_OK);
    ASSERT_EQ(ds_->SetCooperativeLevel(FakeWindow(), DSSCL_NORMAL), DS_OK);
  }
  void TearDown() override {
    // Buffers go before the device. Each entry holds one reference, so a buffer already released
    // by a test must have been taken out of the list.
    for (auto* b : buffers_) b->Release();
    if (ds_) ds_->Release();
    hooks::ResetAll();
  }

  // The description points at the caller's format and does not copy it, so the format must live
  // until CreateSoundBuffer has been called. The cast is needed because the field is not const.
  DSBUFFERDESC Desc(const WAVEFORMATEX* wf, DWORD bytes) {
    DSBUFFERDESC d{};
    d.dwSize = 36;
    d.dwFlags = kLoaderFlags;
    d.dwBufferBytes = bytes;
    d.lpwfxFormat = const_cast<WAVEFORMATEX*>(wf);
    return d;
  }

  // A 44100 Hz 16-bit mono buffer holding `samples`, filled as the game's
  // loader does it.
  IDirectSoundBuffer* Loaded(const std::vector<int16_t>& samples, const WAVEFORMATEX& wf = Pcm(1, 16, 44100)) {
    // Counts individual samples, so stereo data must come interleaved with both channels included.
    const DWORD bytes = static_cast<DWORD>(samples.size() * 2);
    DSBUFFERDESC d = Desc(&wf, bytes);
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    // EXPECT does not end the function, so a failed creation has to return here before the pointer
    // is used.
    if (!b) return nullptr;
    buffers_.push_back(b);
    void *p1, *p2;
    DWORD n1, n2;
    EXPECT_EQ(b->Lock(0, bytes, &p1, &n1, &p2, &n2, 0), DS_OK);
    std::memcpy(p1, samples.data(), n1);
    // The second region is copied only if there is one; a lock from 0 over the full size does not
    // wrap.
    if (n2) std::memcpy(p2, reinterpret_cast<const uint8_t*>(samples.data()) + n1, n2);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    return b;
  }

  DWORD Status(IDirectSoundBuffer* b) {
    // Starts from a value no test expects, so a call that succeeds without writing its result is
    // noticed.
    DWORD s = 0xdead;
    EXPECT_EQ(b->GetStatus(&s), DS_OK);
    return s;
  }
  // The result is in bytes: frame 400 of a mono 16-bit buffer is 800.
  DWORD PlayCursor(IDirectSoundBuffer* b) {
    DWORD play = 0xdead, write = 0xdead;
    EXPECT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
    return play;
  }
  // Output holds left and right in turn, so every second sample is one channel. That is enough for
  // a mono buffer, which is heard on both sides.
  static std::vector<int16_t> Left(const std::vector<int16_t>& stereo) {
    std::vector<int16_t> l;
    for (size_t i = 0; i < stereo.size(); i += 2) l.push_back(stereo[i]);
    return l;
  }

  IDirectSound* ds_ = nullptr;
  std::vector<IDirectSoundBuffer*> buffers_;
};

// Rising values make a skipped or repeated frame show, and the default start of 1 tells the first
// frame from silence. Ramp(3, 10) gives 1, 11, 21.
std::vector<int16_t> Ramp(int n, int step, int start = 1) {
  std::vector<int16_t> r;
  for (int i = 0; i < n; ++i) r.push_back(static_cast<int16_t>(start + i * step));
  return r;
}

TEST_F(SoundTest, LockAcrossTheEndGivesTwoRegionsThatRoundTrip) {
  WAVEFORMATEX wf = Pcm(1, 8, 22050);
  DSBUFFERDESC d = Desc(&wf, 1000);
  IDirectSoundBuffer* b = nullptr;
  ASSERT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
  buffers_.push_back(b);

  void *p1, *p2;
  DWORD n1, n2;
  // 600 + 700 runs 300 bytes past the end of 1000, so the first region has the 400 up to the end
  // and the second has 300 from the start.
  ASSERT_EQ(b->Lock(600, 700, &p1, &n1, &p2, &n2, 0), DS_OK);
  ASSERT_EQ(n1, 400u);
  ASSERT_EQ(n2, 300u);
  ASSERT_NE(p2, nullptr);
  std::vector<uint8_t> pattern(700);
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(i * 7 + 3);
  std::memcpy(p1, pattern.data(), n1);
  std::memcpy(p2, pattern.data() + n1, n2);
  ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);

  // The whole buffer in one region: the second part landed at its start.
  ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
  ASSERT_EQ(n1, 1000u);
  EXPECT_EQ(p2, nullptr);
  EXPECT_EQ(n2, 0u);
  const uint8_t* all = static_cast<const uint8_t*>(p1);
  EXPECT_EQ(std::memcmp(all + 600, pattern.data(), 400), 0);
  EXPECT_EQ(std::memcmp(all, pattern.data() + 400, 300), 0);
  ASSERT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);

  // Without a place for a second region the lock stops at the end.
  ASSERT_EQ(b->Lock(900, 200, &p1, &n1, nullptr, nullptr, 0), DS_OK);
  EXPECT_EQ(n1, 100u);
  EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
}

TEST_F(SoundTest, BadLocksAndUnlocksAreRefused) {
  IDirectSoundBuffer* b = Loaded(std::vector<int16_t>(50, 0));  // 100 bytes
  // Set to non-null junk so the checks below can tell that a refused lock clears its results.
  void *p1 = reinterpret_cast<void*>(1), *p2 = reinterpret_cast<void*>(1);
  DWORD n1 = 9, n2 = 9;
  struct Case {
    DWORD offset, bytes;
  };
  // In turn: an offset at the very end, a length one byte too long, a length of 0, and an offset
  // whose 32-bit sum with the length wraps round to 9, which a check of the sum alone would let
  // through.
  for (const Case c : {Case{100, 1}, Case{0, 101}, Case{5, 0}, Case{0xffffffff, 10}}) {
    SCOPED_TRACE(testing::Message() << c.offset << ", " << c.bytes);
    EXPECT_EQ(b->Lock(c.offset, c.bytes, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(p1, nullptr);
    EXPECT_EQ(n1, 0u);
  }
  EXPECT_EQ(b->Lock(0, 10, nullptr, &n1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);

  ASSERT_EQ(b->Lock(0, 10, &p1, &n1, &p2, &n2, 0), DS_OK);
  uint8_t foreign[10];
  // Neither refused Unlock gives up the lock: a pointer from elsewhere and a length beyond the 100
  // bytes fail, and the proper call after them still succeeds.
  EXPECT_EQ(b->Unlock(foreign, 10, nullptr, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Unlock(p1, 101, nullptr, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), DS_OK);
  EXPECT_EQ(b->Unlock(p1, n1, nullptr, 0), DSERR_INVALIDCALL);  // nothing left locked
}

TEST_F(SoundTest, PlayedOnceEndsAndReportsStopped) {
  const auto samples = Ramp(441, 3);
  IDirectSoundBuffer* b = Loaded(samples);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(Status(b), static_cast<DWORD>(DSBSTATUS_PLAYING));

  // Leaves 41 of the 441 frames, so the buffer is still playing, at byte 400 * 2.
  const auto first = Left(hooks::PullSound(400));
  EXPECT_EQ(Status(b), static_cast<DWORD>(DSBSTATUS_PLAYING));
  EXPECT_EQ(PlayCursor(b), 800u);
  // The last 41 frames are followed by 59 of silence. Reaching the end clears the status and puts
  // the cursor back to 0.
  const auto rest = Left(hooks::PullSound(100));
  EXPECT_EQ(Status(b), 0u);
  EXPECT_EQ(PlayCursor(b), 0u);

  std::vector<int16_t> heard(first);
  heard.insert(heard.end(), rest.begin(), rest.end());
  EXPECT_EQ(std::vector<int16_t>(heard.begin(), heard.begin() + 441), samples);
  EXPECT_EQ(std::vector<int16_t>(heard.begin() + 441, heard.end()), std::vector<int16_t>(59, 0));
}

TEST_F(SoundTest, LoopRunsOnWithoutGapUntilStoppedWhereItIs) {
  const auto samples = Ramp(100, 50, -2500);
  IDirectSoundBuffer* b = Loaded(samples);
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  EXPECT_EQ(Status(b), static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));

  // Three and a half rounds of 100 frames, so the joins are crossed three times and the cursor
  // ends at frame 50.
  const auto heard = Left(hooks::PullSound(350));
  for (size_t k = 0; k < heard.size(); ++k) ASSERT_EQ(heard[k], samples[k % 100]) << "frame " << k;
  EXPECT_EQ(Status(b), static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));

  ASSERT_EQ(b->Stop(), DS_OK);
  EXPECT_EQ(Status(b), 0u);
  EXPECT_EQ(PlayCursor(b), 100u);  // frame 50
  EXPECT_EQ(Left(hooks::PullSound(10)), std::vector<int16_t>(10, 0));
  // Stop keeps the position and Play does not rewind, so sound resumes at frame 50.
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  EXPECT_EQ(Left(hooks::PullSound(1))[0], samples[50]);
}

TEST_F(SoundTest, PlayRequestsRestartFromTheStart) {
  const auto samples = Ramp(1000, 7);
  IDirectSoundBuffer* b = Loaded(samples);
  // The game's way: Stop, back to 0, Play; and also straight over a playing
  // buffer, without the Stop.
  struct Case {
    bool stopFirst;
    DWORD flags;
  };
  for (const Case c : {Case{true, 0}, Case{false, 0}, Case{true, DSBPLAY_LOOPING}, Case{false, DSBPLAY_LOOPING}}) {
    SCOPED_TRACE(testing::Message() << "stop first " << c.stopFirst << ", flags " << c.flags);
    // Needed on each round, since the Stop that ended the previous one left the cursor where it
    // was.
    ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
    ASSERT_EQ(b->Play(0, 0, c.flags), DS_OK);
    const auto a = Left(hooks::PullSound(300));
    EXPECT_EQ(a[0], samples[0]);
    EXPECT_EQ(a[299], samples[299]);
    if (c.stopFirst) {
      ASSERT_EQ(b->Stop(), DS_OK);
    }
    // This call does the rewinding. Without it the second Play would carry on from frame 300,
    // whether or not the buffer was stopped first.
    ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
    ASSERT_EQ(b->Play(0, 0, c.flags), DS_OK);
    const auto again = Left(hooks::PullSound(2));
    EXPECT_EQ(again[0], samples[0]);
    EXPECT_EQ(again[1], samples[1]);
    ASSERT_EQ(b->Stop(), DS_OK);
  }
}

TEST_F(SoundTest, BuffersOfAllLayoutsPlayTogetherThroughTheOutput) {
  // Two buffers of one tenth of a second each, different layouts and rates.
  WAVEFORMATEX lo = Pcm(1, 8, 11025);
  DSBUFFERDESC d = Desc(&lo, 1103);  // 1103 frames: one tenth of a second
  IDirectSoundBuffer* b8 = nullptr;
  ASSERT_EQ(ds_->CreateSoundBuffer(&d, &b8, nullptr), DS_OK);
  buffers_.push_back(b8);
  void *p1, *p2;
  DWORD n1, n2;
  ASSERT_EQ(b8->Lock(0, 1103, &p1, &n1, &p2, &n2, 0), DS_OK);
  // 8-bit samples are unsigned with silence at 128, so this is a level of 20, which becomes 20 *
  // 256 = 5120 in the 16-bit output.
  std::memset(p1, 128 + 20, n1);
  ASSERT_EQ(b8->Unlock(p1, n1, p2, n2), DS_OK);

  std::vector<int16_t> stereo;
  // 2205 frames at 22050 Hz become two output frames each, 4410 in all. The channels differ in
  // sign and size, so a swap would show.
  for (int i = 0; i < 2205; ++i) {
    stereo.push_back(1000);
    stereo.push_back(-3000);
  }
  IDirectSoundBuffer* b16 = Loaded(stereo, Pcm(2, 16, 22050));

  ASSERT_EQ(b8->Play(0, 0, 0), DS_OK);
  ASSERT_EQ(b16->Play(0, 0, 0), DS_OK);
  // The 8-bit buffer lasts 1103 * 4 = 4412 output frames, and ten more show the silence after it.
  // Output frame f has its left sample at 2 * f and its right one just after.
  const auto out = hooks::PullSound(4412 + 10);
  // The two buffers are added: 5120 + 1000 = 6120 on the left and 5120 - 3000 = 2120 on the right.
  EXPECT_EQ(out[0], 20 * 256 + 1000);
  EXPECT_EQ(out[1], 20 * 256 - 3000);
  EXPECT_EQ(out[2 * 4409], 20 * 256 + 1000);
  EXPECT_EQ(out[2 * 4409 + 1], 20 * 256 - 3000);
  EXPECT_EQ(out[2 * 4410 + 1], 20 * 256);  // the 16-bit buffer has ended
  EXPECT_EQ(out[2 * 4411], 20 * 256);
  EXPECT_EQ(out[2 * 4412], 0);  // and the 8-bit one, four output frames per frame
  EXPECT_EQ(Status(b8), 0u);
  EXPECT_EQ(Status(b16), 0u);
}

TEST_F(SoundTest, TheLoaderSequenceLeavesTheBufferStoppedAtItsStart) {
  IDirectSoundBuffer* b = Loaded(Ramp(200, 1));
  ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
  // Nothing is pulled between Play and Stop, so no frame is consumed, and the later pull must find
  // only silence.
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  ASSERT_EQ(b->Stop(), DS_OK);
  ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
  EXPECT_EQ(Status(b), 0u);
  EXPECT_EQ(PlayCursor(b), 0u);
  EXPECT_EQ(Left(hooks::PullSound(20)), std::vector<int16_t>(20, 0));
}

TEST_F(SoundTest, CursorsAndPositions) {
  IDirectSoundBuffer* b = Loaded(Ramp(1000, 1));  // 2000 bytes
  // Valid positions run from 0 to 1999; the size itself is already outside.
  EXPECT_EQ(b->SetCurrentPosition(2000), DSERR_INVALIDPARAM);
  ASSERT_EQ(b->SetCurrentPosition(1001), DS_OK);  // inside a frame: its start
  DWORD play, write;
  ASSERT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
  EXPECT_EQ(play, 1000u);
  EXPECT_EQ(write, 1000u);  // stopped: both together

  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  ASSERT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
  EXPECT_EQ(play, 1000u);
  // Ten milliseconds at 44100 Hz are 441 frames or 882 bytes, and the lead exists only while the
  // buffer plays.
  EXPECT_EQ(write, 1882u);  // ten milliseconds ahead
  hooks::PullSound(100);
  ASSERT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
  EXPECT_EQ(play, 1200u);
  // 1200 + 882 = 2082 passes the end of the looping buffer and wraps to 82.
  EXPECT_EQ(write, (1200u + 882u) % 2000u);

  void *base, *p1, *p2;
  DWORD n1, n2;
  // Locks the whole buffer just to learn where its storage begins, so the next lock's pointer can
  // be turned into an offset.
  ASSERT_EQ(b->Lock(0, 0, &base, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
  ASSERT_EQ(b->Unlock(base, n1, p2, n2), DS_OK);
  // The offset argument of 0 is ignored in favour of the write cursor. Nothing was pulled since it
  // was read, so it is still at 82, and 200 bytes from there fit without a second region.
  ASSERT_EQ(b->Lock(0, 200, &p1, &n1, &p2, &n2, DSBLOCK_FROMWRITECURSOR), DS_OK);
  EXPECT_EQ(static_cast<uint8_t*>(p1) - static_cast<uint8_t*>(base), 82);
  EXPECT_EQ(n1, 200u);
  EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
}

TEST_F(SoundTest, EveryPlayAndStopIsLogged) {
  IDirectSoundBuffer* a = Loaded(Ramp(10, 1));
  IDirectSoundBuffer* b = Loaded(Ramp(10, 1));
  const int ia = hooks::SoundBufferId(a), ib = hooks::SoundBufferId(b);
  EXPECT_NE(ia, 0);
  EXPECT_NE(ia, ib);
  a->Play(0, 0, 0);
  b->Play(0, 0, DSBPLAY_LOOPING);
  b->Stop();
  // Armed only now, so that the two earlier calls succeed and are logged; the next Play then
  // fails.
  hooks::FailCall("Play");
  EXPECT_EQ(a->Play(0, 0, 0), DSERR_BUFFERLOST);  // a failed call is no event
  const auto log = hooks::SoundLog();
  // Two plays and one stop, in the order they were called across both buffers; the failed Play
  // adds no fourth entry.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].buffer, ia);
  EXPECT_EQ(log[0].action, SoundAction::Play);
  EXPECT_FALSE(log[0].looping);
  EXPECT_EQ(log[1].buffer, ib);
  EXPECT_TRUE(log[1].looping);
  EXPECT_EQ(log[2].buffer, ib);
  EXPECT_EQ(log[2].action, SoundAction::Stop);
  hooks::ClearSoundLog();
  EXPECT_TRUE(hooks::SoundLog().empty());
}

// The game plays sounds on every tick for as long as it runs; nothing may be
// kept per play unless a test asked for the record.
TEST_F(SoundTest, PlaysAreNotRecordedUnlessATestAsks) {
  IDirectSoundBuffer* a = Loaded(Ramp(10, 1));
  hooks::RecordSounds(false);
  // With recording on, these rounds would leave 400000 entries in the log.
  for (int i = 0; i < 200000; ++i) {
    a->Play(0, 0, 0);
    a->Stop();
  }
  EXPECT_TRUE(hooks::SoundLog().empty());
  // Turning recording back on starts from an empty log: only the Play after it is found, none of
  // the earlier ones.
  hooks::RecordSounds(true);
  a->Play(0, 0, 0);
  EXPECT_EQ(hooks::SoundLog().size(), 1u);
}

TEST_F(SoundTest, BuffersOutliveTheDeviceObjectAndReleaseWhilePlaying) {
  IDirectSoundBuffer* keep = Loaded(Ramp(100, 10));
  IDirectSoundBuffer* gone = Loaded(Ramp(100, 10));
  ASSERT_EQ(keep->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  ASSERT_EQ(gone->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  // A count of 0 shows that buffers hold no reference to the device object, though both must go on
  // playing without it.
  EXPECT_EQ(ds_->Release(), 0u);
  ds_ = nullptr;
  EXPECT_EQ(gone->Release(), 0u);
  // The second entry is the buffer just released; left in the list, it would be released again by
  // TearDown.
  buffers_.erase(buffers_.begin() + 1);
  const auto out = Left(hooks::PullSound(3));
  // The ramp starts 1, 11, 21. Had the released buffer still been mixed in, the values would be
  // doubled.
  EXPECT_EQ(out[0], 1);  // only the kept buffer is heard
  EXPECT_EQ(out[2], 21);
  EXPECT_TRUE(platform::CurrentHeadlessBackend()->AudioOpen());
  keep->Release();
  buffers_.clear();
  EXPECT_FALSE(platform::CurrentHeadlessBackend()->AudioOpen());  // the last holder closes the output
}

TEST_F(SoundTest, PrimaryBufferIsMadeWithTheGameDescriptionAndCannotBeWritten) {
  // A primary buffer is described without size or format; giving it bytes is refused, as the table
  // of bad descriptions checks.
  DSBUFFERDESC d{};
  d.dwSize = 36;
  d.dwFlags = DSBCAPS_PRIMARYBUFFER;
  IDirectSoundBuffer* primary = nullptr;
  ASSERT_EQ(ds_->CreateSoundBuffer(&d, &primary, nullptr), DS_OK);
  buffers_.push_back(primary);
  void *p1, *p2;
  DWORD n1, n2;
  EXPECT_NE(primary->Lock(0, 4, &p1, &n1, &p2, &n2, 0), DS_OK);
  // The primary has no number of its own, whereas ordinary buffers get a non-zero one.
  EXPECT_EQ(hooks::SoundBufferId(primary), 0);
}

// Descriptions CreateSoundBuffer refuses, and the one calling order it needs.
TEST_F(SoundTest, CreateSoundBufferRefusesBadDescriptions) {
  // The common starting point, valid as it stands with 4 bytes a frame. Each case alters as little
  // as it can, so the result can be laid to that change.
  const WAVEFORMATEX good = Pcm(2, 16, 22050);
  struct Case {
    const char* what;
    HRESULT want;
    void (*change)(DSBUFFERDESC&, WAVEFORMATEX&);
  };
  const Case cases[] = {
      {"size of the 32-bit record", DS_OK, [](DSBUFFERDESC&, WAVEFORMATEX&) {}},
      {"size of this record", DS_OK, [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwSize = sizeof(DSBUFFERDESC); }},
      {"other size", DSERR_INVALIDPARAM, [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwSize = 20; }},
      {"no format", DSERR_INVALIDPARAM, [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.lpwfxFormat = nullptr; }},
      {"not PCM", DSERR_BADFORMAT, [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.wFormatTag = 3; }},
      {"24 bits", DSERR_BADFORMAT,
       [](DSBUFFERDESC&, WAVEFORMATEX& f) {
         // The block size is changed along with the depth, 2 channels * 3 bytes, so the refusal
         // comes from the 24 bits and not from a mismatch.
         f.wBitsPerSample = 24;
         f.nBlockAlign = 6;
       }},
      {"three channels", DSERR_BADFORMAT,
       [](DSBUFFERDESC&, WAVEFORMATEX& f) {
         // Kept consistent as well: 3 channels * 2 bytes.
         f.nChannels = 3;
         f.nBlockAlign = 6;
       }},
      {"block size not of the layout", DSERR_BADFORMAT, [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.nBlockAlign = 2; }},
      {"rate 0", DSERR_BADFORMAT, [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.nSamplesPerSec = 0; }},
      {"rate beyond reach", DSERR_BADFORMAT, [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.nSamplesPerSec = 0xffffffff; }},
      {"no bytes", DSERR_INVALIDPARAM, [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwBufferBytes = 0; }},
      {"less than a frame", DSERR_INVALIDPARAM, [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwBufferBytes = 3; }},
      {"too many bytes", DSERR_INVALIDPARAM, [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwBufferBytes = 0x10000000; }},
      {"primary with bytes", DSERR_INVALIDPARAM, [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwFlags = DSBCAPS_PRIMARYBUFFER; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so changes do not carry over. The description points at this
    // copy, so altering it after Desc still reaches CreateSoundBuffer.
    WAVEFORMATEX wf = good;
    DSBUFFERDESC d = Desc(&wf, 4000);
    c.change(d, wf);
    // A non-null start value shows that a refused call sets the result to null and does not merely
    // leave it alone.
    IDirectSoundBuffer* b = reinterpret_cast<IDirectSoundBuffer*>(1);
    EXPECT_EQ(ds_->CreateSoundBuffer(&d, &b, nullptr), c.want);
    if (c.want == DS_OK) {
      ASSERT_NE(b, nullptr);
      buffers_.push_back(b);
    } else {
      EXPECT_EQ(b, nullptr);
    }
  }
  // A valid description again, so a null argument or the skipped cooperative level is all that can
  // cause the refusals below.
  WAVEFORMATEX wf = good;
  DSBUFFERDESC d = Desc(&wf, 4000);
  IDirectSoundBuffer* b = nullptr;
  EXPECT_EQ(ds_->CreateSoundBuffer(nullptr, &b, nullptr), DSERR_INVALIDPARAM);
  EXPECT_EQ(ds_->CreateSoundBuffer(&d, nullptr, nullptr), DSERR_INVALIDPARAM);

  IDirectSound* fresh = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &fresh, nullptr), DS_OK);
  // The same description is accepted by a device whose cooperative level is set; this new one has
  // none yet, so that call must come first.
  EXPECT_EQ(fresh->CreateSoundBuffer(&d, &b, nullptr), DSERR_PRIOLEVELNEEDED);
  EXPECT_EQ(fresh->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DSERR_INVALIDPARAM);
  fresh->Release();
}

}  // namespace
