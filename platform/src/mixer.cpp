#include "mixer.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace sound {
namespace {

constexpr int kChunkFrames = 512;
constexpr int kMinRate = 100;
constexpr int kMaxRate = 200000;

// One sample as a signed 16-bit value; `index` counts samples, not bytes.
template <int Bits>
inline int32_t Sample(const uint8_t* data, size_t index);

template <>
inline int32_t Sample<8>(const uint8_t* data, size_t index) {
  return (static_cast<int32_t>(data[index]) - 128) * 256;
}

template <>
inline int32_t Sample<16>(const uint8_t* data, size_t index) {
  const uint16_t u = static_cast<uint16_t>(data[2 * index] | (data[2 * index + 1] << 8));
  return static_cast<int16_t>(u);
}

// a + (b - a) * frac / 2^15, with |b - a| * frac kept inside 31 bits.
inline int32_t Lerp(int32_t a, int32_t b, int32_t frac15) { return a + (((b - a) * frac15) >> 15); }

// Adds `run` output frames of the voice into `acc`, starting at `position`.
// The caller guarantees that every frame of the run lies inside the voice.
template <int Channels, int Bits>
void Accumulate(const uint8_t* data, uint32_t frames, bool looping, uint64_t position, uint64_t step,
                int run, int32_t* acc) {
  const size_t last = frames - 1;
  for (int k = 0; k < run; ++k, position += step) {
    const size_t i = static_cast<size_t>(position >> 32);
    const int32_t frac = static_cast<int32_t>(static_cast<uint32_t>(position) >> 17);
    // After the last frame a loop goes on at its start; a single play holds
    // the last value for its final fraction of a frame.
    const size_t j = i < last ? i + 1 : (looping ? 0 : last);
    if (Channels == 1) {
      const int32_t s = Lerp(Sample<Bits>(data, i), Sample<Bits>(data, j), frac);
      acc[2 * k] += s;
      acc[2 * k + 1] += s;
    } else {
      acc[2 * k] += Lerp(Sample<Bits>(data, 2 * i), Sample<Bits>(data, 2 * j), frac);
      acc[2 * k + 1] += Lerp(Sample<Bits>(data, 2 * i + 1), Sample<Bits>(data, 2 * j + 1), frac);
    }
  }
}

using AccumulateFn = void (*)(const uint8_t*, uint32_t, bool, uint64_t, uint64_t, int, int32_t*);

AccumulateFn KernelFor(const PcmFormat& f) {
  if (f.channels == 1) return f.bits == 8 ? &Accumulate<1, 8> : &Accumulate<1, 16>;
  return f.bits == 8 ? &Accumulate<2, 8> : &Accumulate<2, 16>;
}

}  // namespace

bool IsMixableFormat(const PcmFormat& f) {
  return (f.channels == 1 || f.channels == 2) && (f.bits == 8 || f.bits == 16) && f.rate >= kMinRate &&
         f.rate <= kMaxRate;
}

Voice::Voice(const PcmFormat& format, uint32_t bytes)
    : format_(format),
      data_(bytes, 0),
      // A format the mixer cannot play leaves the voice without frames: it
      // ends as soon as it is played.
      frames_(IsMixableFormat(format) ? bytes / static_cast<uint32_t>(format.BlockAlign()) : 0),
      step_(IsMixableFormat(format) ? (static_cast<uint64_t>(format.rate) << 32) / kOutputRate : 1) {}

void Mixer::Play(const std::shared_ptr<Voice>& voice, bool looping) {
  std::lock_guard<std::mutex> lock(mutex_);
  voice->looping_ = looping;
  if (voice->playing_) return;
  voice->playing_ = true;
  playing_.push_back(voice);
}

void Mixer::Stop(Voice& voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  voice.playing_ = false;
  voice.looping_ = false;
  playing_.erase(std::remove_if(playing_.begin(), playing_.end(),
                                [&](const std::shared_ptr<Voice>& v) { return v.get() == &voice; }),
                 playing_.end());
}

void Mixer::SetFrame(Voice& voice, uint32_t frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  voice.position_ = frame < voice.frames_ ? static_cast<uint64_t>(frame) << 32 : 0;
}

VoiceState Mixer::State(const Voice& voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  return {voice.playing_, voice.looping_, static_cast<uint32_t>(voice.position_ >> 32)};
}

void Mixer::BeginWrite(Voice& voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++voice.locks_;
}

bool Mixer::EndWrite(Voice& voice) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (voice.locks_ == 0) return false;
  --voice.locks_;
  return true;
}

int Mixer::PlayingCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(playing_.size());
}

void Mixer::Mix(int16_t* out, int frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  int32_t acc[2 * kChunkFrames];
  while (frames > 0) {
    const int n = std::min(frames, kChunkFrames);
    std::memset(acc, 0, sizeof(int32_t) * 2 * static_cast<size_t>(n));
    bool anyEnded = false;
    for (const auto& vp : playing_) {
      Voice& v = *vp;
      if (v.frames_ == 0) {
        v.playing_ = false;
        anyEnded = true;
        continue;
      }
      const uint64_t end = static_cast<uint64_t>(v.frames_) << 32;
      const AccumulateFn kernel = KernelFor(v.format_);
      int done = 0;
      while (done < n && v.playing_) {
        // Output frames before the position reaches the voice's end.
        const uint64_t left = (end - v.position_ + v.step_ - 1) / v.step_;
        const int run = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(n - done), left));
        if (v.locks_ == 0) kernel(v.data_.data(), v.frames_, v.looping_, v.position_, v.step_, run, acc + 2 * done);
        v.position_ += static_cast<uint64_t>(run) * v.step_;
        done += run;
        if (v.position_ >= end) {
          if (v.looping_) {
            v.position_ %= end;
          } else {
            v.position_ = 0;
            v.playing_ = false;
            anyEnded = true;
          }
        }
      }
    }
    if (anyEnded)
      playing_.erase(std::remove_if(playing_.begin(), playing_.end(),
                                    [](const std::shared_ptr<Voice>& v) { return !v->playing_; }),
                     playing_.end());
    for (int i = 0; i < 2 * n; ++i) out[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
    out += 2 * n;
    frames -= n;
  }
}

}  // namespace sound
}  // namespace platform
