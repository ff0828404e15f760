/*
 * Drives the DirectSound calls against a headless backend and checks their return codes, the
 * pointers they hand out and whether the audio output is open. The fixture resets the hooks and
 * installs a new backend around each test, so a planned fault cannot leak into the next one. The
 * output opens with a device object and closes when the last such object is released, so the tests
 * release what they create. Faults are planned by call name before the call they are meant to hit,
 * and buffers come from a device object whose cooperative level has been set.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "backend/headless.h"
#include "platform/dsound.h"
#include "platform/test_hooks.h"
#include "platform/test_hooks_sound.h"

namespace {

namespace hooks = platform::hooks;

// A non-null handle that stays valid for the whole run, because the object behind it is static. No
// window is ever created for it.
HWND FakeWindow() {
  static HWND__ window;
  return &window;
}

class SoundDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    hooks::ResetAll();
    platform::InstallBackend(platform::MakeHeadlessBackend());
  }
  void TearDown() override {
    // The environment belongs to the process, so the variable would silence later tests too.
    // Clearing it here also covers a test that leaves early through a failed ASSERT.
    unsetenv("VDV_NO_SOUND");
    hooks::ResetAll();
  }
  // Looks the backend up on each use, since a test may install another one halfway; a kept
  // reference would then point to the replaced object.
  platform::HeadlessBackend& Headless() { return *platform::CurrentHeadlessBackend(); }
};

// Every way of having no sound device makes DirectSoundCreate fail, so that
// the game takes its silent road; once the cause is gone it works again.
TEST_F(SoundDeviceTest, CreateFailsWithoutAnOutputDevice) {
  struct Case {
    const char* what;
    std::function<void()> cause;
  };
  const Case cases[] = {
      {"planned fault", [] { hooks::FailCall("DirectSoundCreate"); }},
      {"missing device hook", [] { hooks::SetSoundDeviceMissing(true); }},
      {"VDV_NO_SOUND=1", [] { setenv("VDV_NO_SOUND", "1", 1); }},
      {"audio output refused", [] { platform::CurrentHeadlessBackend()->SetAudioAvailable(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new backend each round drops the audio setting that an earlier case may have changed.
    hooks::ResetAll();
    platform::InstallBackend(platform::MakeHeadlessBackend());
    c.cause();
    // A non-null junk value, so that the check for null below proves the failing call cleared the
    // pointer. Starting from null would pass even if it were left alone.
    IDirectSound* ds = reinterpret_cast<IDirectSound*>(1);
    EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(ds, nullptr);
    EXPECT_FALSE(Headless().AudioOpen());

    // Lifts all the causes whichever one was applied: the reset covers both hooks, the next two
    // lines the variable and the refused output.
    hooks::ResetAll();
    unsetenv("VDV_NO_SOUND");
    Headless().SetAudioAvailable(true);
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    EXPECT_TRUE(Headless().AudioOpen());
    EXPECT_EQ(Headless().AudioRate(), 44100);
    EXPECT_EQ(ds->Release(), 0u);
    EXPECT_FALSE(Headless().AudioOpen());
  }
}

TEST_F(SoundDeviceTest, CreateRefusesWhatOnlyTheDefaultDeviceCannotGive) {
  IDirectSound* ds = nullptr;
  EXPECT_EQ(DirectSoundCreate(nullptr, nullptr, nullptr), DSERR_INVALIDPARAM);
  GUID other{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // A made-up GUID names no device, which gives the same code as having no driver, not the one for
  // a bad parameter.
  EXPECT_EQ(DirectSoundCreate(&other, &ds, nullptr), DSERR_NODRIVER);
  EXPECT_EQ(ds, nullptr);
  IDirectSound* outer = nullptr;
  // The outer object must be a real one, and its creation also shows that a device is present, so
  // the refusal below can only come from the third argument.
  ASSERT_EQ(DirectSoundCreate(nullptr, &outer, nullptr), DS_OK);
  EXPECT_EQ(DirectSoundCreate(nullptr, &ds, outer), DSERR_NOAGGREGATION);
  EXPECT_EQ(ds, nullptr);
  outer->Release();
}

TEST_F(SoundDeviceTest, TwoDeviceObjectsShareOneOutput) {
  IDirectSound *a = nullptr, *b = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &a, nullptr), DS_OK);
  ASSERT_EQ(DirectSoundCreate(nullptr, &b, nullptr), DS_OK);
  IDirectSound* same = nullptr;
  ASSERT_EQ(a->QueryInterface(IID_IDirectSound, reinterpret_cast<void**>(&same)), S_OK);
  EXPECT_EQ(same, a);
  // QueryInterface added a reference to the same object: two are held, this Release leaves 1, and
  // the one on a further down leaves 0.
  EXPECT_EQ(same->Release(), 1u);
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(a->QueryInterface(IID_IDirectSoundBuffer, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(a->Release(), 0u);
  // The first object is gone, yet b still needs the output; only the release of b closes it.
  EXPECT_TRUE(Headless().AudioOpen());
  EXPECT_EQ(b->Release(), 0u);
  EXPECT_FALSE(Headless().AudioOpen());
}

// The game's start-up: create, set the level, make the primary buffer, make,
// fill and prime a secondary one, stopping at the first failure. A fault
// planned on a call, under its name or its qualified name, fails that call.
TEST_F(SoundDeviceTest, FaultsInjectedIntoEachStartUpCall) {
  struct Case {
    std::string operation;
    int nth;
    const char* failingStep;
  };
  // The start-up calls CreateSoundBuffer twice, so the count picks the victim: 1 hits the primary
  // buffer, 2 lets that through and hits the secondary one. The count works the same under the
  // qualified name.
  const Case cases[] = {
      {"DirectSoundCreate", 1, "create"},
      {"SetCooperativeLevel", 1, "level"},
      {"IDirectSound::SetCooperativeLevel", 1, "level"},
      {"CreateSoundBuffer", 1, "primary"},
      {"CreateSoundBuffer", 2, "secondary"},
      {"IDirectSound::CreateSoundBuffer", 2, "secondary"},
      {"Lock", 1, "lock"},
      {"IDirectSoundBuffer::Lock", 1, "lock"},
      {"Unlock", 1, "unlock"},
      {"SetCurrentPosition", 1, "rewind"},
      {"IDirectSoundBuffer::Play", 1, "play"},
      {"Stop", 1, "stop"},
      {"Restore", 1, "restore"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation + " #" + std::to_string(c.nth));
    // Only the hooks are reset between rounds; the backend from SetUp stays, so each round has to
    // release everything it made.
    hooks::ResetAll();
    hooks::FailCall(c.operation, c.nth);

    IDirectSound* ds = nullptr;
    IDirectSoundBuffer* primary = nullptr;
    IDirectSoundBuffer* secondary = nullptr;
    // One channel of 8 bits makes blocks of 1 byte, and 22050 blocks a second make 22050 bytes a
    // second; these fields must agree.
    WAVEFORMATEX wf{WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8, 0};
    DSBUFFERDESC pd{};
    pd.dwSize = 36;
    pd.dwFlags = DSBCAPS_PRIMARYBUFFER;
    DSBUFFERDESC sd{};
    sd.dwSize = 36;
    sd.dwFlags = 0x18100;
    sd.dwBufferBytes = 64;
    sd.lpwfxFormat = &wf;
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // The lambdas capture by reference, so each one sees the pointers set by the steps before it.
    // The order matters: a step uses ds or secondary only after the step that creates it has
    // succeeded.
    const std::pair<const char*, std::function<HRESULT()>> steps[] = {
        {"create", [&] { return DirectSoundCreate(nullptr, &ds, nullptr); }},
        {"level", [&] { return ds->SetCooperativeLevel(FakeWindow(), DSSCL_NORMAL); }},
        {"primary", [&] { return ds->CreateSoundBuffer(&pd, &primary, nullptr); }},
        {"secondary", [&] { return ds->CreateSoundBuffer(&sd, &secondary, nullptr); }},
        {"lock", [&] { return secondary->Lock(0, 64, &p1, &n1, &p2, &n2, 0); }},
        {"unlock", [&] { return secondary->Unlock(p1, n1, p2, n2); }},
        {"rewind", [&] { return secondary->SetCurrentPosition(0); }},
        {"play", [&] { return secondary->Play(0, 0, 0); }},
        {"stop", [&] { return secondary->Stop(); }},
        {"restore", [&] { return secondary->Restore(); }},
    };
    std::string failed = "none";
    for (const auto& step : steps) {
      if (step.second() != DS_OK) {
        failed = step.first;
        break;
      }
    }
    EXPECT_EQ(failed, c.failingStep);
    // A failed creation hands out nothing.
    EXPECT_EQ(ds == nullptr, failed == "create");
    // A fault at "lock", say, comes after the primary buffer was made, so the pointer must then be
    // set.
    EXPECT_EQ(primary == nullptr, failed == "create" || failed == "level" || failed == "primary");
    // Buffers go before the device that made them, and the null checks skip whatever the failed
    // round never reached.
    if (secondary) secondary->Release();
    if (primary) primary->Release();
    if (ds) ds->Release();
  }
}

TEST_F(SoundDeviceTest, PlayFailsAsALostBufferThatRestoreBringsBack) {
  IDirectSound* ds = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  ASSERT_EQ(ds->SetCooperativeLevel(FakeWindow(), DSSCL_NORMAL), DS_OK);
  // One channel of 16 bits makes blocks of 2 bytes, so 44100 blocks a second make 88200 bytes.
  WAVEFORMATEX wf{WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
  DSBUFFERDESC sd{};
  sd.dwSize = 36;
  sd.dwBufferBytes = 64;
  sd.lpwfxFormat = &wf;
  IDirectSoundBuffer* b = nullptr;
  ASSERT_EQ(ds->CreateSoundBuffer(&sd, &b, nullptr), DS_OK);
  hooks::FailCall("Play");
  EXPECT_EQ(b->Play(0, 0, 0), DSERR_BUFFERLOST);
  DWORD status = 0;
  ASSERT_EQ(b->GetStatus(&status), DS_OK);
  // Zero means that neither the playing bit nor the lost bit is set: the failed Play started
  // nothing, and the loss shows only in its return code.
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(b->Restore(), DS_OK);
  // The planned fault was used up by the first Play, so the retry succeeds.
  EXPECT_EQ(b->Play(0, 0, 0), DS_OK);
  b->Release();
  ds->Release();
}

}  // namespace
