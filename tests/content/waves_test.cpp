// The sound files, read strictly as RIFF WAVE the way the wave loader reads them.
#include <gtest/gtest.h>

#include <set>

#include "wave.h"

#include "content_readers.h"
#include "platform/mmreg.h"
#include "platform/winmm.h"

namespace content_test {
namespace {

// Checks the sounds in the content tree twice over: with the strict ReadWave from the test
// helpers, and with the platform's mmio calls on files written to disk. Load fetches a sound by
// its bare name, and the tests then look at its format fields, length, loudness and edges. Three
// of the sounds are loops, which are held to a smooth join instead of silent ends. This list
// drives most of the tests, so a new sound has to be added here to be covered.
const char* const kWaves[21] = {"cursor", "cursor2", "select",  "churge",  "attack",  "down",    "fire",
                                "Thunder", "explosion", "swing", "heal",   "boss",    "stylist", "spulss",
                                "spulss2", "end",     "Lattack", "Rattack", "button1", "button2", "back"};

Wave Load(const std::string& name) {
  Wave w;
  const auto it = Tree().find("Wave/" + name + ".wav");
  if (it == Tree().end()) {
    // A fatal ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // and the caller gets an empty Wave.
    ADD_FAILURE() << name << " is not written";
    return w;
  }
  EXPECT_EQ(ReadWave(it->second, &w), "") << name;
  return w;
}

// These three may last up to 8 seconds instead of 2 and are left out of the silent-ends test.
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
    // One channel of 16 bits takes 2 bytes a sample, so 22050 samples a second would give 44100
    // bytes.
    EXPECT_EQ(w.byteRate, w.rate * 2) << n;
    const double seconds = double(w.samples.size()) / double(w.rate);
    EXPECT_GT(seconds, 0.03) << n;
    EXPECT_LE(seconds, IsLoop(n) ? 8.0 : 2.0) << n;
    int peak = 0;
    for (int16_t s : w.samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 8000) << n << " is too quiet to hear";
    distinct.insert(w.samples);
  }
  // Both sizes must turn up across the set: 16 is the bare PCM record, 18 the one with the
  // trailing cbSize field.
  EXPECT_EQ(fmtSizes, (std::set<uint32_t>{16, 18}));
  EXPECT_EQ(distinct.size(), 21u) << "two sounds are the same";
}

TEST(Waves, OneShotsStartAndEndInSilence) {
  for (const char* n : kWaves) {
    if (IsLoop(n)) continue;
    const Wave w = Load(n);
    // front() and back() are undefined on an empty vector, so this has to stop the test.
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
    // The step heard when playback goes from the last sample back to the first. It may be as large
    // as the largest step inside the sound but no larger: with an inner maximum of 900, a wrap of
    // 901 fails.
    const int wrapStep = std::abs(int(w.samples.front()) - int(w.samples.back()));
    EXPECT_LE(wrapStep, largestStep) << n << " jumps where it loops";
    EXPECT_LT(std::abs(int(w.samples.front())), 200) << n << " does not start at a zero crossing";
  }
}

TEST(Waves, ReaderRefusesBrokenFiles) {
  const std::string good = Tree().at("Wave/cursor.wav");
  Wave w;
  // Shows that the untouched bytes are accepted, so each refusal below comes from its one edit.
  ASSERT_EQ(ReadWave(good, &w), "");
  EXPECT_NE(ReadWave(good.substr(0, good.size() - 2), &w), "") << "truncated data";
  std::string longFmt = good;
  // Byte 16 is the low byte of the format chunk's size, after "RIFF", the file size, "WAVE" and
  // "fmt " at four bytes each.
  longFmt[16] = 20;  // a format chunk longer than the record
  EXPECT_NE(ReadWave(longFmt, &w), "");
  std::string notWave = good;
  // Byte 8 begins the form type, which now reads "XAVE".
  notWave[8] = 'X';
  EXPECT_NE(ReadWave(notWave, &w), "");
}

// Each file read with the platform's RIFF reader, in the wave loader's steps:
// the WAVE form, the whole "fmt " chunk into the format record, then "data".
TEST(Waves, PlatformRiffReaderLoadsEveryFile) {
  const ScratchFolder folder("waves_for_mmio");
  const std::string& root = folder.path;
  contentgen::ContentTree waves;
  for (const auto& [path, bytes] : Tree())
    if (path.compare(0, 5, "Wave/") == 0) waves[path] = bytes;
  std::string error;
  ASSERT_TRUE(contentgen::WriteContent(waves, root, &error)) << error;
  for (const char* n : kWaves) {
    std::string path = root + "/Wave/" + n + ".wav";
    HMMIO file = mmioOpenA(&path[0], nullptr, MMIO_ALLOCBUF);
    ASSERT_NE(file, nullptr) << n;
    MMCKINFO riff{}, fmt{}, data{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    EXPECT_EQ(mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF), 0u) << n;
    fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
    EXPECT_EQ(mmioDescend(file, &fmt, &riff, MMIO_FINDCHUNK), 0u) << n;
    // Fatal because the read below copies cksize bytes into a single WAVEFORMATEX and would run
    // past it.
    ASSERT_LE(fmt.cksize, sizeof(WAVEFORMATEX)) << n;
    // Zeroed first, since a 16-byte chunk does not fill cbSize.
    WAVEFORMATEX format{};
    EXPECT_EQ(mmioRead(file, reinterpret_cast<HPSTR>(&format), LONG(fmt.cksize)), LONG(fmt.cksize)) << n;
    EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM) << n;
    EXPECT_EQ(format.nSamplesPerSec, DWORD(contentgen::kSampleRate)) << n;
    // Leaves the format chunk, so that the search for "data" starts at the next chunk header.
    EXPECT_EQ(mmioAscend(file, &fmt, 0), 0u) << n;
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    EXPECT_EQ(mmioDescend(file, &data, &riff, MMIO_FINDCHUNK), 0u) << n;
    std::vector<char> samples(data.cksize);
    EXPECT_EQ(mmioRead(file, samples.data(), LONG(samples.size())), LONG(samples.size())) << n;
    Wave mine;
    ASSERT_EQ(ReadWave(Tree().at(std::string("Wave/") + n + ".wav"), &mine), "");
    // The mmio count is in bytes and ReadWave's in 16-bit samples, hence the factor of 2.
    EXPECT_EQ(samples.size(), mine.samples.size() * 2) << n;
    EXPECT_EQ(mmioClose(file, 0), 0u) << n;
  }
}

}  // namespace
}  // namespace content_test
