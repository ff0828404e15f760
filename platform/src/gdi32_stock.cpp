// Stock objects: fixed handles that live for the whole process.
#include "platform/gdi32.h"

namespace {
constexpr int kLastStockBrush = 5;  // white, light grey, grey, dark grey, black, null
}

HGDIOBJ GetStockObject(int object) {
  if (object < 0 || object > kLastStockBrush) return nullptr;
  return reinterpret_cast<HGDIOBJ>(uintptr_t(0x50000 + object));
}
