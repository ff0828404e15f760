// wsprintfA: the small printf of user32. Output is bound to 1024 bytes as on
// Windows; the formatting itself never reads or writes outside its buffers.
#include <cstdint>
#include <cstring>

#include "platform/user32.h"
#include "wsprintf_format.h"

namespace platform {
namespace {

// Formatting walks the format string once, works out each conversion's text, and sends padding,
// sign, zeros and text through Output, which drops whatever no longer fits. wsprintfA uses this
// limit with the terminator included, so at most 1023 characters are stored. It cannot know the
// caller's real buffer size: the buffer must have room for the result.
constexpr size_t kWsprintfLimit = 1024;

class Output {
 public:
  // One byte is held back for the terminator. A capacity of 0 gives no room instead of wrapping
  // around, and ok_ then keeps Finish from writing.
  Output(char* out, size_t capacity) : out_(out), room_(capacity ? capacity - 1 : 0), ok_(capacity > 0) {}
  void Put(char c) {
    if (ok_ && length_ < room_) out_[length_++] = c;
  }
  void Put(const char* text, size_t count) {
    for (size_t i = 0; i < count; ++i) Put(text[i]);
  }
  void Pad(size_t count, char c) {
    for (size_t i = 0; i < count; ++i) Put(c);
  }
  // Returns the characters stored, not those wanted: 2000 characters sent into 1024 bytes give
  // 1023.
  int Finish() {
    if (ok_) out_[length_] = '\0';
    return static_cast<int>(length_);
  }

 private:
  char* out_;
  size_t room_;
  bool ok_;
  size_t length_ = 0;
};

// Digits of `value` in `base`, most significant first, into `digits`.
size_t Digits(uint32_t value, unsigned base, bool upper, char* digits) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  // Enough for base 10 and above: 4294967295 has ten digits.
  char reversed[16];
  size_t count = 0;
  // Runs at least once, so 0 comes out as "0" and not as nothing.
  do {
    reversed[count++] = set[value % base];
    value /= base;
  } while (value);
  for (size_t i = 0; i < count; ++i) digits[i] = reversed[count - 1 - i];
  return count;
}

}  // namespace

// A null format gives an empty string.
int FormatBounded(char* out, size_t capacity, const char* format, va_list args) {
  Output output(out, capacity);
  if (!format) return output.Finish();
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      output.Put(*p);
      continue;
    }
    // Kept so that an unfinished or unknown conversion can be printed as written.
    const char* start = p++;
    if (*p == '%') {
      output.Put('%');
      continue;
    }
    bool left = false;
    bool zero = false;
    // Flags may come in any order. A leading 0 is taken here, so "%08x" means zero fill with width
    // 8.
    for (;; ++p) {
      if (*p == '-') left = true;
      else if (*p == '0') zero = true;
      else break;
    }
    size_t width = 0;
    while (*p >= '0' && *p <= '9') width = width * 10 + static_cast<size_t>(*p++ - '0');
    bool hasPrecision = false;
    size_t precision = 0;
    if (*p == '.') {
      hasPrecision = true;
      ++p;
      while (*p >= '0' && *p <= '9') precision = precision * 10 + static_cast<size_t>(*p++ - '0');
    }
    if (width > kWsprintfLimit) width = kWsprintfLimit;  // nothing wider fits anyway
    if (precision > kWsprintfLimit) precision = kWsprintfLimit;
    bool shortSize = false;
    if (*p == 'l') ++p;  // long is 32 bits in this game's world
    else if (*p == 'h') shortSize = true, ++p;

    char body[40];
    const char* text = body;
    size_t length = 0;
    bool negative = false;
    bool numeric = true;
    switch (*p) {
      case 'd':
      case 'i': {
        int32_t value = va_arg(args, int32_t);
        // Only the low 16 bits count: "%hd" with 70000 prints 4464.
        if (shortSize) value = static_cast<int16_t>(value);
        negative = value < 0;
        // Negating as unsigned also works for -2147483648, whose magnitude does not fit in
        // int32_t.
        const uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        length = Digits(magnitude, 10, false, body);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        uint32_t value = va_arg(args, uint32_t);
        if (shortSize) value = static_cast<uint16_t>(value);
        length = Digits(value, *p == 'u' ? 10 : 16, *p == 'X', body);
        break;
      }
      case 'c':
        numeric = false;
        body[0] = static_cast<char>(va_arg(args, int));
        length = 1;
        break;
      case 's': {
        numeric = false;
        const char* s = va_arg(args, const char*);
        text = s ? s : "(null)";
        // For strings the precision is a maximum: "%.3s" reads at most three characters, so the
        // string needs no terminator within them.
        const size_t limit = hasPrecision ? precision : SIZE_MAX;
        while (length < limit && text[length]) ++length;
        break;
      }
      case '\0':
        // A lone '%' at the end: print what was there and stop.
        output.Put(start, static_cast<size_t>(p - start));
        // Must return: the loop's own ++p would step past the terminator.
        return output.Finish();
      // No argument is consumed, so later conversions still get theirs.
      default:
        // Not a conversion we know: print it as written.
        output.Put(start, static_cast<size_t>(p - start + 1));
        continue;
    }

    // Numbers: the precision is a minimum count of digits.
    size_t zeros = (numeric && hasPrecision && precision > length) ? precision - length : 0;
    // "%5.3d" with 7 has one digit and two zeros, total 3, and so gets two spaces: "  007".
    size_t total = length + zeros + (negative ? 1 : 0);
    // Zero fill goes between sign and digits: "%05d" with -42 gives "-0042". A '-' flag or a
    // precision turns it off.
    if (numeric && zero && !left && !hasPrecision && width > total) {
      zeros += width - total;
      total = width;
    }
    const size_t pad = width > total ? width - total : 0;
    if (!left) output.Pad(pad, ' ');
    if (negative) output.Put('-');
    output.Pad(zeros, '0');
    output.Put(text, length);
    if (left) output.Pad(pad, ' ');
  }
  return output.Finish();
}

}  // namespace platform

int wsprintfA(LPSTR out, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  const int count = out ? platform::FormatBounded(out, platform::kWsprintfLimit, format, args) : 0;
  va_end(args);
  return count;
}
