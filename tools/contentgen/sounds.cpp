// The sound effects "Wave/*.wav", synthesized: short distinct effects and the
// three battle loops, which hold whole periods of every tone so they loop
// without a click.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

#include "content.h"
#include "wave.h"

namespace contentgen {

namespace {

// Shared by the one-shot tones and the loops, which both work out phase in turns and multiply by
// this to get radians.
constexpr double kTwoPi = 6.283185307179586;

// f is called once per sample, in order, with t in seconds and k running from 0 to just under 1;
// the noise callbacks depend on that single ordered pass. Clamping before the scaling by 30000
// makes a loud mix flatten instead of wrapping round in int16_t.
std::vector<int16_t> Render(double seconds, const std::function<double(double t, double k)>& f) {
  const size_t n = size_t(seconds * kSampleRate);
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / kSampleRate;
    double v = f(t, double(i) / double(n));
    if (v > 1.0) v = 1.0;
    if (v < -1.0) v = -1.0;
    out[i] = int16_t(std::lround(v * 30000.0));
  }
  // A few milliseconds of fade at each end: no click when a one-shot starts or stops.
  const size_t fade = std::min<size_t>(n / 4, 110);
  // 110 samples are about 5 ms. Sounds under 440 samples fade over a quarter of their length, so
  // the two ramps cannot overlap. g starts at 0, so the first and last samples become silent.
  for (size_t i = 0; i < fade; ++i) {
    const double g = double(i) / double(fade);
    out[i] = int16_t(double(out[i]) * g);
    out[n - 1 - i] = int16_t(double(out[n - 1 - i]) * g);
  }
  return out;
}

double Sine(double f, double t) { return std::sin(kTwoPi * f * t); }
double Square(double f, double t) { return Sine(f, t) >= 0 ? 1.0 : -1.0; }
double Decay(double k, double rate) { return std::exp(-k * rate); }

// Filtered noise from a fixed seed: each call of the returned function gives the next sample.
std::function<double()> Noise(uint32_t seed, double smooth) {
  // The state sits behind a shared_ptr because the returned function is copied into the Render
  // callbacks: copies continue one sequence, and the callbacks need not be mutable. Each step
  // moves the value towards a new random sample by 1 - smooth, so a high smooth dulls the noise
  // and also quietens it, hence gain 3.0 for explosion (0.95) against 0.9 for Thunder (0.1).
  auto state = std::make_shared<std::pair<Random, double>>(Random(seed), 0.0);
  return [state, smooth] {
    state->second += (double(state->first.Signed()) - state->second) * (1.0 - smooth);
    return state->second;
  };
}

// A loop of exactly `seconds` whose every partial completes whole cycles in it.
std::vector<int16_t> Loop(double seconds, const std::vector<std::array<double, 2>>& partials, double pulses) {
  const size_t n = size_t(seconds * kSampleRate);
  std::vector<int16_t> out(n);
  for (size_t i = 0; i < n; ++i) {
    const double phase = double(i) / double(n);  // 0..1 over the loop
    double v = 0;
    // p[0] is cycles per loop, not hertz: 440 in a 4-second loop sounds at 110 Hz. It and pulses
    // must be whole numbers, so that the sample after the last would equal the first. Nothing is
    // clamped here, so the levels must stay small enough for int16_t: the largest sum below, 0.95,
    // peaks at 24700 at most.
    for (const auto& p : partials) v += p[1] * std::sin(kTwoPi * p[0] * phase);
    const double beat = 0.65 + 0.35 * std::cos(kTwoPi * pulses * phase);
    out[i] = int16_t(std::lround(v * beat * 26000.0));
  }
  return out;
}

}  // namespace

