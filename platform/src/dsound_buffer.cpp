// Sound buffers: the primary buffer (the output itself, which the game only
// holds) and secondary buffers, whose samples the mixer plays.
#include <algorithm>
#include <new>

#include "com_object.h"
#include "dsound_internal.h"
#include "fault_injection.h"

namespace platform {
namespace sound {
namespace {

// Turns a buffer description into a COM sound buffer and passes its calls on to the mixer.
// CreateBuffer checks the description, then makes either a primary buffer, which holds no samples,
// or a secondary one, whose Voice holds the sample bytes. The game fills that voice between Lock
// and Unlock, and the mixer keeps it silent meanwhile. Playback and cursor calls go to the Mixer
// of the shared OutputDevice, which stays open while a buffer refers to it. Ids count up from 1,
// because BufferIdOf answers 0 for anything but a secondary buffer.
int NextBufferId() {
  static int last = 0;
  return ++last;
}

// What both kinds of buffer share: identity and reference counting.
class BufferBase : public ComObject<IDirectSoundBuffer> {
 public:
  explicit BufferBase(std::shared_ptr<OutputDevice> device) : device_(std::move(device)) {}

  HRESULT QueryInterface(REFIID riid, void** object) override {
    return AnswerQuery(riid, object, {&IID_IDirectSoundBuffer});
  }
  HRESULT Restore() override {
    if (CallFails("Restore", "IDirectSoundBuffer::Restore")) return DSERR_BUFFERLOST;
    return DS_OK;  // nothing here is ever really lost
  }

 protected:
  ~BufferBase() override = default;
  std::shared_ptr<OutputDevice> device_;
};

// At the normal cooperative level the primary buffer cannot be written; it
// plays whenever the output runs.
class PrimaryBuffer final : public BufferBase {
 public:
  using BufferBase::BufferBase;

  HRESULT GetCurrentPosition(LPDWORD play, LPDWORD write) override {
    if (play) *play = 0;
    if (write) *write = 0;
    return DS_OK;
  }
  HRESULT GetStatus(LPDWORD status) override {
    if (!status) return DSERR_INVALIDPARAM;
    *status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
    return DS_OK;
  }
  HRESULT Lock(DWORD, DWORD, LPVOID* region1, LPDWORD bytes1, LPVOID* region2, LPDWORD bytes2,
               DWORD) override {
    if (region1) *region1 = nullptr;
    if (bytes1) *bytes1 = 0;
    if (region2) *region2 = nullptr;
    if (bytes2) *bytes2 = 0;
    return DSERR_PRIOLEVELNEEDED;
  }
  // Play and Stop succeed without effect, in keeping with GetStatus, which reports a looping,
  // playing buffer whatever was called before.
  HRESULT Play(DWORD, DWORD, DWORD) override { return DS_OK; }
  HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDCALL; }
  HRESULT Stop() override { return DS_OK; }
  HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DSERR_INVALIDCALL; }
};

}  // namespace

class SecondaryBuffer final : public BufferBase {
 public:
  SecondaryBuffer(std::shared_ptr<OutputDevice> device, std::shared_ptr<Voice> voice)
      : BufferBase(std::move(device)), voice_(std::move(voice)), id_(NextBufferId()) {}

  int Id() const { return id_; }

  HRESULT GetCurrentPosition(LPDWORD play, LPDWORD write) override {
    if (CallFails("GetCurrentPosition", "IDirectSoundBuffer::GetCurrentPosition")) return DSERR_GENERIC;
    const Positions p = Cursors();
    if (play) *play = p.play;
    if (write) *write = p.write;
    return DS_OK;
  }

  HRESULT GetStatus(LPDWORD status) override {
    if (CallFails("GetStatus", "IDirectSoundBuffer::GetStatus")) return DSERR_GENERIC;
    if (!status) return DSERR_INVALIDPARAM;
    // The mixer clears the playing flag itself when a voice that does not loop reaches its end, so
    // a finished sound reads 0 here without a Stop.
    const VoiceState s = TheMixer().State(*voice_);
    *status = (s.playing ? DSBSTATUS_PLAYING : 0u) | (s.playing && s.looping ? DSBSTATUS_LOOPING : 0u);
    return DS_OK;
  }

  HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* region1, LPDWORD bytes1, LPVOID* region2, LPDWORD bytes2,
               DWORD flags) override {
    if (region1) *region1 = nullptr;
    if (bytes1) *bytes1 = 0;
    if (region2) *region2 = nullptr;
    if (bytes2) *bytes2 = 0;
    if (CallFails("Lock", "IDirectSoundBuffer::Lock")) return DSERR_BUFFERLOST;
    if (!region1 || !bytes1) return DSERR_INVALIDPARAM;
    const DWORD size = voice_->Bytes();
    if (flags & DSBLOCK_FROMWRITECURSOR) offset = Cursors().write;
    if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
    if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
    // A lock that runs past the end wraps to the start: with size 1000, offset 900 and bytes 300,
    // the first region gets 100 bytes and the second the other 200.
    const DWORD first = std::min(bytes, size - offset);
    // Must come before the pointers are handed out: while the lock count is above zero, Mix adds
    // nothing from this voice, though its position still moves on. Taking the mixer's mutex also
    // means that no mix is still reading the samples.
    TheMixer().BeginWrite(*voice_);
    *region1 = voice_->Data() + offset;
    *bytes1 = first;
    // Without a second region the lock ends at the buffer's end.
    if (region2 && bytes2 && bytes > first) {
      *region2 = voice_->Data();
      *bytes2 = bytes - first;
    }
    return DS_OK;
  }

  HRESULT Unlock(LPVOID region1, DWORD bytes1, LPVOID region2, DWORD bytes2) override {
    if (CallFails("Unlock", "IDirectSoundBuffer::Unlock")) return DSERR_GENERIC;
    // The regions are checked against the buffer's bounds, not against what Lock returned. A
    // refusal here leaves the lock count unchanged, so the voice stays silent.
    if (!Inside(region1, bytes1) || (region2 && !Inside(region2, bytes2))) return DSERR_INVALIDPARAM;
    return TheMixer().EndWrite(*voice_) ? DS_OK : DSERR_INVALIDCALL;
  }

  HRESULT Play(DWORD, DWORD, DWORD flags) override {
    if (CallFails("Play", "IDirectSoundBuffer::Play")) return DSERR_BUFFERLOST;
    const bool looping = (flags & DSBPLAY_LOOPING) != 0;
    // A voice that is already playing keeps its position and just takes the new looping flag; a
    // stopped one resumes where it stood, as Stop does not rewind.
    TheMixer().Play(voice_, looping);
    RecordPlayStop(id_, true, looping);
    return DS_OK;
  }

  HRESULT Stop() override {
    if (CallFails("Stop", "IDirectSoundBuffer::Stop")) return DSERR_GENERIC;
    TheMixer().Stop(*voice_);
    RecordPlayStop(id_, false, false);
    return DS_OK;
  }

  HRESULT SetCurrentPosition(DWORD position) override {
    if (CallFails("SetCurrentPosition", "IDirectSoundBuffer::SetCurrentPosition")) return DSERR_GENERIC;
    if (position >= voice_->Bytes()) return DSERR_INVALIDPARAM;
    // Bytes become whole frames, rounded down: with 4-byte frames, position 10 gives frame 2,
    // which starts at byte 8.
    TheMixer().SetFrame(*voice_, position / static_cast<DWORD>(voice_->Format().BlockAlign()));
    return DS_OK;
  }

 private:
  // The mixer's playing list shares ownership of the voice, so without this a looping sound would
  // play on after its buffer is gone.
  ~SecondaryBuffer() override { TheMixer().Stop(*voice_); }

  sound::Mixer& TheMixer() { return device_->GetMixer(); }

  struct Positions {
    DWORD play;
    DWORD write;
  };
  // The write cursor runs a little ahead of a playing buffer's play cursor,
  // as the part already on its way out cannot be changed any more.
  Positions Cursors() {
    const VoiceState s = TheMixer().State(*voice_);
    const DWORD block = static_cast<DWORD>(voice_->Format().BlockAlign());
    const DWORD play = s.frame * block;
    if (!s.playing) return {play, play};
    // The lead is about 10 ms: 22050 Hz in 2-byte frames gives 220 frames, or 440 bytes. With play
    // at 900 in a span of 1000, the write cursor wraps to 340.
    const DWORD lead = static_cast<DWORD>(voice_->Format().rate / 100) * block;
    const DWORD span = voice_->Frames() * block;
    return {play, static_cast<DWORD>((static_cast<uint64_t>(play) + lead) % span)};
  }

  bool Inside(LPVOID p, DWORD n) {
    if (!p) return false;
    const uint8_t* begin = voice_->Data();
    const uint8_t* q = static_cast<const uint8_t*>(p);
    // The start is tested first, so the subtraction yields the bytes left in the buffer and cannot
    // go negative.
    return q >= begin && q < begin + voice_->Bytes() && n <= static_cast<DWORD>(begin + voice_->Bytes() - q);
  }

  std::shared_ptr<Voice> voice_;
  int id_;
};

int BufferIdOf(IDirectSoundBuffer* buffer) {
  auto* secondary = dynamic_cast<SecondaryBuffer*>(buffer);
  return secondary ? secondary->Id() : 0;
}

HRESULT CreateBuffer(const std::shared_ptr<OutputDevice>& device, const DSBUFFERDESC& desc,
                     IDirectSoundBuffer** out) {
  if (desc.dwFlags & DSBCAPS_PRIMARYBUFFER) {
    if (desc.dwBufferBytes != 0 || desc.lpwfxFormat) return DSERR_INVALIDPARAM;
    *out = new (std::nothrow) PrimaryBuffer(device);
    return *out ? DS_OK : DSERR_OUTOFMEMORY;
  }
  if (!desc.lpwfxFormat) return DSERR_INVALIDPARAM;
  const WAVEFORMATEX& wf = *desc.lpwfxFormat;
  if (wf.wFormatTag != WAVE_FORMAT_PCM) return DSERR_BADFORMAT;
  PcmFormat format;
  format.channels = wf.nChannels;
  format.bits = wf.wBitsPerSample;
  // The clamp keeps a huge unsigned rate from turning negative in the cast; IsMixableFormat then
  // rejects it as too high.
  format.rate = static_cast<int>(std::min<DWORD>(wf.nSamplesPerSec, 0x7fffffff));
  if (!IsMixableFormat(format) || wf.nBlockAlign != format.BlockAlign()) return DSERR_BADFORMAT;
  // At least one whole frame must fit, because Cursors takes a remainder by the span of whole
  // frames, which must not be zero.
  if (desc.dwBufferBytes < DSBSIZE_MIN || desc.dwBufferBytes > DSBSIZE_MAX ||
      desc.dwBufferBytes < static_cast<DWORD>(format.BlockAlign()))
    return DSERR_INVALIDPARAM;
  try {
    auto voice = std::make_shared<Voice>(format, desc.dwBufferBytes);
    *out = new SecondaryBuffer(device, std::move(voice));
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  return DS_OK;
}

}  // namespace sound
}  // namespace platform
