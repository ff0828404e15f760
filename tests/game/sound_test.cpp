// DirectSound start-up, the wave loader with good and broken files, and the
// play requests with sound on and off.
#include "media/sound.h"
#include "media_test_support.h"
#include "platform/test_hooks_sound.h"

namespace {

using media_test::Chunk;
using media_test::FormatBody;
using media_test::Riff;
using platform::hooks::SoundAction;

// Starts DirectSound, loads wave files written on the spot and plays them, checking results
// through the platform hooks: injected faults, recorded message boxes and a log of the plays and
// stops. The loader is given well-formed files, files broken at each step of its reading, and a
// hand-made device whose buffer splits its lock in two. Device, primary buffer and sound slots are
// globals, so each test has to release them and reset the hooks before the next one starts.
// InitSound comes before any load, except where a test puts its own device in g_directSound.
const HWND kWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));

// Gives bytes 3, 10, 17 and so on, wrapping at 256: index 36 gives 255 and index 37 gives 6. As 7
// is odd, the pattern repeats only after 256 bytes, so a copy shifted by fewer bytes than that
// does not compare equal.
std::vector<unsigned char> Samples(size_t n) {
  std::vector<unsigned char> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(i * 7 + 3);
  return out;
}

// Only the length of the format chunk varies; the data chunk holds the samples as given.
std::vector<unsigned char> Wave(size_t formatBytes, const std::vector<unsigned char>& samples) {
  return Riff("WAVE", {Chunk("fmt ", FormatBody(formatBytes)), Chunk("data", samples)});
}

// Buffers go first and the device that made them last. The null checks let this run after a start
// that got only part way, and clearing each global makes a second call harmless.
void ReleaseSoundSlots() {
  for (IDirectSoundBuffer*& buffer : g_soundBuffers) {
    if (buffer) buffer->Release();
    buffer = nullptr;
  }
  if (g_primarySoundBuffer) g_primarySoundBuffer->Release();
  g_primarySoundBuffer = nullptr;
  if (g_directSound) g_directSound->Release();
  g_directSound = nullptr;
}

// Fixture for tests that need a working device: InitSound has succeeded before the body runs. The
// g_soundOff switch is a global that outlives a test, so it is set back to sound on at both ends.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::hooks::ResetAll();
    g_soundOff = 0;
    ASSERT_EQ(InitSound(kWindow), 1);
  }
  void TearDown() override {
    ReleaseSoundSlots();
    g_soundOff = 0;
    media_test::RemoveWrittenFiles();
    platform::hooks::ResetAll();
  }
  // Copies the first locked region only. That is the whole content as long as size does not exceed
  // the buffer, because a lock from offset 0 then has no end to wrap around.
  std::vector<unsigned char> BufferBytes(IDirectSoundBuffer* buffer, DWORD size) {
    LPVOID first = nullptr, second = nullptr;
    DWORD firstBytes = 0, secondBytes = 0;
    EXPECT_EQ(buffer->Lock(0, size, &first, &firstBytes, &second, &secondBytes, 0), 0);
    std::vector<unsigned char> out(static_cast<unsigned char*>(first), static_cast<unsigned char*>(first) + firstBytes);
    buffer->Unlock(first, firstBytes, second, secondBytes);
    return out;
  }
};

TEST(SoundStartTest, InitSoundFailsAtItsFirstFailingCall) {
  const struct {
    const char* operation;
    bool deviceMissing;
  } cases[] = {{"DirectSoundCreate", false},
               {nullptr, true},
               {"IDirectSound::SetCooperativeLevel", false},
               {"IDirectSound::CreateSoundBuffer", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation ? c.operation : "no device");
    platform::hooks::ResetAll();
    if (c.operation) platform::hooks::FailCall(c.operation);
    platform::hooks::SetSoundDeviceMissing(c.deviceMissing);
    EXPECT_EQ(InitSound(kWindow), 0);
    EXPECT_EQ(g_primarySoundBuffer, nullptr);
    // The later cases fail after the device has been created, so whatever was made is released
    // before the next round.
    ReleaseSoundSlots();
  }
  platform::hooks::ResetAll();
  // A plain start must still succeed after the four failed ones, which shows that they left
  // nothing behind to block it.
  EXPECT_EQ(InitSound(kWindow), 1);
  EXPECT_NE(g_directSound, nullptr);
  EXPECT_NE(g_primarySoundBuffer, nullptr);
  ReleaseSoundSlots();
  platform::hooks::ResetAll();
}

