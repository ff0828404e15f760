// Hooks for tests and tools only: which 3D devices the Direct3D object offers.
#pragma once

#include <cstdint>

#include "platform/d3d.h"

namespace platform {
namespace hooks {

// What EnumDevices reports and CreateDevice accepts. By default: one hardware
// device (colour model RGB) with z-buffer depths 16, 24 and 32, then the
// Ramp, MMX and RGB software devices. All draw with the same rasterizer.
struct OfferedD3DDevices {
  bool hardware = true;
  uint32_t hardwareZBufferDepths = DDBD_16 | DDBD_24 | DDBD_32;
  bool ramp = true;
  bool mmx = true;
  bool rgb = true;
};
void SetOfferedD3DDevices(const OfferedD3DDevices& offer);

}  // namespace hooks
}  // namespace platform
