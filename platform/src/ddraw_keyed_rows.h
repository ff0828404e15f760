// One row of a source-keyed blit: source pixels inside [low, high] leave the
// destination as it was, every other source pixel is copied. The rows must
// not overlap; the blit hands over a copy when they would.
#pragma once

#include <cstdint>

namespace platform {
namespace ddraw {

using KeyedRowFunction = void (*)(uint16_t* dst, const uint16_t* src, int count, uint16_t low, uint16_t high);

// The widest loop this processor runs; a blit asks once, not for every row.
KeyedRowFunction WidestKeyedRow();

// Each loop on its own, so every one can be checked on a processor that
// would only ever pick one. The wide one is null where it cannot run.
void KeyedRow8(uint16_t* dst, const uint16_t* src, int count, uint16_t low, uint16_t high);
KeyedRowFunction KeyedRow16();

}  // namespace ddraw
}  // namespace platform
