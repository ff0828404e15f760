// Sound hooks for tests and tools only: a missing output device, stepping the
// headless mixer by hand, and the log of every Play and Stop.
// hooks::ResetAll() clears the missing device and the log and starts recording.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dsound.h"

namespace platform {
namespace hooks {

// While set, DirectSoundCreate fails as on a machine without audio output.
// (FailCall("DirectSoundCreate") fails a single call.)
void SetSoundDeviceMissing(bool missing);

// Mixes `frames` frames of 44100 Hz stereo output as the audio device would
// pull them: interleaved left/right, 2 * frames values. Silence while no
// device is open.
std::vector<int16_t> PullSound(int frames);

// Buffers are numbered 1, 2, ... in the order they are created in this
// process (the primary buffer gets no number). 0 for null or a primary buffer.
int SoundBufferId(IDirectSoundBuffer* buffer);

enum class SoundAction { Play, Stop };
struct SoundEvent {
  int buffer;  // SoundBufferId of the buffer
  SoundAction action;
  bool looping;  // Play with DSBPLAY_LOOPING; false for Stop
};
// Every successful Play and Stop call on a sound buffer, oldest first, made
// while recording is on. Off in a program that never asks for it (the game
// itself); hooks::ResetAll() turns it on.
std::vector<SoundEvent> SoundLog();
void ClearSoundLog();
void RecordSounds(bool on);

}  // namespace hooks
}  // namespace platform
