// The formatter behind wsprintfA, with the output bound as a parameter.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace platform {

// Formats into `out`, writing at most `capacity` bytes including the
// terminating zero (nothing when capacity is 0); returns the characters
// stored. Output beyond the capacity is dropped.
int FormatBounded(char* out, size_t capacity, const char* format, va_list args);

}  // namespace platform