bool AddSounds(ContentTree& tree) {
  auto put = [&](const char* name, const std::vector<int16_t>& s, int fmt = 16) {
    tree[std::string("Wave/") + name + ".wav"] = EncodeWave(s, kSampleRate, fmt);
  };
  // The cursor blip also stands for the files whose format chunk carries cbSize.
  put("cursor", Render(0.06, [](double t, double) { return 0.5 * Square(1320, t); }), 18);
  put("cursor2", Render(0.14, [](double t, double) { return 0.45 * Square(t < 0.07 ? 990 : 1480, t); }));
  put("select", Render(0.3, [](double t, double k) {
        // Both switches fall on whole cycles of the two tones (66 and 88 at 0.1 s, 176 and 264 at
        // 0.2 s), so the wave does not jump.
        const double f = t < 0.1 ? 660 : (t < 0.2 ? 880 : 1320);
        return 0.5 * Sine(f, t) * Decay(k, 2.0);
      }));
  // The phase is the changing frequency times t, so the pitch heard climbs as 200 + 2700 * k * k,
  // to nearly 2900 Hz.
  put("churge", Render(0.6, [](double t, double k) { return 0.5 * Sine(200 + 900 * k * k, t) * (0.4 + 0.6 * k); }));
  {
    auto n = Noise(4, 0.3);
    put("attack", Render(0.2, [n](double t, double k) { return (0.7 * n() + 0.5 * Sine(110 * (1 - k * 0.5), t)) * Decay(k, 5); }));
  }
  put("down", Render(0.35, [](double t, double k) { return 0.8 * Sine(90 - 50 * k, t) * Decay(k, 4); }));
  {
    auto n = Noise(7, 0.85);
    put("fire", Render(0.7, [n](double, double k) { return 1.6 * n() * std::sin(3.14159 * k) * Decay(k, 1.5); }));
  }
  {
    auto n = Noise(9, 0.1);
    put("Thunder", Render(0.9, [n](double t, double k) {
          // Full level for the first 30% of each 1/23 second, about a third of it for the rest.
          const double crackle = (std::fmod(t * 23.0, 1.0) < 0.3) ? 1.0 : 0.35;
          return 0.9 * n() * crackle * Decay(k, 3);
        }));
  }
  {
    auto n = Noise(13, 0.95);
    put("explosion", Render(1.2, [n](double t, double k) { return (3.0 * n() + 0.4 * Sine(50, t)) * Decay(k, 3.5); }));
  }
  {
    auto n = Noise(17, 0.6);
    put("swing", Render(0.18, [n](double, double k) { return 1.2 * n() * std::sin(3.14159 * k); }));
  }
  put("heal", Render(0.8, [](double t, double k) {
        const double notes[4] = {523.25, 659.25, 783.99, 1046.5};
        const int step = int(k * 4.0) % 4;
        return 0.4 * Sine(notes[step], t) * (0.6 + 0.4 * Sine(7, t));
      }));
  put("boss", Render(1.5, [](double t, double k) { return 0.45 * (Sine(55, t) + 0.5 * Sine(82.5, t) + 0.3 * Square(27.5, t)) * std::sin(3.14159 * k); }));
  put("stylist", Render(0.5, [](double t, double k) { return 0.35 * (Sine(1760 + 400 * k, t) + Sine(2637, t)) * Decay(k, 3); }));
  put("end", Render(1.6, [](double t, double k) {
        const double notes[4] = {392.0, 349.23, 311.13, 261.63};
        return 0.45 * Sine(notes[std::min(3, int(k * 4.0))], t) * (1.0 - 0.5 * k);
      }));
  {
    auto n = Noise(19, 0.2);
    put("Lattack", Render(0.22, [n](double t, double k) { return (0.6 * n() + 0.5 * Sine(220, t)) * Decay(k, 6); }));
  }
  {
    auto n = Noise(23, 0.4);
    put("Rattack", Render(0.22, [n](double t, double k) { return (0.6 * n() + 0.5 * Sine(330, t)) * Decay(k, 6); }));
  }
  put("button1", Render(0.05, [](double t, double k) { return 0.5 * Square(700, t) * Decay(k, 3); }));
  put("button2", Render(0.05, [](double t, double k) { return 0.5 * Square(950, t) * Decay(k, 3); }));

  // Loops: partials given as (cycles in the whole loop, level).
  put("spulss", Loop(4.0, {{440, 0.3}, {660, 0.2}, {880, 0.1}, {220, 0.25}}, 16));
  put("spulss2", Loop(4.0, {{293, 0.3}, {439, 0.2}, {587, 0.15}, {146, 0.3}}, 24));
  put("back", Loop(4.0, {{120, 0.35}, {180, 0.2}, {240, 0.1}}, 8));
  return true;
}

}  // namespace contentgen
