// PCM wave files: 16-bit mono samples in a RIFF "WAVE" with "fmt " and "data".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

constexpr int kSampleRate = 22050;

// fmtChunkSize is 16 (plain PCM) or 18 (with a zero cbSize word).
std::string EncodeWave(const std::vector<int16_t>& samples, int sampleRate, int fmtChunkSize);

// The generator's own fixed-seed random numbers: the same sequence on every run.
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed ? seed : 1u) {}
  uint32_t Next() {  // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  float Unit() { return float(Next() >> 8) / 16777216.0f; }  // 0..1
  float Signed() { return Unit() * 2.0f - 1.0f; }             // -1..1
 private:
  uint32_t state_;
};

}  // namespace contentgen
