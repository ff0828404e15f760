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
