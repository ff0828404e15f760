// Inside the sound stand-in: the output device shared by the device object and
// its buffers, and the buffer factory.
#pragma once

#include <memory>

#include "mixer.h"
#include "platform/dsound.h"

namespace platform {
namespace sound {

// The opened audio output and its mixer. One per process at a time: the
// device objects and every buffer made from them share it, so buffers stay
// usable until the last of them is gone, and the output closes then.
class OutputDevice {
 public:
  // The live device, or a newly opened one; null when no output can be had.
  static std::shared_ptr<OutputDevice> Acquire();
  // The live device, if any (for the test hooks).
  static std::shared_ptr<OutputDevice> Current();
  ~OutputDevice();

  Mixer& GetMixer() { return mixer_; }

 private:
  OutputDevice() = default;
  Mixer mixer_;
  const void* backend_ = nullptr;  // the backend whose audio output was opened
};

// Fault check under both the plain call name ("Lock") and the interface's
// qualified one ("IDirectSoundBuffer::Lock"), so that tests can aim at the
// sound calls without counting other modules' calls of the same name.
bool CallFails(const char* plainName, const char* qualifiedName);

// Test hook state: a device that cannot be opened, and the log of every Play
// and Stop of a sound buffer.
bool& DeviceMissing();
void RecordPlayStop(int bufferId, bool play, bool looping);

// The number a secondary buffer got at creation; 0 for others.
int BufferIdOf(IDirectSoundBuffer* buffer);

HRESULT CreateBuffer(const std::shared_ptr<OutputDevice>& device, const DSBUFFERDESC& desc,
                     IDirectSoundBuffer** out);

}  // namespace sound
}  // namespace platform
