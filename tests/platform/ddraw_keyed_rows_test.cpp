// The wide keyed-row loops against the plain pixel rule, at every width up to
// a few steps, at unaligned starts and over rows that are wholly one thing.
#include "ddraw_keyed_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::ddraw::KeyedRowFunction;

void ReferenceRow(uint16_t* dst, const uint16_t* src, int count, uint16_t low, uint16_t high) {
  for (int x = 0; x < count; ++x)
    if (src[x] < low || src[x] > high) dst[x] = src[x];
}

struct Key {
  const char* name;
  uint16_t low, high;
};

// How a source row is made from its width and the key it is blitted with.
struct Picture {
  const char* name;
  uint16_t (*pixel)(int x, int count, const Key& key);
};

uint16_t Opaque(int x) { return static_cast<uint16_t>(0x9000 + x * 977); }

const Picture kPictures[] = {
    {"mixed", [](int x, int, const Key& k) { return (x * 5) % 3 == 0 ? k.low : Opaque(x); }},
    {"key at the first pixel", [](int x, int, const Key& k) { return x == 0 ? k.high : Opaque(x); }},
    {"key at the last pixel", [](int x, int n, const Key& k) { return x == n - 1 ? k.low : Opaque(x); }},
    {"all key", [](int x, int, const Key& k) { return x % 2 ? k.low : k.high; }},
    {"no key", [](int x, int, const Key&) { return Opaque(x); }},
    {"runs of 13", [](int x, int, const Key& k) { return (x / 13) % 2 ? Opaque(x) : k.low; }},
    // Just outside the range on both sides, and a value whose top bit is set.
    {"range edges",
     [](int x, int, const Key& k) {
       const uint16_t edges[] = {static_cast<uint16_t>(k.low - 1),  k.low,  k.high,
                                 static_cast<uint16_t>(k.high + 1), 0x8000, 0x7FFF};
       return edges[x % 6];
     }},
};

const Key kKeys[] = {
    {"one colour", 0x1234, 0x1234},
    {"black", 0x0000, 0x0000},
    {"white", 0xFFFF, 0xFFFF},
    {"range across the top bit", 0x7F00, 0x80FF},
    {"every colour", 0x0000, 0xFFFF},
};

struct Loop {
  const char* name;
  KeyedRowFunction run;
};

TEST(KeyedRows, EveryLoopFollowsThePixelRuleAtAnyWidthAndStart) {
  std::vector<Loop> loops = {{"eight a step", platform::ddraw::KeyedRow8},
                             {"widest", platform::ddraw::WidestKeyedRow()}};
  if (KeyedRowFunction wide = platform::ddraw::KeyedRow16()) loops.push_back({"sixteen a step", wide});

  for (const Loop& loop : loops)
    for (const Key& key : kKeys)
      for (const Picture& picture : kPictures)
        for (int count = 1; count <= 40; ++count)
          for (int srcStart = 0; srcStart < 3; ++srcStart)
            for (int dstStart = 0; dstStart < 3; ++dstStart) {
              // Rows end where their buffers end, so a read or write past
              // them shows under the address checker; the pixels before the
              // start must stay as they were.
              std::vector<uint16_t> src(static_cast<size_t>(srcStart + count));
              for (int x = 0; x < count; ++x) src[static_cast<size_t>(srcStart + x)] = picture.pixel(x, count, key);
              std::vector<uint16_t> dst(static_cast<size_t>(dstStart + count));
              for (size_t i = 0; i < dst.size(); ++i) dst[i] = static_cast<uint16_t>(0x4000 + i * 31);
              std::vector<uint16_t> expected = dst;
              ReferenceRow(expected.data() + dstStart, src.data() + srcStart, count, key.low, key.high);
              loop.run(dst.data() + dstStart, src.data() + srcStart, count, key.low, key.high);
              ASSERT_EQ(dst, expected) << loop.name << ", " << key.name << ", " << picture.name << ", " << count
                                       << " pixels, source from " << srcStart << ", destination from " << dstStart;
            }
}

}  // namespace
