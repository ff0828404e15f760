// Mixing cost: sixteen looping buffers of the layouts and rates the game's
// waves use, mixed into 44.1 kHz stereo in device-sized pulls. The
// "core_share_%" counter is the time to mix one second of audio over 1 s.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "mixer.h"

namespace {

using platform::sound::Mixer;
using platform::sound::PcmFormat;
using platform::sound::Voice;

std::shared_ptr<Voice> OneSecondTone(int channels, int bits, int rate, double hz) {
  PcmFormat f;
  f.channels = channels;
  f.bits = bits;
  f.rate = rate;
  auto v = std::make_shared<Voice>(f, static_cast<uint32_t>(rate * f.BlockAlign()));
  uint8_t* d = v->Data();
  for (int i = 0; i < rate * channels; ++i) {
    const double s = std::sin(6.283185307179586 * hz * (i / channels) / rate) * 0.3;
    if (bits == 8) {
      d[i] = static_cast<uint8_t>(128 + static_cast<int>(s * 127));
    } else {
      const int16_t x = static_cast<int16_t>(s * 32767);
      d[2 * i] = static_cast<uint8_t>(x & 0xff);
      d[2 * i + 1] = static_cast<uint8_t>((static_cast<uint16_t>(x) >> 8) & 0xff);
    }
  }
  return v;
}

void BM_MixSixteenBuffersOneSecond(benchmark::State& state) {
  const int pull = static_cast<int>(state.range(0));
  Mixer mixer;
  std::vector<std::shared_ptr<Voice>> voices;
  const int rates[] = {11025, 22050, 44100, 22050};
  for (int i = 0; i < 16; ++i) {
    voices.push_back(OneSecondTone(1 + i % 2, i % 3 == 0 ? 8 : 16, rates[i % 4], 220.0 + 40 * i));
    mixer.Play(voices.back(), true);
  }
  std::vector<int16_t> out(2 * static_cast<size_t>(pull));
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int done = 0; done < platform::sound::kOutputRate; done += pull) {
      mixer.Mix(out.data(), pull);
      benchmark::DoNotOptimize(out.data());
    }
    benchmark::ClobberMemory();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Time spent per second of audio, in percent of one core.
  state.counters["core_share_%"] = 100.0 * seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MixSixteenBuffersOneSecond)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
