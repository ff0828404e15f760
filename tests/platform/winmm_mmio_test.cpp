// The RIFF reader, walked the way the game's wave loader walks it: RIFF WAVE,
// "fmt " inside it (at most 18 bytes read), ascend, "data", read it whole.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/test_hooks.h"
#include "platform/winmm.h"

namespace {

namespace hooks = platform::hooks;

std::string Le32(uint32_t v) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xff);
  return out;
}

// A chunk with the size it claims (the true size unless told otherwise),
// padded to an even length.
std::string Chunk(const char* id, const std::string& data, int64_t claimed = -1) {
  std::string out = std::string(id, 4) + Le32(claimed < 0 ? uint32_t(data.size()) : uint32_t(claimed)) + data;
  if (data.size() & 1) out += '\0';
  return out;
}

std::string WaveFile(const std::string& body, int64_t claimed = -1) {
  return Chunk("RIFF", "WAVE" + body, claimed < 0 ? -1 : claimed);
}

std::string PcmFormat(size_t length) {
  std::string fmt;
  fmt += std::string("\x01\x00\x02\x00", 4);  // PCM, stereo
  fmt += Le32(22050) + Le32(88200);
  fmt += std::string("\x04\x00\x10\x00", 4);  // block 4, 16 bits
  fmt += std::string("\x00\x00", 2);          // cbSize
  return fmt.substr(0, length);
}

const std::string kSamples = "0123456789abcdefXYZ";  // odd: exercises the pad byte

// What the game's loader gets out of a file.
struct Loaded {
  int failedStep = 0;  // 0: loaded; else the step that failed
  WAVEFORMATEX format{};
  std::string data;
};

class RiffReader : public ::testing::Test {
 protected:
  void SetUp() override {
    hooks::ResetAll();
    path_ = std::string(VDV_BINARY_DIR) + "/test-output-riff-" + std::to_string(::getpid()) + ".wav";
  }
  void TearDown() override {
    ::unlink(path_.c_str());
    hooks::ResetAll();
  }

  Loaded Load(const std::string& bytes) {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
    Loaded result;
    HMMIO file = mmioOpenA(&path_[0], nullptr, MMIO_ALLOCBUF | MMIO_READ);
    if (!file) {
      result.failedStep = 1;
      return result;
    }
    auto fail = [&](int step) {
      mmioClose(file, 0);
      result.failedStep = step;
      return result;
    };
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != 0) return fail(2);
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != 0) return fail(3);
    if (chunk.cksize > sizeof(WAVEFORMATEX)) return fail(4);
    if (mmioRead(file, reinterpret_cast<HPSTR>(&result.format), static_cast<LONG>(chunk.cksize)) !=
        static_cast<LONG>(chunk.cksize))
      return fail(4);
    if (mmioAscend(file, &chunk, 0) != 0) return fail(5);
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != 0) return fail(6);
    result.data.assign(chunk.cksize, '\0');
    if (mmioRead(file, &result.data[0], static_cast<LONG>(chunk.cksize)) != static_cast<LONG>(chunk.cksize))
      return fail(7);
    EXPECT_EQ(mmioClose(file, 0), 0u);
    return result;
  }
  std::string path_;
};

