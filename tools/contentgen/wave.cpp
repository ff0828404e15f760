/*
 * Assembles a complete wave file in memory, header first, with sizes worked out from the sample
 * count before anything is appended.
 */
#include "wave.h"

#include "bytes.h"

namespace contentgen {

std::string EncodeWave(const std::vector<int16_t>& samples, int sampleRate, int fmtChunkSize) {
  const unsigned fmtSize = fmtChunkSize == 18 ? 18u : 16u;
  const unsigned dataSize = unsigned(samples.size()) * 2u;
  std::string out;
  out.append("RIFF");
  // Counts all that follows this field: 10 samples with a 16-byte format chunk give 4 + 24 + 28 =
  // 56.
  Put32(&out, 4 + (8 + fmtSize) + (8 + dataSize));
  out.append("WAVE");
  out.append("fmt ");
  Put32(&out, fmtSize);
  Put16(&out, 1);  // PCM
  Put16(&out, 1);  // mono
  Put32(&out, unsigned(sampleRate));
  Put32(&out, unsigned(sampleRate) * 2u);
  Put16(&out, 2);
  Put16(&out, 16);
  if (fmtSize == 18) Put16(&out, 0);
  out.append("data");
  Put32(&out, dataSize);
  for (int16_t s : samples) Put16(&out, uint16_t(s));
  return out;
}

}  // namespace contentgen
