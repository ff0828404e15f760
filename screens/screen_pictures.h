// What the game-over screen and the ending share: their full-screen picture in
// records 0 (the canvas) and 1, and stopping the battle's looping sounds.
// Defined in screens/screen_pictures.cpp.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/ddraw.h"
#include "shared/pictures.h"

// Loads `path` into records 0 and 1 with their rectangles and packed pixel
// copies; 1, or 0 after the box "Failed to ReadBmp" (nothing released).
// Releases a picture record's surface and its pixel copy; both null after.
void ReleasePicture(PictureSlot& slot);

int LoadScreenPictures(const char* path);
// Releases the surfaces and pixel copies of records 0 and 1.
void ReleaseScreenPictures();

// Ends a 2D frame of any screen: the canvas (record 0, rectangle 4) stretched
// onto the back buffer (rectangle 1), waiting for the blit; nothing once
// either is gone. Always 1.
int BlitCanvasToBackBuffer();

// Unless sound is off, stops the battle's three looping sounds.
void StopBattleLoops();
// Unless sound is off, stops sound `soundId`.
void StopSound(int soundId);

// Locks the surface (waiting) and hands each of its first rows, at most
// maxRows, to row(y, pixels, columns) with its own pitch, columns being at
// most maxColumns; nothing when the lock fails.
template <class RowFunction>
void ForEachLockedRow(IDirectDrawSurface* surface, int maxColumns, int maxRows, RowFunction row) {
  DDSURFACEDESC desc;
  std::memset(&desc, 0, sizeof(desc));
  desc.dwSize = DDSURFACEDESC_GAME_SIZE;
  if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != 0) return;
  if (desc.lpSurface) {
    const int rows = desc.dwHeight < static_cast<DWORD>(maxRows) ? static_cast<int>(desc.dwHeight) : maxRows;
    const int columns = desc.dwWidth < static_cast<DWORD>(maxColumns) ? static_cast<int>(desc.dwWidth) : maxColumns;
    unsigned char* line = static_cast<unsigned char*>(desc.lpSurface);
    for (int y = 0; y < rows; ++y, line += desc.lPitch) row(y, reinterpret_cast<uint16_t*>(line), columns);
  }
  surface->Unlock(nullptr);
}

// Releases every picture record (the title's and the end screens').
void ReleaseAllPictures();
