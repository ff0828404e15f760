// The few graphics-device-interface calls the game makes: the black stock
// brush of the window class, and text drawn into a surface's device context.
#pragma once

#include "platform/wintypes.h"

#define BLACK_BRUSH 4
#define WHITE_BRUSH 0

// Stock objects live for the whole process and are never released.
HGDIOBJ GetStockObject(int object);

// Draws `length` bytes of ASCII text with the platform's bitmap font, top-left
// corner at (x, y), into the surface behind the device context (see
// IDirectDrawSurface::GetDC). FALSE for a null context or text.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);

// The records of a BMP file as stored on disk (little-endian), so a header
// can be read straight into them.
#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER is 14 bytes, as in a file");

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes, as in a file");

// One palette entry, in file order.
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4, "RGBQUAD is 4 bytes");
