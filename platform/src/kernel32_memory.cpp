// Fixed memory blocks. Live blocks are remembered so that freeing something
// that is not one fails instead of corrupting the heap.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "fault_injection.h"
#include "platform/kernel32.h"

namespace {

// The game's largest block is a picture of a few hundred kilobytes; sizes
// far beyond it come from broken file headers and are refused rather than
// handed to the allocator.
constexpr SIZE_T kLargestBlock = SIZE_T(256) << 20;

struct Blocks {
  std::mutex mutex;
  std::unordered_set<void*> live;
};

Blocks& LiveBlocks() {
  static Blocks blocks;
  return blocks;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  if (platform::fault::ShouldFail("GlobalAlloc")) return nullptr;
  if (bytes > kLargestBlock) return nullptr;
  const SIZE_T size = bytes ? bytes : 1;  // a zero-byte block is still a block
  void* block = (flags & GMEM_ZEROINIT) ? std::calloc(1, size) : std::malloc(size);
  if (!block) return nullptr;
  Blocks& blocks = LiveBlocks();
  std::lock_guard<std::mutex> lock(blocks.mutex);
  blocks.live.insert(block);
  return block;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  if (!block) return nullptr;
  Blocks& blocks = LiveBlocks();
  {
    std::lock_guard<std::mutex> lock(blocks.mutex);
    if (blocks.live.erase(block) == 0) return block;
  }
  std::free(block);
  return nullptr;
}
