// Joystick 1 through the backend.
#include "backend/backend.h"
#include "fault_injection.h"
#include "platform/winmm.h"

namespace {
// Answers joystick queries from one backend reading, after checking the arguments, and fills just
// the fields asked for in dwFlags. This is the middle of the 0 to 65535 axis range.
constexpr DWORD kCentred = 32767;
}

// The caller must set dwSize and dwFlags beforehand.
MMRESULT joyGetPosEx(UINT id, LPJOYINFOEX info) {
  if (platform::fault::ShouldFail("joyGetPosEx")) return JOYERR_UNPLUGGED;
  if (!info || info->dwSize != sizeof(JOYINFOEX)) return JOYERR_PARMS;
  if (id != JOYSTICKID1) return JOYERR_PARMS;
  platform::JoystickReading reading;
  if (!platform::CurrentBackend().ReadJoystick(reading)) return JOYERR_UNPLUGGED;

  const DWORD flags = info->dwFlags;
  // Capped, so 70000 is reported as 65535.
  if (flags & JOY_RETURNX) info->dwXpos = reading.x > 65535 ? 65535 : reading.x;
  if (flags & JOY_RETURNY) info->dwYpos = reading.y > 65535 ? 65535 : reading.y;
  // Axes and the hat the backend does not read stay at rest.
  if (flags & JOY_RETURNZ) info->dwZpos = kCentred;
  if (flags & JOY_RETURNR) info->dwRpos = kCentred;
  if (flags & JOY_RETURNU) info->dwUpos = kCentred;
  if (flags & JOY_RETURNV) info->dwVpos = kCentred;
  if (flags & JOY_RETURNPOV) info->dwPOV = JOY_POVCENTERED;
  if (flags & JOY_RETURNBUTTONS) {
    info->dwButtons = reading.buttons;
    DWORD count = 0;
    // Each round clears the lowest set bit: 1011 in binary takes three rounds, for three pressed
    // buttons.
    for (uint32_t bits = reading.buttons; bits; bits &= bits - 1) ++count;
    info->dwButtonNumber = count;
  }
  return JOYERR_NOERROR;
}
