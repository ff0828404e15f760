// Every object of the game lives in a fixed slot: letting one go releases it
// and clears the slot, so nothing is released twice and an empty slot is
// skipped.
#pragma once

template <class T>
void ReleaseSlot(T*& slot) {
  if (slot) {
    slot->Release();
    slot = nullptr;
  }
}