TEST_F(RiffReader, WellFormedWavesLoadWithSixteenAndEighteenByteFormats) {
  for (size_t fmtLength : {size_t(16), size_t(18)}) {
    // A chunk the loader does not know comes first and is stepped over.
    const Loaded loaded = Load(WaveFile(Chunk("LIST", "INFOxy") + Chunk("fmt ", PcmFormat(fmtLength)) +
                                    Chunk("junk", "odd") + Chunk("data", kSamples)));
    ASSERT_EQ(loaded.failedStep, 0) << fmtLength;
    EXPECT_EQ(loaded.format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(loaded.format.nChannels, 2);
    EXPECT_EQ(loaded.format.nSamplesPerSec, 22050u);
    EXPECT_EQ(loaded.format.wBitsPerSample, 16);
    EXPECT_EQ(loaded.data, kSamples);
  }
}

TEST_F(RiffReader, BrokenFilesFailAtTheirStep) {
  const std::string fmt = Chunk("fmt ", PcmFormat(16));
  const std::string data = Chunk("data", kSamples);
  const std::string good = WaveFile(fmt + data);
  struct Case {
    const char* what;
    std::string bytes;
    int failedStep;
  };
  const Case cases[] = {
      {"empty file", "", 2},
      {"not RIFF", "RIFX" + good.substr(4), 2},
      {"another form", Chunk("RIFF", "AVI " + fmt + data), 2},
      {"no fmt chunk", WaveFile(data), 3},
      {"fmt chunk after data", WaveFile(data + fmt), 6},  // fmt found, but data lies behind it then
      {"no data chunk", WaveFile(fmt), 6},
      {"fmt longer than the record", WaveFile(Chunk("fmt ", PcmFormat(18) + "xx") + data), 4},
      {"data larger than RIFF", WaveFile(fmt + Chunk("data", kSamples, 1000)), 6},
      {"fmt larger than RIFF", WaveFile(Chunk("fmt ", PcmFormat(16), 0x7fffffff) + data), 3},
      {"RIFF larger than the file", WaveFile(fmt + data, 4 + 24 + 28 + 100), 2},
      {"RIFF too small for its form", Chunk("RIFF", "", 2), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.bytes).failedStep, c.failedStep) << c.what;

  // Every cut of a good file fails somewhere, whether the RIFF header still
  // claims the old size or was made to agree with the cut; none loads. (The
  // last byte is the data chunk's pad byte: without it the file is whole.)
  ASSERT_EQ(good.back(), '\0');
  for (size_t cut = 0; cut + 1 < good.size(); ++cut) {
    std::string truncated = good.substr(0, cut);
    EXPECT_NE(Load(truncated).failedStep, 0) << "cut at " << cut;
    if (cut >= 8) {
      truncated.replace(4, 4, Le32(uint32_t(cut - 8)));
      EXPECT_NE(Load(truncated).failedStep, 0) << "cut at " << cut << ", RIFF size agreeing";
    }
  }
}

TEST_F(RiffReader, DescendWithoutParentAndAscendPastTheLastPadByte) {
  // The data chunk ends the file without its pad byte.
  std::string bytes = WaveFile(Chunk("data", "abc"));
  bytes.pop_back();
  bytes.replace(4, 4, Le32(uint32_t(bytes.size() - 8)));
  std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
  HMMIO file = mmioOpenA(&path_[0], nullptr, MMIO_READ);
  ASSERT_NE(file, nullptr);
  MMCKINFO riff{};
  ASSERT_EQ(mmioDescend(file, &riff, nullptr, 0), 0u);  // whatever chunk comes next
  EXPECT_EQ(riff.ckid, FOURCC_RIFF);
  EXPECT_EQ(riff.fccType, mmioFOURCC('W', 'A', 'V', 'E'));
  EXPECT_EQ(riff.dwDataOffset, 8u);
  MMCKINFO chunk{};
  ASSERT_EQ(mmioDescend(file, &chunk, nullptr, 0), 0u);
  EXPECT_EQ(chunk.ckid, mmioFOURCC('d', 'a', 't', 'a'));
  EXPECT_EQ(chunk.cksize, 3u);
  EXPECT_EQ(mmioAscend(file, &chunk, 0), 0u);
  char rest[4];
  EXPECT_EQ(mmioRead(file, rest, 4), 0);  // at the end of the file
  EXPECT_EQ(mmioDescend(file, &chunk, nullptr, 0), MMIOERR_CHUNKNOTFOUND);
  EXPECT_EQ(mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
  EXPECT_EQ(mmioRead(file, nullptr, 4), -1);
  EXPECT_EQ(mmioRead(file, rest, -1), -1);
  EXPECT_EQ(mmioClose(file, 0), 0u);
}

TEST_F(RiffReader, MissingFilesBadHandlesAndPlannedFaults) {
  char missing[] = "no/such/file.wav";
  EXPECT_EQ(mmioOpenA(missing, nullptr, MMIO_ALLOCBUF), nullptr);
  // A FIFO where a wave should be is refused at once, not waited on.
  std::string fifo = std::string(VDV_BINARY_DIR) + "/riff-fifo-" + std::to_string(::getpid()) + ".wav";
  ::unlink(fifo.c_str());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EQ(mmioOpenA(&fifo[0], nullptr, MMIO_ALLOCBUF), nullptr);
  ::unlink(fifo.c_str());
  HMMIO stale = reinterpret_cast<HMMIO>(uintptr_t(0x2000));
  MMCKINFO chunk{};
  char byte;
  EXPECT_NE(mmioDescend(stale, &chunk, nullptr, 0), 0u);
  EXPECT_NE(mmioAscend(stale, &chunk, 0), 0u);
  EXPECT_EQ(mmioRead(stale, &byte, 1), -1);
  EXPECT_NE(mmioClose(stale, 0), 0u);

  const std::string good = WaveFile(Chunk("fmt ", PcmFormat(16)) + Chunk("data", kSamples));
  hooks::FailCall("mmioOpenA");
  EXPECT_EQ(Load(good).failedStep, 1);
  hooks::FailCall("mmioDescend", 2);  // the "fmt " descent
  EXPECT_EQ(Load(good).failedStep, 3);
  hooks::FailCall("mmioRead", 2);  // the samples
  EXPECT_EQ(Load(good).failedStep, 7);
  EXPECT_EQ(Load(good).failedStep, 0);
}

}  // namespace
