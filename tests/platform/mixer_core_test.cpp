/*
 * Plays small hand-made voices through the mixer and compares its interleaved 16-bit stereo output
 * with values worked out by hand. Samples are encoded into a voice's own format, Play attaches the
 * voice to a mixer, and each Mix call both yields output and moves the voice on, so the order and
 * size of those calls decide what comes next. State then shows where the voice stands. Expected
 * lengths and steps rest on an output rate of 44100 frames a second.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "mixer.h"

namespace {

using platform::sound::Mixer;
using platform::sound::PcmFormat;
using platform::sound::Voice;

// Checks nothing, so the last test can build formats with no channels or a rate of 0.
PcmFormat Format(int channels, int bits, int rate) {
  PcmFormat f;
  f.channels = channels;
  f.bits = bits;
  f.rate = rate;
  return f;
}

// A voice whose samples are given as signed 16-bit levels, stored in the
// voice's own format (8-bit samples keep the high byte).
std::shared_ptr<Voice> MakeVoice(const PcmFormat& f, const std::vector<int>& samples) {
  // The voice's size is in bytes. The samples count single values, with both channels of a stereo
  // frame listed, so the channel count does not enter: 300 stereo frames of 16 bits are 600 values
  // and 1200 bytes.
  auto v = std::make_shared<Voice>(f, static_cast<uint32_t>(samples.size() * f.bits / 8));
  uint8_t* d = v->Data();
  for (size_t i = 0; i < samples.size(); ++i) {
    if (f.bits == 8) {
      // 8-bit samples are unsigned around 128: -128 * 256 becomes 0 and 127 * 256 becomes 255.
      // Only multiples of 256 come back from the mixer at the same level.
      d[i] = static_cast<uint8_t>(samples[i] / 256 + 128);
    } else {
      const uint16_t u = static_cast<uint16_t>(static_cast<int16_t>(samples[i]));
      // Low byte first, whatever the host's byte order.
      d[2 * i] = static_cast<uint8_t>(u & 0xff);
      d[2 * i + 1] = static_cast<uint8_t>(u >> 8);
    }
  }
  return v;
}

// Frame k is at 2 * k (left) and 2 * k + 1 (right). Some tests call this only to move the voices
// on.
std::vector<int16_t> MixFrames(Mixer& m, int frames) {
  // The filler is not silence, so samples that Mix fails to write show up as wrong.
  std::vector<int16_t> out(2 * static_cast<size_t>(frames), 0x5555);
  m.Mix(out.data(), frames);
  return out;
}

// A buffer played once lasts its length at the output rate, at the level of
// its samples, and then stops: every supported layout and the game's rates.
TEST(Mixer, EveryFormatPlaysItsLengthAtItsLevelThenStops) {
  struct Case {
    int channels, bits, rate;
    int left, right;  // constant source levels (right unused for mono)
  };
  const Case cases[] = {
      {1, 8, 11025, 40 * 256, 0},          {1, 8, 22050, -50 * 256, 0},      {1, 8, 44100, 127 * 256, 0},
      {2, 8, 11025, 30 * 256, -20 * 256},  {2, 8, 22050, -128 * 256, 60 * 256}, {2, 8, 44100, 10 * 256, 90 * 256},
      {1, 16, 11025, 12345, 0},            {1, 16, 22050, -32768, 0},        {1, 16, 44100, 32767, 0},
      {2, 16, 11025, 8000, -8000},         {2, 16, 22050, -1, 20000},        {2, 16, 44100, 300, -30000},
  };
  const int sourceFrames = 300;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " ch, " << c.bits << " bit, " << c.rate << " Hz");
    const PcmFormat f = Format(c.channels, c.bits, c.rate);
    std::vector<int> samples;
    for (int i = 0; i < sourceFrames; ++i) {
      samples.push_back(c.left);
      if (c.channels == 2) samples.push_back(c.right);
    }
    auto voice = MakeVoice(f, samples);
    Mixer m;
    m.Play(voice, false);
    // 300 source frames last 1200 output frames at 11025, 600 at 22050 and 300 at 44100, all
    // without remainder.
    const int expectedFrames = sourceFrames * 44100 / c.rate;
    const auto out = MixFrames(m, expectedFrames + 100);
    const int wantRight = c.channels == 2 ? c.right : c.left;
    // Counted so that a broken format gives one failure instead of up to 1200.
    int wrong = 0;
    for (int k = 0; k < expectedFrames; ++k)
      if (out[2 * k] != c.left || out[2 * k + 1] != wantRight) ++wrong;
    EXPECT_EQ(wrong, 0);
    for (int k = expectedFrames; k < expectedFrames + 100; ++k) {
      ASSERT_EQ(out[2 * k], 0) << "frame " << k;
      ASSERT_EQ(out[2 * k + 1], 0) << "frame " << k;
    }
    const auto s = m.State(*voice);
    EXPECT_FALSE(s.playing);
    // A voice that ran out is back at its start, unlike a stopped one, which keeps its place.
    EXPECT_EQ(s.frame, 0u);
    EXPECT_EQ(m.PlayingCount(), 0);
  }
}

TEST(Mixer, LowerRatesAreInterpolatedBetweenSourceFrames) {
  // 0, 1000, 2000, 3000 at a quarter of the output rate: three steps between
  // every pair; the last frame is held, as nothing follows it.
  auto voice = MakeVoice(Format(1, 16, 11025), {0, 1000, 2000, 3000});
  Mixer m;
  m.Play(voice, false);
  const auto out = MixFrames(m, 17);
  // Frame 5 lies a quarter of the way from 1000 to 2000, hence 1250. Frames 12 to 15 hold 3000,
  // and frame 16 is past the end.
  const int16_t want[] = {0, 250, 500, 750, 1000, 1250, 1500, 1750, 2000, 2250, 2500, 2750, 3000, 3000, 3000, 3000, 0};
  for (int k = 0; k < 17; ++k) {
    EXPECT_EQ(out[2 * k], want[k]) << "frame " << k;
    EXPECT_EQ(out[2 * k + 1], want[k]) << "frame " << k;
  }
}

TEST(Mixer, LoopWrapsWithoutGapAcrossCallsOfAnySize) {
  std::vector<int> ramp;
  // Every level differs, so a skipped or repeated frame at the wrap cannot go unnoticed.
  for (int i = 0; i < 100; ++i) ramp.push_back(i * 100 - 5000);
  auto voice = MakeVoice(Format(1, 16, 44100), ramp);
  Mixer m;
  m.Play(voice, true);
  std::vector<int16_t> out;
  // The sizes cover a part of the loop, a single frame and several loops in one call. They add up
  // to 1412 frames, which leaves the voice at frame 12.
  for (int n : {37, 1, 512, 700, 63, 99}) {
    const auto part = MixFrames(m, n);
    out.insert(out.end(), part.begin(), part.end());
  }
  const int total = static_cast<int>(out.size() / 2);
  for (int k = 0; k < total; ++k) ASSERT_EQ(out[2 * k], ramp[k % 100]) << "frame " << k;
  EXPECT_TRUE(m.State(*voice).playing);
  EXPECT_EQ(m.State(*voice).frame, static_cast<uint32_t>(total % 100));
}

TEST(Mixer, ResampledLoopInterpolatesFromItsLastFrameIntoItsFirst) {
  auto voice = MakeVoice(Format(1, 16, 22050), {1000, 2000, 3000});
  Mixer m;
  m.Play(voice, true);
  const auto out = MixFrames(m, 12);
  // The sixth value, 2000, is halfway from the last frame, 3000, to the first, 1000.
  const int16_t want[] = {1000, 1500, 2000, 2500, 3000, 2000, 1000, 1500, 2000, 2500, 3000, 2000};
  for (int k = 0; k < 12; ++k) EXPECT_EQ(out[2 * k], want[k]) << "frame " << k;

  // Faster than the output: two frames a step, the step over the end keeping
  // its overshoot.
  auto fast = MakeVoice(Format(1, 16, 88200), {100, 200, 300});
  Mixer m2;
  m2.Play(fast, true);
  const auto out2 = MixFrames(m2, 7);
  // The positions are 0, 2, then 4 - 3 = 1, then 3 - 3 = 0. Starting again from 0 at each wrap
  // would give 100, 300, 100, 300.
  const int16_t want2[] = {100, 300, 200, 100, 300, 200, 100};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(out2[2 * k], want2[k]) << "frame " << k;
}

TEST(Mixer, SumsVoicesAndSaturatesInsteadOfWrapping) {
  struct Case {
    int a, b, want;
  };
  const Case cases[] = {
      {1000, 2000, 3000}, {30000, 30000, 32767}, {-30000, -30000, -32768}, {32767, -32768, -1}, {20000, -5000, 15000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
    Mixer m;
    auto va = MakeVoice(Format(1, 16, 44100), {c.a, c.a});
    // Stereo against the mono voice, with the same two frames, so both end together and frame 2,
    // at out[4], is silent.
    auto vb = MakeVoice(Format(2, 16, 44100), {c.b, c.b, c.b, c.b});
    m.Play(va, false);
    m.Play(vb, false);
    const auto out = MixFrames(m, 3);
    EXPECT_EQ(out[0], c.want);
    EXPECT_EQ(out[1], c.want);
    EXPECT_EQ(out[2], c.want);
    EXPECT_EQ(out[4], 0);
  }
}

TEST(Mixer, StopKeepsThePositionAndPlayGoesOnFromIt) {
  std::vector<int> ramp;
  for (int i = 0; i < 50; ++i) ramp.push_back(i * 10);
  auto voice = MakeVoice(Format(1, 16, 44100), ramp);
  Mixer m;
  m.Play(voice, false);
  // The output is dropped; the call only brings the voice to frame 20.
  MixFrames(m, 20);
  m.Stop(*voice);
  EXPECT_FALSE(m.State(*voice).playing);
  EXPECT_EQ(m.State(*voice).frame, 20u);
  EXPECT_EQ(MixFrames(m, 5)[0], 0);  // stopped: silence, no movement
  EXPECT_EQ(m.State(*voice).frame, 20u);

  m.Play(voice, false);
  // The ramp rises by 10 a frame, so 200 is frame 20.
  EXPECT_EQ(MixFrames(m, 1)[0], 200);
  // Play again while playing only changes the looping; a new position takes
  // effect at once.
  m.Play(voice, true);
  EXPECT_TRUE(m.State(*voice).looping);
  EXPECT_EQ(MixFrames(m, 1)[0], 210);
  m.SetFrame(*voice, 0);
  m.Play(voice, true);
  EXPECT_EQ(MixFrames(m, 1)[0], 0);
  // Repeated Play calls must not enter the voice twice, or it would be summed with itself.
  EXPECT_EQ(m.PlayingCount(), 1);
}

TEST(Mixer, LockedVoiceIsSilentButKeepsTime) {
  auto voice = MakeVoice(Format(1, 16, 44100), std::vector<int>(40, 7000));
  Mixer m;
  m.Play(voice, false);
  m.BeginWrite(*voice);
  const auto silent = MixFrames(m, 10);
  EXPECT_EQ(silent[0], 0);
  // The left sample of the tenth and last frame.
  EXPECT_EQ(silent[18], 0);
  EXPECT_EQ(m.State(*voice).frame, 10u);
  EXPECT_TRUE(m.EndWrite(*voice));
  // The write was closed by the call before, so there is none left to end.
  EXPECT_FALSE(m.EndWrite(*voice));
  EXPECT_EQ(MixFrames(m, 1)[0], 7000);
}

TEST(Mixer, VoiceOfAnUnplayableFormatEndsSilently) {
  Mixer m;
  for (const PcmFormat& f : {Format(0, 16, 44100), Format(1, 12, 44100), Format(2, 8, 0)}) {
    auto v = std::make_shared<Voice>(f, 64);
    std::memset(v->Data(), 0x40, 64);
    // Looping, so the end of the data cannot be what stops the voice; the nonzero bytes would be
    // heard if they were mixed.
    m.Play(v, true);
    const auto out = MixFrames(m, 4);
    EXPECT_EQ(out, std::vector<int16_t>(8, 0));
    EXPECT_FALSE(m.State(*v).playing);
  }
}

}  // namespace
