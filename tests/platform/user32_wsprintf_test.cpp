/*
 * Checks the text and the returned count of the formatter behind wsprintfA. Format and FormatInto
 * call FormatBounded with a chosen capacity, while other tests go through wsprintfA and its fixed
 * limit of 1024 bytes. The last test surrounds its buffers with '#' bytes to catch writes outside
 * them.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user32.h"
#include "wsprintf_format.h"

namespace {

// FormatBounded takes a va_list, so this wrapper turns ordinary variadic arguments into one.
int FormatInto(char* out, size_t capacity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int count = platform::FormatBounded(out, capacity, format, args);
  va_end(args);
  return count;
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
  char out[1024];
  const int count = FormatInto(out, sizeof out, format, args...);
  // The count leaves out the terminating zero, so it must equal strlen.
  EXPECT_EQ(count, static_cast<int>(std::strlen(out)));
  return out;
}

TEST(Wsprintf, FormatsTheConversionsTheGameUses) {
  struct Case {
    std::string got;
    const char* expected;
  };
  // Some rows combine rules: %8.3d of -7 first makes three digits, 007, then adds the sign and
  // pads -007 to eight places. %hd keeps 16 bits, so 65535 reads as -1, and %hu turns 65537 into
  // 1.
  const Case cases[] = {
      {Format("Max = %d/sec  Min = %d/sec fps", 61, 59), "Max = 61/sec  Min = 59/sec fps"},
      {Format("AnimationFrame %d", 0), "AnimationFrame 0"},
      {Format("%d %i", -2147483647 - 1, -5), "-2147483648 -5"},
      {Format("%u %lu", 4294967295u, 7u), "4294967295 7"},
      {Format("%x %X %lx", 0xbeefu, 0xbeefu, 0u), "beef BEEF 0"},
      {Format("[%5d][%-5d][%05d][%05d]", 42, 42, 42, -42), "[   42][42   ][00042][-0042]"},
      {Format("[%.3d][%8.3d]", 7, -7), "[007][    -007]"},
      {Format("[%s][%6s][%-6s][%.2s]", "ab", "ab", "ab", "abc"), "[ab][    ab][ab    ][ab]"},
      {Format("%s", static_cast<const char*>(nullptr)), "(null)"},
      {Format("%c%c", 'o', 'k'), "ok"},
      {Format("%hd %hu", 65535, 65537), "-1 1"},
      {Format("100%% %q %", 1), "100% %q %"},  // unknown and dangling: printed as written
      {Format("%s", "森.bmp"), "森.bmp"},  // UTF-8 passes through bytewise
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

// What the game's own calls look like: the real entry point.
TEST(Wsprintf, ReturnsTheCharactersStored) {
  char out[1024];
  // 15 characters up to and including the space, plus two digits, make 17.
  EXPECT_EQ(wsprintfA(out, "AnimationFrame %d", 12), 17);
  EXPECT_STREQ(out, "AnimationFrame 12");
}

TEST(Wsprintf, NeverWritesPastItsBuffer) {
  // wsprintfA into exactly 1024 bytes, fenced by guard bytes on both sides.
  std::vector<char> memory(1024 + 64, '#');
  // 32 guard bytes lie on each side of the 1024-byte buffer.
  char* out = memory.data() + 32;
  std::string longText(3000, 'a');
  // The format asks for 3000 + 3000 + 2000 = 8000 characters; 1023 fit beside the terminator.
  const int count = wsprintfA(out, "%s%s%2000d", longText.c_str(), longText.c_str(), 5);
  EXPECT_EQ(count, 1023);
  EXPECT_EQ(out[1023], '\0');
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(memory[i], '#') << "before the buffer at " << i;
    EXPECT_EQ(memory[32 + 1024 + i], '#') << "after the buffer at " << i;
  }

  // Huge widths and precisions are bounded too, and so is a small capacity.
  char small[8 + 8];
  std::memset(small, '#', sizeof small);
  // The padding alone fills all seven places, so neither the digit nor the bar is stored.
  EXPECT_EQ(FormatInto(small, 8, "%999999999d|%.999999999s", 1, "x"), 7);
  EXPECT_EQ(std::string(small), std::string(7, ' '));
  for (size_t i = 8; i < sizeof small; ++i) EXPECT_EQ(small[i], '#');
  EXPECT_EQ(FormatInto(small, 0, "abc"), 0);
  EXPECT_EQ(small[0], ' ');  // capacity 0 writes nothing at all
}

}  // namespace