TEST_F(SoundTest, SixteenAndEighteenByteFormatsLoadWholeAndStopped) {
  for (size_t formatBytes : {16u, 18u}) {
    SCOPED_TRACE(formatBytes);
    const std::vector<unsigned char> samples = Samples(1001);  // odd: the chunk has a pad byte
    const std::string path = media_test::WriteFile("good.wav", Wave(formatBytes, samples));
    platform::hooks::ClearSoundLog();
    // A reference to the slot itself, so the null written at the end of the round clears the
    // global too and TearDown does not release the buffer a second time.
    IDirectSoundBuffer*& buffer = g_soundBuffers[0];
    ASSERT_EQ(LoadWaveBuffer(path.c_str(), &buffer), 1);
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(platform::hooks::MessageBoxes().empty());
    EXPECT_EQ(BufferBytes(buffer, 1001), samples);

    // Both start at 1, so a query that wrote nothing would not pass as stopped and at position 0.
    DWORD status = 1, play = 1;
    EXPECT_EQ(buffer->GetStatus(&status), 0);
    EXPECT_EQ(status & DSBSTATUS_PLAYING, 0u);
    EXPECT_EQ(buffer->GetCurrentPosition(&play, nullptr), 0);
    EXPECT_EQ(play, 0u);
    // Woken by one play, then stopped.
    const auto log = platform::hooks::SoundLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].action, SoundAction::Play);
    EXPECT_EQ(log[1].action, SoundAction::Stop);
    buffer->Release();
    buffer = nullptr;
  }
}

