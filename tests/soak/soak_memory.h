// The process's memory as the soak watches it: the heap the program holds
// (from the sanitizer's allocator when it runs under AddressSanitizer, whose
// freed-memory quarantine would hide it from the C library) and the peak
// resident size.
#pragma once

#include <malloc.h>
#include <sys/resource.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define VDV_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VDV_SOAK_ASAN 1
#endif
#endif

#ifdef VDV_SOAK_ASAN
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace soak {

#ifdef VDV_SOAK_ASAN
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

inline size_t HeapInUse() {
#ifdef VDV_SOAK_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

inline long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The highest heap seen at the samples so far, and the peak resident size.
struct MemoryPeak {
  size_t heapBytes = 0;
  long residentKb = 0;

  void Sample() {
    const size_t heap = HeapInUse();
    if (heap > heapBytes) heapBytes = heap;
    residentKb = PeakResidentKb();
  }
};

}  // namespace soak
