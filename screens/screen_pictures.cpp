// The full-screen picture of the game-over screen and the ending and the
// sounds these screens stop.
#include "screens/screen_pictures.h"

#include <cstdint>
#include <cstring>

#include "media/bitmaps.h"
#include "platform/ddraw.h"
#include "platform/dsound.h"
#include "platform/windows.h"
#include "shared/graphics_slots.h"
#include "shared/options.h"
#include "shared/sounds.h"

namespace {

// Loads one bitmap file into two picture records, each with its own surface and a packed 16-bit
// copy of the pixels, and frees them again. Loading must come before the canvas blit, which reads
// the surface and rectangles set here and does nothing without a surface. The release functions
// all go through one routine that handles a single record.
constexpr int kCanvasWidth = 320;
constexpr int kCanvasHeight = 240;
constexpr SIZE_T kPixelBytes = kCanvasWidth * kCanvasHeight * 2;  // 153,600
// The canvas and the picture record the fades take their target from.
constexpr int kScreenRecords[2] = {PICTURE_CANVAS, 1};

// Row by row with the surface's pitch; rows or columns the surface lacks stay zero.
void CopyPixels(IDirectDrawSurface* surface, uint16_t* out) {
  ForEachLockedRow(surface, kCanvasWidth, kCanvasHeight, [out](int y, const uint16_t* line, int columns) {
    // Each row starts at a multiple of the full canvas width, whatever the surface's pitch: row 2
    // begins at pixel 640.
    std::memcpy(out + y * kCanvasWidth, line, static_cast<size_t>(columns) * 2);
  });
}

int LoadScreenPicture(PictureSlot& slot, const char* path) {
  if (!LoadBitmapSurface(path, &slot.surface, 1, 0)) return 0;
  SetRect(&slot.rects[4], 0, 0, kCanvasWidth, kCanvasHeight);
  SetRect(&slot.rects[0], 0, 0, kCanvasWidth, kCanvasHeight);
  // Rectangle 1 is the blit's destination and rectangle 4 its source, so 320x240 is doubled to
  // 640x480.
  SetRect(&slot.rects[5], 0, 0, 640, 480);
  SetRect(&slot.rects[1], 0, 0, 640, 480);
  // GPTR zero-fills the block, which is why pixels the surface lacks read as 0.
  slot.pixels = static_cast<uint16_t*>(GlobalAlloc(GPTR, kPixelBytes));
  if (slot.pixels) CopyPixels(slot.surface, slot.pixels);
  return 1;
}


}  // namespace

// Nulling both pointers makes a repeated call harmless. The record's loaded flag is left alone, so
// the title scene clears it separately.
void ReleasePicture(PictureSlot& slot) {
  if (slot.surface) {
    slot.surface->Release();
    slot.surface = nullptr;
  }
  if (slot.pixels) {
    GlobalFree(slot.pixels);
    slot.pixels = nullptr;
  }
}

int LoadScreenPictures(const char* path) {
  for (int record : kScreenRecords) {
    if (!LoadScreenPicture(g_pictureSlots[record], path)) {
      MessageBoxA(NULL, "Failed to ReadBmp", "", MB_TOPMOST);
      return 0;
    }
  }
  return 1;
}

void ReleaseScreenPictures() {
  for (int record : kScreenRecords) ReleasePicture(g_pictureSlots[record]);
}

void StopSound(int soundId) {
  if (g_soundOff || !g_soundBuffers[soundId]) return;
  g_soundBuffers[soundId]->Stop();
}

void StopBattleLoops() {
  StopSound(SOUND_SPULSS);
  StopSound(SOUND_SPULSS2);
  StopSound(SOUND_BACK);
}

void ReleaseAllPictures() {
  for (PictureSlot& picture : g_pictureSlots) ReleasePicture(picture);
}

int BlitCanvasToBackBuffer() {
  PictureSlot& canvas = g_pictureSlots[PICTURE_CANVAS];
  if (g_backBuffer && canvas.surface)
    g_backBuffer->Blt(&canvas.rects[1], canvas.surface, &canvas.rects[4], DDBLT_WAIT, nullptr);
  return 1;
}
