// The sound files, read strictly as RIFF WAVE the way the wave loader reads them.
#include <gtest/gtest.h>

#include <set>

#include "content_readers.h"

namespace content_test {
namespace {

const char* const kWaves[21] = {"cursor", "cursor2", "select",  "churge",  "attack",  "down",    "fire",
                                "Thunder", "explosion", "swing", "heal",   "boss",    "stylist", "spulss",
                                "spulss2", "end",     "Lattack", "Rattack", "button1", "button2", "back"};

Wave Load(const std::string& name) {
  Wave w;
  const auto it = Tree().find("Wave/" + name + ".wav");
  if (it == Tree().end()) {
    ADD_FAILURE() << name << " is not written";
    return w;
  }
  EXPECT_EQ(ReadWave(it->second, &w), "") << name;
  return w;
}

bool IsLoop(const std::string& n) { return n == "spulss" || n == "spulss2" || n == "back"; }

TEST(Waves, EveryFileIsShortPcmInBothFormatChunkSizes) {
  std::set<uint32_t> fmtSizes;
  std::set<std::vector<int16_t>> distinct;
  for (const char* n : kWaves) {
    const Wave w = Load(n);
    fmtSizes.insert(w.fmtSize);
    EXPECT_EQ(w.format, 1) << n;
    EXPECT_EQ(w.channels, 1) << n;
    EXPECT_EQ(w.bits, 16) << n;
    EXPECT_EQ(w.blockAlign, 2) << n;
    EXPECT_EQ(w.byteRate, w.rate * 2) << n;
    const double seconds = double(w.samples.size()) / double(w.rate);
    EXPECT_GT(seconds, 0.03) << n;
    EXPECT_LE(seconds, IsLoop(n) ? 8.0 : 2.0) << n;
    int peak = 0;
    for (int16_t s : w.samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 8000) << n << " is too quiet to hear";
    distinct.insert(w.samples);
  }
  EXPECT_EQ(fmtSizes, (std::set<uint32_t>{16, 18}));
  EXPECT_EQ(distinct.size(), 21u) << "two sounds are the same";
}

TEST(Waves, OneShotsStartAndEndInSilence) {
  for (const char* n : kWaves) {
    if (IsLoop(n)) continue;
    const Wave w = Load(n);
    ASSERT_FALSE(w.samples.empty());
    EXPECT_LT(std::abs(int(w.samples.front())), 300) << n;
    EXPECT_LT(std::abs(int(w.samples.back())), 300) << n;
  }
}

TEST(Waves, BattleLoopsJoinWithoutAClick) {
  for (const char* n : {"spulss", "spulss2", "back"}) {
    const Wave w = Load(n);
    ASSERT_GT(w.samples.size(), 1000u);
    int largestStep = 0;
    for (size_t i = 1; i < w.samples.size(); ++i)
      largestStep = std::max(largestStep, std::abs(int(w.samples[i]) - int(w.samples[i - 1])));
    const int wrapStep = std::abs(int(w.samples.front()) - int(w.samples.back()));
    EXPECT_LE(wrapStep, largestStep) << n << " jumps where it loops";
    EXPECT_LT(std::abs(int(w.samples.front())), 200) << n << " does not start at a zero crossing";
  }
}

TEST(Waves, ReaderRefusesBrokenFiles) {
  const std::string good = Tree().at("Wave/cursor.wav");
  Wave w;
  ASSERT_EQ(ReadWave(good, &w), "");
  EXPECT_NE(ReadWave(good.substr(0, good.size() - 2), &w), "") << "truncated data";
  std::string longFmt = good;
  longFmt[16] = 20;  // a format chunk longer than the record
  EXPECT_NE(ReadWave(longFmt, &w), "");
  std::string notWave = good;
  notWave[8] = 'X';
  EXPECT_NE(ReadWave(notWave, &w), "");
}

}  // namespace
}  // namespace content_test
