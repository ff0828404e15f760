// The process's memory as the soak watches it: the heap the program holds
// (from the sanitizer's allocator when it runs under AddressSanitizer, whose
// freed-memory quarantine would hide it from the C library) and the peak
// resident size.
#pragma once

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// Outside AddressSanitizer the C library keeps freed blocks of small sizes in
// per-thread caches and fast bins, which it counts as in use: the heap read
// would wander by tens of kilobytes with the order of frees. A process takes
// the allocator's settings as it starts, so the soak starts itself again with
// those caches off. Returns only when it runs so (or cannot start again).
inline void RestartWithExactHeap(char** argv) {
  if (kUnderAddressSanitizer) return;
  static constexpr const char* kNoCaches = "glibc.malloc.tcache_count=0:glibc.malloc.mxfast=0";
  const char* now = std::getenv("GLIBC_TUNABLES");
  if (now && std::strstr(now, kNoCaches)) return;
  const std::string tunables = now && *now ? std::string(now) + ":" + kNoCaches : std::string(kNoCaches);
  setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
  execv("/proc/self/exe", argv);
  std::fprintf(stderr, "soak: cannot start again with the allocator's caches off; the heap read is rough\n");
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
