// The video-memory budget: video-memory surfaces take their bytes from the
// display's total and give them back when they are destroyed.
#include "ddraw_impl.h"
#include "fault_injection.h"

namespace platform {
namespace ddraw {

bool ChargeVideoMemory(DisplayState& display, uint32_t bytes) {
  if (bytes > display.totalVideoBytes - display.usedVideoBytes) return false;
  display.usedVideoBytes += bytes;
  return true;
}

void RefundVideoMemory(DisplayState& display, uint32_t bytes) {
  display.usedVideoBytes -= bytes <= display.usedVideoBytes ? bytes : display.usedVideoBytes;
}

HRESULT DirectDraw::GetAvailableVidMem(LPDDSCAPS caps, LPDWORD total, LPDWORD free) {
  if (fault::ShouldFail("GetAvailableVidMem")) return DDERR_GENERIC;
  if (!caps || (!total && !free)) return DDERR_INVALIDPARAMS;
  // Only video memory is counted; system memory is not a budget.
  if (!(caps->dwCaps & DDSCAPS_VIDEOMEMORY)) return DDERR_INVALIDCAPS;
  if (total) *total = display_->totalVideoBytes;
  if (free) *free = display_->totalVideoBytes - display_->usedVideoBytes;
  return DD_OK;
}

}  // namespace ddraw
}  // namespace platform
