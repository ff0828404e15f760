// DirectSoundCreate and the device object: opens the backend's audio output
// with the mixer as its source.
#include <cstdlib>
#include <cstring>
#include <new>

#include "backend/backend.h"
#include "com_object.h"
#include "dsound_internal.h"
#include "fault_injection.h"

// Opens the process's sound output and hands out the device object through which the game makes
// its buffers. DirectSoundCreate obtains the shared OutputDevice from Acquire, which reuses a live
// one or opens the backend's audio with the mixer as its source. The device object and its buffers
// hold that output by shared pointer, and the last one to go closes it. The game must call
// SetCooperativeLevel before CreateSoundBuffer, which otherwise refuses.
const GUID IID_IDirectSound = {0x279AFA83, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectSoundBuffer = {0x279AFA85, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};

namespace platform {
namespace sound {
namespace {

// A weak pointer, so that this record does not itself keep the output open; it locks to null once
// the last owner is gone.
std::weak_ptr<OutputDevice>& LiveDevice() {
  static std::weak_ptr<OutputDevice> live;
  return live;
}

bool SoundDisabledBySetting() {
  const char* v = std::getenv("VDV_NO_SOUND");
  // Just the exact value "1" turns sound off; "0" or "true" leaves it on.
  return v && std::strcmp(v, "1") == 0;
}

class DirectSoundObject final : public ComObject<IDirectSound> {
 public:
  explicit DirectSoundObject(std::shared_ptr<OutputDevice> device) : device_(std::move(device)) {}

  HRESULT QueryInterface(REFIID riid, void** object) override {
    return AnswerQuery(riid, object, {&IID_IDirectSound});
  }

  HRESULT SetCooperativeLevel(HWND window, DWORD level) override {
    if (CallFails("SetCooperativeLevel", "IDirectSound::SetCooperativeLevel")) return DSERR_GENERIC;
    if (!window || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
    level_ = level;
    return DS_OK;
  }

  HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, IUnknown* outer) override {
    if (CallFails("CreateSoundBuffer", "IDirectSound::CreateSoundBuffer")) {
      if (buffer) *buffer = nullptr;
      return DSERR_OUTOFMEMORY;
    }
    if (!buffer) return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (outer) return DSERR_NOAGGREGATION;
    if (level_ == 0) return DSERR_PRIOLEVELNEEDED;
    // Two structure sizes are accepted: this build's own and the one named for the 32-bit layout.
    if (!desc || (desc->dwSize != sizeof(DSBUFFERDESC) && desc->dwSize != VDV_DSBUFFERDESC_SIZE_32BIT))
      return DSERR_INVALIDPARAM;
    return CreateBuffer(device_, *desc, buffer);
  }

 private:
  ~DirectSoundObject() override = default;
  DWORD level_ = 0;  // 0 until SetCooperativeLevel
  std::shared_ptr<OutputDevice> device_;
};

}  // namespace

bool CallFails(const char* plainName, const char* qualifiedName) {
  // Both names are asked before the results are joined; a direct || would skip the second call's
  // count whenever the first one fails.
  const bool plain = fault::ShouldFail(plainName);
  const bool qualified = fault::ShouldFail(qualifiedName);
  return plain || qualified;
}

std::shared_ptr<OutputDevice> OutputDevice::Acquire() {
  if (auto live = LiveDevice().lock()) return live;
  std::shared_ptr<OutputDevice> device(new OutputDevice);
  Mixer* mixer = &device->mixer_;
  Backend& backend = CurrentBackend();
  // The callback holds a plain pointer and does not keep the device alive, so the output must be
  // closed before mixer_ is destroyed. If opening fails, backend_ is still null and the destructor
  // closes nothing.
  if (!backend.OpenAudio(kOutputRate, [mixer](int16_t* out, int frames) { mixer->Mix(out, frames); }))
    return nullptr;
  device->backend_ = &backend;
  // Recorded after a successful open, so Acquire and Current never find a device whose output
  // failed to open.
  LiveDevice() = device;
  return device;
}

std::shared_ptr<OutputDevice> OutputDevice::Current() { return LiveDevice().lock(); }

OutputDevice::~OutputDevice() {
  // Closing waits for the audio thread to leave the mixer before it goes.
  if (backend_ && backend_ == &CurrentBackend()) CurrentBackend().CloseAudio();
}

}  // namespace sound
}  // namespace platform

HRESULT WINAPI DirectSoundCreate(LPGUID device, LPDIRECTSOUND* directSound, IUnknown* outer) {
  using platform::sound::OutputDevice;
  if (platform::fault::ShouldFail("DirectSoundCreate")) {
    if (directSound) *directSound = nullptr;
    return DSERR_NODRIVER;
  }
  if (!directSound) return DSERR_INVALIDPARAM;
  *directSound = nullptr;
  if (outer) return DSERR_NOAGGREGATION;
  if (device) return DSERR_NODRIVER;  // only the default output exists
  if (platform::sound::DeviceMissing() || platform::sound::SoundDisabledBySetting()) return DSERR_NODRIVER;
  std::shared_ptr<OutputDevice> output = OutputDevice::Acquire();
  if (!output) return DSERR_NODRIVER;
  *directSound = new (std::nothrow) platform::sound::DirectSoundObject(std::move(output));
  // If the allocation failed, the last local reference goes on return, and an output opened just
  // for this call closes again.
  return *directSound ? DS_OK : DSERR_OUTOFMEMORY;
}
