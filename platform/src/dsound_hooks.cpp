// The sound test hooks and the state they steer.
#include "backend/headless.h"
#include "dsound_internal.h"
#include "fault_injection.h"
#include "platform/test_hooks_sound.h"

namespace platform {
namespace sound {
namespace {

// Game-thread state only: the audio thread never logs. Plays and stops are
// recorded only once a test has asked (hooks::ResetAll or RecordSounds): the
// game itself plays sounds on every tick and must not keep a growing record.
struct HookState {
  bool deviceMissing = false;
  bool recording = false;
  std::vector<hooks::SoundEvent> log;
};

HookState& State() {
  static HookState* state = [] {
    auto* s = new HookState;
    fault::RegisterReset([s] {
      *s = HookState{};
      s->recording = true;
    });
    return s;
  }();
  return *state;
}

// Registered with the hooks' reset before main, so that the first ResetAll of
// a test already turns recording on.
const bool kResetRegistered = (State(), true);

}  // namespace

bool& DeviceMissing() { return State().deviceMissing; }

void RecordPlayStop(int bufferId, bool play, bool looping) {
  if (!State().recording) return;
  State().log.push_back({bufferId, play ? hooks::SoundAction::Play : hooks::SoundAction::Stop, looping});
}

}  // namespace sound

namespace hooks {

void SetSoundDeviceMissing(bool missing) { sound::DeviceMissing() = missing; }

std::vector<int16_t> PullSound(int frames) {
  std::vector<int16_t> out(2 * static_cast<size_t>(frames > 0 ? frames : 0), 0);
  if (out.empty()) return out;
  if (HeadlessBackend* headless = CurrentHeadlessBackend()) {
    headless->PullAudio(out.data(), frames);
  } else if (auto device = sound::OutputDevice::Current()) {
    // A real device pulls on its own; mixing here takes that part from it.
    device->GetMixer().Mix(out.data(), frames);
  }
  return out;
}

int SoundBufferId(IDirectSoundBuffer* buffer) { return buffer ? sound::BufferIdOf(buffer) : 0; }

std::vector<SoundEvent> SoundLog() { return sound::State().log; }
void ClearSoundLog() { sound::State().log.clear(); }
void RecordSounds(bool on) { sound::State().recording = on; }

}  // namespace hooks
}  // namespace platform
