// The software mixer behind the sound buffers: every playing voice is
// converted to 16-bit stereo, resampled to the output rate by linear
// interpolation, and summed with saturation.
//
// Mix may run on the backend's audio thread while the game thread starts and
// stops voices, so every voice field is read and written under the mixer's
// mutex. The sample bytes are the one exception: the game writes them through
// a lock pointer, and while a voice is locked the mixer does not read them
// (the voice moves on silently).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
namespace sound {

constexpr int kOutputRate = 44100;

// PCM sample layout of one voice: 8-bit unsigned or 16-bit signed little
// endian, mono or stereo, interleaved.
struct PcmFormat {
  int channels = 1;  // 1 or 2
  int bits = 16;     // 8 or 16
  int rate = kOutputRate;
  int BlockAlign() const { return channels * bits / 8; }
};

// Bounds of what a voice accepts.
bool IsMixableFormat(const PcmFormat& format);

class Voice {
 public:
  // `bytes` of zeroed sample memory; a trailing part of a frame, if
  // any, is kept (it can be locked) but never played.
  Voice(const PcmFormat& format, uint32_t bytes);

  const PcmFormat& Format() const { return format_; }
  uint32_t Bytes() const { return static_cast<uint32_t>(data_.size()); }
  uint32_t Frames() const { return frames_; }
  uint8_t* Data() { return data_.data(); }

 private:
  friend class Mixer;
  PcmFormat format_;
  std::vector<uint8_t> data_;
  uint32_t frames_;
  uint64_t step_;  // source frames per output frame, 32.32 fixed point
  // Guarded by the mixer's mutex:
  uint64_t position_ = 0;  // 32.32 fixed point frames, always below frames_ << 32
  bool playing_ = false;
  bool looping_ = false;
  int locks_ = 0;
};

struct VoiceState {
  bool playing;
  bool looping;
  uint32_t frame;  // whole frame the voice plays next
};

class Mixer {
 public:
  // Starts a stopped voice from its position, or changes the looping of a
  // playing one without moving it.
  void Play(const std::shared_ptr<Voice>& voice, bool looping);
  // Stops the voice where it is.
  void Stop(Voice& voice);
  // Moves to a whole frame (below Frames()), dropping any fraction.
  void SetFrame(Voice& voice, uint32_t frame);
  VoiceState State(const Voice& voice);
  // While a voice is locked its bytes belong to the game thread.
  void BeginWrite(Voice& voice);
  // False when the voice was not locked.
  bool EndWrite(Voice& voice);

  // Fills `frames` interleaved stereo frames at kOutputRate.
  void Mix(int16_t* out, int frames);
  int PlayingCount();

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<Voice>> playing_;
};

}  // namespace sound
}  // namespace platform
