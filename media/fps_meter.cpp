// The developer's frame-rate meter of the battle: while S is held it counts
// the frames drawn in each whole second; once S is released it writes the
// highest and the lowest count over the top-left corner and in a box.
#include "media/fps_meter.h"

#include "platform/ddraw.h"
#include "platform/windows.h"
#include "shared/graphics_slots.h"

namespace {

const int METER_KEY = 0x53;  // S

int g_meterMeasuring = 0;
DWORD g_meterWindowStart = 0;
int g_meterCount = 0;
int g_meterHighest = 0;
int g_meterLowest = 100;

void ShowMeterResult() {
  char text[1024];
  const int length = wsprintfA(text, "Max = %d/sec  Min = %d/sec fps", g_meterHighest, g_meterLowest);

  HDC dc = NULL;
  if (g_primarySurface != nullptr && g_primarySurface->GetDC(&dc) == 0) {
    TextOutA(dc, 0, 0, text, length);
    g_primarySurface->ReleaseDC(dc);
  }
  MessageBoxA(NULL, text, "RESULT", MB_TOPMOST);

  g_meterWindowStart = 0;
  g_meterCount = 0;
  g_meterHighest = 0;
  g_meterLowest = 100;
  g_meterMeasuring = 0;
}

}  // namespace

void UpdateFpsMeter() {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  const bool held = (keys[METER_KEY] & 0x80) != 0;
  const DWORD now = timeGetTime();

  if (held && !g_meterMeasuring) {
    g_meterMeasuring = 1;
    g_meterWindowStart = now;
    g_meterHighest = 0;
    g_meterLowest = 100;
    g_meterCount = 1;
    return;
  }

  if (g_meterMeasuring) {
    if (now - g_meterWindowStart >= 1000u) {
      if (g_meterCount > g_meterHighest) g_meterHighest = g_meterCount;
      if (g_meterCount < g_meterLowest) g_meterLowest = g_meterCount;
      g_meterWindowStart = now;
      g_meterCount = 0;
    }
    g_meterCount += 1;
  }

  if (!held && g_meterMeasuring && now - g_meterWindowStart >= 500u) ShowMeterResult();
}