// A 40-byte WAVE_FORMAT_EXTENSIBLE chunk as sound tools write it.
std::vector<unsigned char> ExtensibleBody(int bits, unsigned char subFormatFirstByte) {
  std::vector<unsigned char> body = FormatBody(40);
  media_test::Put16(body, 0, 0xFFFE);
  // With one channel a block is one sample: 16 bits give 2 bytes a block and 22050 bytes a second,
  // 8 bits give 1 and 11025.
  media_test::Put16(body, 12, static_cast<uint16_t>(bits / 8));
  media_test::Put32(body, 8, static_cast<uint32_t>(11025 * (bits / 8)));
  media_test::Put16(body, 14, static_cast<uint16_t>(bits));
  // The size of the extension counts what follows this field: 40 bytes less the first 18 leaves
  // 22.
  media_test::Put16(body, 16, 22);
  media_test::Put16(body, 18, static_cast<uint16_t>(bits));
  media_test::Put32(body, 20, 4);  // front centre
  const unsigned char pcm[16] = {0x01, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
  std::copy(pcm, pcm + 16, body.begin() + 24);
  // Only this first byte tells the cases apart, 0x01 for PCM and 0x03 for float; the other fifteen
  // stay the same.
  body[24] = subFormatFirstByte;
  return body;
}

// A 40-byte format chunk is judged by its contents and not by its length: the PCM one loads here,
// while the plain 40-byte body in the broken-files test is refused.
TEST_F(SoundTest, ExtensiblePcmPlaysAsPlainPcmAndOtherSubFormatsAreRefused) {
  const std::vector<unsigned char> samples = Samples(64);
  for (int bits : {8, 16}) {
    SCOPED_TRACE(bits);
    const std::string path = media_test::WriteFile(
        "ext.wav", Riff("WAVE", {Chunk("fmt ", ExtensibleBody(bits, 0x01)), Chunk("data", samples)}));
    IDirectSoundBuffer*& buffer = g_soundBuffers[0];
    ASSERT_EQ(LoadWaveBuffer(path.c_str(), &buffer), 1);
    EXPECT_TRUE(platform::hooks::MessageBoxes().empty());
    EXPECT_EQ(BufferBytes(buffer, 64), samples);
    buffer->Release();
    buffer = nullptr;
  }
  // IEEE float (sub-format 3) keeps the format box.
  const std::string path = media_test::WriteFile(
      "float.wav", Riff("WAVE", {Chunk("fmt ", ExtensibleBody(16, 0x03)), Chunk("data", samples)}));
  IDirectSoundBuffer* buffer = nullptr;
  EXPECT_EQ(LoadWaveBuffer(path.c_str(), &buffer), 0);
  ASSERT_EQ(platform::hooks::MessageBoxes().size(), 1u);
  EXPECT_EQ(platform::hooks::MessageBoxes()[0].text, "FMTチャンクの読み込みに失敗しました");
  EXPECT_EQ(buffer, nullptr);
}

TEST_F(SoundTest, ALostBufferIsRestoredOnLoad) {
  const std::string path = media_test::WriteFile("good.wav", Wave(16, Samples(64)));
  // The loader plays a new buffer once to wake it. Failing that play must lead to one Restore, and
  // the load still counts as a success.
  platform::hooks::FailCall("IDirectSoundBuffer::Play");
  ASSERT_EQ(LoadWaveBuffer(path.c_str(), &g_soundBuffers[0]), 1);
  EXPECT_EQ(platform::hooks::CallCount("Restore"), 1);
}

TEST_F(SoundTest, BrokenFilesShowTheBoxOfTheirStep) {
  const std::vector<unsigned char> samples = Samples(32);
  const struct {
    const char* what;
    std::vector<unsigned char> bytes;  // empty: no file
    const char* failing;               // operation made to fail, or null
    // Which call of the failing operation is hit: for mmioRead, 1 is the read of the format and 2
    // the read of the samples. Rows without a fault do not use it.
    int nth;
    const char* box;
  } cases[] = {
      {"missing file", {}, nullptr, 0, "ファイルオープンに失敗"},
      {"not a RIFF file", std::vector<unsigned char>(64, 'x'), nullptr, 0, "WAVEファイルとして認識できません"},
      {"another RIFF form", Riff("AVI ", {Chunk("fmt ", FormatBody(16))}), nullptr, 0,
       "WAVEファイルとして認識できません"},
      {"no format chunk", Riff("WAVE", {Chunk("data", samples)}), nullptr, 0, "FMTチャンクが見つかりません"},
      {"format chunk of 20 bytes", Wave(20, samples), nullptr, 0, "FMTチャンクの読み込みに失敗しました"},
      {"format chunk of 40 bytes", Wave(40, samples), nullptr, 0, "FMTチャンクの読み込みに失敗しました"},
      {"format read fails", Wave(16, samples), "mmioRead", 1, "FMTチャンクの読み込みに失敗しました"},
      {"no data chunk", Riff("WAVE", {Chunk("fmt ", FormatBody(16))}), nullptr, 0, "DATAチャンクがみつかりません"},
      {"data read fails", Wave(16, samples), "mmioRead", 2, "DATAチャンクの読み込みに失敗しました"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty byte list means that nothing is written, and the path names a file that is not
    // there.
    const std::string path =
        c.bytes.empty() ? media_test::OutputPath("no_such.wav") : media_test::WriteFile("broken.wav", c.bytes);
    // Boxes and faults are cleared in every round, so the single box counted below belongs to this
    // file and an mmioRead fault does not carry over to the next.
    platform::hooks::ClearMessageBoxes();
    platform::hooks::ResetFaults();
    if (c.failing) platform::hooks::FailCall(c.failing, c.nth);
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(LoadWaveBuffer(path.c_str(), &buffer), 0);
    EXPECT_EQ(buffer, nullptr);
    // Exactly one box: the loader stops at the first step that fails and does not report the later
    // ones as well.
    ASSERT_EQ(platform::hooks::MessageBoxes().size(), 1u);
    EXPECT_EQ(platform::hooks::MessageBoxes()[0].text, c.box);
    EXPECT_EQ(platform::hooks::MessageBoxes()[0].caption, "");
    EXPECT_EQ(platform::hooks::MessageBoxes()[0].flags, static_cast<unsigned>(MB_TOPMOST));
  }
}

TEST_F(SoundTest, BufferFailuresReleaseEverything) {
  const std::string path = media_test::WriteFile("good.wav", Wave(16, Samples(64)));
  const struct {
    const char* failing;
    const char* box;
  } cases[] = {{"IDirectSound::CreateSoundBuffer", "DSOFFBUFFERの作成に失敗しました"},
               {"IDirectSoundBuffer::Lock", "DSOFFBUFFERのロックに失敗しました"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    // The failed load of the round before has released the sound objects, so every round starts
    // DirectSound again.
    ReleaseSoundSlots();
    platform::hooks::ResetAll();
    ASSERT_EQ(InitSound(kWindow), 1);
    // Set only after InitSound, which makes the primary buffer through the same CreateSoundBuffer
    // call and would otherwise take the fault itself.
    platform::hooks::FailCall(c.failing);
    EXPECT_EQ(LoadWaveBuffer(path.c_str(), &g_soundBuffers[5]), 0);
    ASSERT_FALSE(platform::hooks::MessageBoxes().empty());
    EXPECT_EQ(platform::hooks::MessageBoxes()[0].text, c.box);
    EXPECT_EQ(platform::hooks::MessageBoxes()[0].caption, "");
    // The full release has run: the sound objects are gone.
    EXPECT_EQ(g_soundBuffers[5], nullptr);
    EXPECT_EQ(g_directSound, nullptr);
    EXPECT_EQ(g_primarySoundBuffer, nullptr);
  }
}

// A buffer whose lock hands out the samples in two regions, and the device
// that makes it: the loader's own part of the work, seen call by call.
class SplitBuffer : public IDirectSoundBuffer {
 public:
  // The argument is the size of the first region; Lock puts the rest of the requested bytes in the
  // second.
  explicit SplitBuffer(DWORD firstBytes) : first(firstBytes) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The counts are fixed and nothing is ever deleted, because the test keeps this object on its
  // stack.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // Both queries fail, so a load that succeeds does not depend on their success.
  HRESULT GetCurrentPosition(LPDWORD, LPDWORD) override { return E_FAIL; }
  HRESULT GetStatus(LPDWORD) override { return E_FAIL; }
  HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* region1, LPDWORD bytes1, LPVOID* region2, LPDWORD bytes2,
               DWORD flags) override {
    calls.push_back("Lock " + std::to_string(offset) + " " + std::to_string(bytes) + " " + std::to_string(flags));
    front.assign(first, 0);
    // With a first region of 300, a lock of 1000 bytes leaves 700 here. The first region must not
    // be larger than the lock, since the unsigned subtraction would wrap.
    back.assign(bytes - first, 0);
    *region1 = front.data();
    *bytes1 = first;
    *region2 = back.data();
    *bytes2 = bytes - first;
    return 0;
  }
  HRESULT Play(DWORD, DWORD, DWORD flags) override {
    calls.push_back("Play " + std::to_string(flags));
    // A lost buffer stays lost even after Restore, so each further play would fail and be recorded
    // as well.
    return lost ? DSERR_BUFFERLOST : 0;
  }
  HRESULT SetCurrentPosition(DWORD position) override {
    calls.push_back("SetCurrentPosition " + std::to_string(position));
    return 0;
  }
  HRESULT Stop() override {
    calls.push_back("Stop");
    return 0;
  }
  // DirectSound wants back the same pointers and sizes that Lock gave out. They are still valid
  // here, as the two vectors change only in Lock.
  HRESULT Unlock(LPVOID region1, DWORD bytes1, LPVOID region2, DWORD bytes2) override {
    calls.push_back("Unlock");
    EXPECT_EQ(region1, front.data());
    EXPECT_EQ(bytes1, first);
    EXPECT_EQ(region2, back.data());
    EXPECT_EQ(bytes2, back.size());
    return 0;
  }
  HRESULT Restore() override {
    calls.push_back("Restore");
    return 0;
  }
  DWORD first;
  bool lost = false;
  std::vector<unsigned char> front, back;
  std::vector<std::string> calls;
};

// Hands out the one buffer it was given, which it does not own, and keeps the description it was
// asked for so that the test can check it afterwards.
class SplitDevice : public IDirectSound {
 public:
  explicit SplitDevice(SplitBuffer* buffer) : buffer_(buffer) {}
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, IUnknown*) override {
    size = desc->dwSize;
    flags = desc->dwFlags;
    bytes = desc->dwBufferBytes;
    // Copied by value, because the loader's format need not outlive the call. The pointer is
    // followed unchecked, so this device only takes descriptions that carry a format.
    format = *desc->lpwfxFormat;
    *buffer = buffer_;
    return 0;
  }
  HRESULT SetCooperativeLevel(HWND, DWORD) override { return 0; }
  DWORD size = 0, flags = 0, bytes = 0;
  WAVEFORMATEX format{};

 private:
  SplitBuffer* buffer_;
};

TEST(SoundLoadTest, SamplesGoIntoBothLockRegionsAndTheBufferIsLeftAtItsStart) {
  platform::hooks::ResetAll();
  const std::vector<unsigned char> samples = Samples(1000);
  const std::string path = media_test::WriteFile("split.wav", Wave(16, samples));
  for (bool lost : {false, true}) {
    SCOPED_TRACE(lost ? "lost buffer" : "buffer kept");
    SplitBuffer buffer(300);
    buffer.lost = lost;
    SplitDevice device(&buffer);
    // Takes the place of the device that InitSound would make, so every call of the loader reaches
    // the two classes above.
    g_directSound = &device;
    IDirectSoundBuffer* out = nullptr;
    ASSERT_EQ(LoadWaveBuffer(path.c_str(), &out), 1);
    // Device and buffer live on this round's stack, so the global must not keep the address beyond
    // it.
    g_directSound = nullptr;
    EXPECT_EQ(out, &buffer);

    EXPECT_EQ(device.size, 36u);
    EXPECT_EQ(device.flags, 0x18100u);
    EXPECT_EQ(device.bytes, 1000u);
    EXPECT_EQ(device.format.wFormatTag, 1);
    EXPECT_EQ(device.format.nSamplesPerSec, 11025u);
    EXPECT_EQ(device.format.wBitsPerSample, 8);
    EXPECT_EQ(device.format.cbSize, 0) << "a 16-byte chunk leaves cbSize unread";

    // Joined in order, 300 and then 700 bytes must give the samples again; a loader that filled
    // the second region from the start of the data would fail here.
    std::vector<unsigned char> copied = buffer.front;
    copied.insert(copied.end(), buffer.back.begin(), buffer.back.end());
    EXPECT_EQ(copied, samples);

    // The order matters: the buffer is unlocked before it is played, and it is rewound again after
    // the stop because the waking play may have moved its position. Restore comes between Play and
    // Stop, and only when the play reported a lost buffer.
    std::vector<std::string> want = {"Lock 0 1000 0", "Unlock", "SetCurrentPosition 0", "Play 0"};
    if (lost) want.push_back("Restore");
    want.insert(want.end(), {"Stop", "SetCurrentPosition 0"});
    EXPECT_EQ(buffer.calls, want);
  }
  media_test::RemoveWrittenFiles();
  platform::hooks::ResetAll();
}

TEST_F(SoundTest, PlayRestartsFromTheStartOnceOrLoopingUnlessSoundIsOff) {
  const std::string path = media_test::WriteFile("good.wav", Wave(16, Samples(4000)));
  ASSERT_EQ(LoadWaveBuffer(path.c_str(), &g_soundBuffers[SOUND_SWING]), 1);
  IDirectSoundBuffer* buffer = g_soundBuffers[SOUND_SWING];
  // The log names buffers by number, so this ties its entries to the loaded slot.
  const int id = platform::hooks::SoundBufferId(buffer);

  const struct {
    void (*play)(int);
    bool looping;
  } cases[] = {{PlaySound, false}, {PlaySoundLoop, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.looping ? "looping" : "once");
    // Moved away from the start, so that position 0 afterwards can only come from a rewind by the
    // play request.
    buffer->SetCurrentPosition(1000);
    platform::hooks::ClearSoundLog();
    c.play(SOUND_SWING);
    const auto log = platform::hooks::SoundLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].buffer, id);
    EXPECT_EQ(log[0].action, SoundAction::Stop);
    EXPECT_EQ(log[1].action, SoundAction::Play);
    EXPECT_EQ(log[1].looping, c.looping);
    DWORD play = 1;
    buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u) << "restarted from its start";
    // Ends the sound, so that the looping case does not leave it playing for the checks that
    // follow.
    buffer->Stop();
  }

  // Sound off: the buffer is not touched at all.
  g_soundOff = 1;
  buffer->SetCurrentPosition(1000);
  platform::hooks::ClearSoundLog();
  PlaySound(SOUND_SWING);
  PlaySoundLoop(SOUND_SWING);
  EXPECT_TRUE(platform::hooks::SoundLog().empty());
  // Starts at 0, so the expected 1000 has to come from the buffer itself.
  DWORD play = 0;
  buffer->GetCurrentPosition(&play, nullptr);
  EXPECT_EQ(play, 1000u);

  // A slot that was never loaded is passed over.
  g_soundOff = 0;
  PlaySound(24);
  PlaySoundLoop(SOUND_BACK);
  EXPECT_TRUE(platform::hooks::SoundLog().empty());
}

}  // namespace
