// The 320x240 canvas locked for direct pixel work, shared by the canvas
// effects and the line fades. The packed picture copies are 240 rows of 320
// pixels; the surface is addressed row by row with its own pitch, so a wider
// pitch never shifts the picture. When the canvas is missing, cannot be locked
// or is smaller than 320x240, ok() is false and nothing is drawn.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/ddraw.h"
#include "platform/windows.h"
#include "shared/graphics_slots.h"
#include "shared/pictures.h"

namespace media {

constexpr int kCanvasWidth = 320;
constexpr int kCanvasHeight = 240;

class CanvasLock {
 public:
  CanvasLock() {
    surface_ = g_pictureSlots[PICTURE_CANVAS].surface;
    if (!surface_) return;
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof(desc));
    desc.dwSize = DDSURFACEDESC_GAME_SIZE;
    if (surface_->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != 0) return;
    locked_ = true;
    if (desc.lpSurface && desc.dwWidth >= kCanvasWidth && desc.dwHeight >= kCanvasHeight &&
        desc.lPitch >= kCanvasWidth * 2) {
      base_ = static_cast<unsigned char*>(desc.lpSurface);
      pitch_ = desc.lPitch;
    }
  }
  ~CanvasLock() {
    if (locked_) surface_->Unlock(nullptr);
  }
  CanvasLock(const CanvasLock&) = delete;
  CanvasLock& operator=(const CanvasLock&) = delete;

  bool ok() const { return base_ != nullptr; }
  uint16_t* Row(int y) const { return reinterpret_cast<uint16_t*>(base_ + static_cast<long>(y) * pitch_); }
  // Packed index k of the 320-wide block.
  uint16_t& At(int k) const { return Row(k / kCanvasWidth)[k % kCanvasWidth]; }

  void CopyFrom(const uint16_t* packed) const {
    if (!packed) return;
    for (int y = 0; y < kCanvasHeight; ++y)
      std::memcpy(Row(y), packed + y * kCanvasWidth, kCanvasWidth * sizeof(uint16_t));
  }
  void CopyTo(uint16_t* packed) const {
    if (!packed) return;
    for (int y = 0; y < kCanvasHeight; ++y)
      std::memcpy(packed + y * kCanvasWidth, Row(y), kCanvasWidth * sizeof(uint16_t));
  }

 private:
  IDirectDrawSurface* surface_ = nullptr;
  bool locked_ = false;
  unsigned char* base_ = nullptr;
  long pitch_ = 0;
};

// The packed pixel copy of picture record `index`, or null.
inline uint16_t* PicturePixels(int index) {
  if (index < 0 || index >= static_cast<int>(sizeof(g_pictureSlots) / sizeof(g_pictureSlots[0])))
    return nullptr;
  return g_pictureSlots[index].pixels;
}

}  // namespace media
