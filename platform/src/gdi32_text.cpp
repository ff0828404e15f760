// Text drawn into a surface's device context with the platform's bitmap font:
// yellow glyphs on opaque black cells, so the text reads over any picture.
#include "ddraw_internal.h"
#include "platform/bitmap_font.h"
#include "platform/gdi32.h"

namespace {

uint16_t Yellow(platform::PixelLayout layout) {
  return layout == platform::PixelLayout::RGB555 ? 0x7FE0 : 0xFFE0;
}

}  // namespace

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
  namespace font = platform::font;
  if (!text || length < 0) return FALSE;
  platform::SharedPixels target = platform::ddraw::PixelsOfDC(dc);
  if (!target) return FALSE;
  platform::PixelStore& store = *target;
  auto put = [&store](int px, int py, uint16_t colour) {
    if (px >= 0 && py >= 0 && px < store.width && py < store.height) store.Row(py)[px] = colour;
  };

  // The cells first, then the ink; '\n' starts a new line as DrawText does.
  int penX = x, penY = y;
  for (int i = 0; i < length && text[i] != '\0'; ++i) {
    if (text[i] == '\n') {
      penX = x;
      penY += font::kCellHeight;
      continue;
    }
    for (int cy = 0; cy < font::kCellHeight; ++cy)
      for (int cx = 0; cx < font::kCellWidth; ++cx) put(penX + cx, penY + cy, 0);
    penX += font::kCellWidth;
  }
  const uint16_t ink = Yellow(store.layout);
  font::DrawText(text, length, x, y, 1, [&](int px, int py) { put(px, py, ink); });
  return TRUE;
}
